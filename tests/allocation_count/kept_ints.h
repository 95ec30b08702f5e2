#pragma once
// kept_ints.h: heap allocations made in another file of the binary than the one counting them.
#include <memory>
#include <vector>

namespace cm::test {

// Appends n heap ints to out, which must have room for them: n allocations exactly.
void keep_ints(std::vector<std::unique_ptr<int>>& out, int n);

}  // namespace cm::test

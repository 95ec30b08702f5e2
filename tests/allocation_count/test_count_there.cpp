// A second file of the same binary counting with the same header, and the allocations it lends.
#include <gtest/gtest.h>

#include <string>

#include "common/allocation_count.h"
#include "kept_ints.h"

namespace cm::test {

void keep_ints(std::vector<std::unique_ptr<int>>& out, int n) {
    for (int i = 0; i < n; ++i) out.push_back(std::make_unique<int>(i));
}

namespace {

TEST(AllocationCount, CountsInASecondFileOfTheBinary) {
    std::vector<std::unique_ptr<int>> kept;
    kept.reserve(8);
    AllocationCount count;
    keep_ints(kept, 4);
    EXPECT_EQ(count.value(), 4);
    // Longer than any short-string buffer: one allocation more.
    std::string text(200, 'x');
    EXPECT_EQ(count.value(), 5) << text.size();
}

}  // namespace
}  // namespace cm::test

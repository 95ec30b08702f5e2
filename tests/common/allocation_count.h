#pragma once
// allocation_count.h: counts heap allocations while a test asks; any file of a test binary may use it.
namespace cm::test {

// Heap allocations made while it lives, by any thread of the test binary. The counting
// operator new lives once, in allocation_count.cpp, which every test binary links.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long value() const;
};

}  // namespace cm::test

// One count sees allocations of every file of the binary, and only while it lives.
#include <gtest/gtest.h>

#include "common/allocation_count.h"
#include "kept_ints.h"

namespace cm::test {
namespace {

TEST(AllocationCount, SeesAllocationsMadeInAnotherFile) {
    std::vector<std::unique_ptr<int>> kept;
    kept.reserve(8);
    AllocationCount count;
    keep_ints(kept, 3);
    EXPECT_EQ(count.value(), 3);
}

TEST(AllocationCount, CountsOnlyWhileItLives) {
    std::vector<std::unique_ptr<int>> kept;
    kept.reserve(8);
    keep_ints(kept, 2);
    {
        AllocationCount count;
        EXPECT_EQ(count.value(), 0) << "earlier allocations are not counted";
        keep_ints(kept, 1);
        EXPECT_EQ(count.value(), 1);
    }
    keep_ints(kept, 2);
    AllocationCount again;
    EXPECT_EQ(again.value(), 0) << "a new count starts from nothing";
}

}  // namespace
}  // namespace cm::test

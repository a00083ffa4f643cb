// The counter the allocation tests rely on really counts: a zero from it
// would otherwise prove nothing.
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AllocationCounter, SeesAHeapAllocation) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    long before = curlwood::test::AllocationCount();
    auto p = std::make_unique<int>(7);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 1);
    EXPECT_EQ(*p, 7);
}

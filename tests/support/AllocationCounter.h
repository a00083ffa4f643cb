// Counts the global heap allocations of a test program, so a test can show
// that a warmed-up hot path allocates nothing. Only programs that call
// AllocationCount() link the counting operator new.
//
// Under the address sanitizer the sanitizer owns operator new (and driver
// code binds to it), so counting is off there: test with
// CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT() first.
#pragma once

namespace curlwood::test {

/// Allocations so far; meaningful only when AllocationCountingActive().
long AllocationCount();
bool AllocationCountingActive();

}  // namespace curlwood::test

#define CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT()                                           \
    do {                                                                                   \
        if (!curlwood::test::AllocationCountingActive())                                   \
            GTEST_SKIP() << "allocations are not counted under the address sanitizer";     \
    } while (0)

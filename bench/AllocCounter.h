// Heap allocation counts for benchmarks. The bench program replaces the
// global operator new/delete (AllocCounter.cpp) so every allocation made
// anywhere in the process is counted; read the counters before and after a
// section to see what it allocated.
#pragma once

#include <cstdint>

namespace curlwood::bench {

struct AllocCounter {
    /// Calls of operator new (all forms) since the program started.
    static uint64_t Allocations();
    /// Bytes asked of operator new since the program started.
    static uint64_t Bytes();
    /// While on, each allocation prints its call stack to stderr (to find
    /// what a section that should allocate nothing still allocates).
    static void SetTrace(bool on);
};

/// Counts the allocations made between construction and Count().
class AllocScope {
public:
    AllocScope() : start_(AllocCounter::Allocations()) {}
    uint64_t Count() const { return AllocCounter::Allocations() - start_; }

private:
    uint64_t start_;
};

}  // namespace curlwood::bench

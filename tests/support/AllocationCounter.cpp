/*
 * Swaps the global operator new and delete for malloc and free and adds one to a shared counter
 * for each request through them; under the address sanitizer nothing is swapped and the count
 * stays 0.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by other files' static initialisers are counted
// correctly.
std::atomic<long> gAllocations{0};
}

namespace curlwood::test {
long AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
#if defined(__SANITIZE_ADDRESS__)
bool AllocationCountingActive() { return false; }
#else
bool AllocationCountingActive() { return true; }
#endif
}  // namespace curlwood::test

#if !defined(__SANITIZE_ADDRESS__)
// Every form, so each allocation and its release go through the same pair
// (std::stable_sort's buffer uses the nothrow ones).
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would make a zero-sized new throw, so 0 asks for 1 byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without counting, so an array counts once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

// Counts every global allocation of this test program, so tests can show
// that a warmed-up hot path allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

// Constant-initialized, so the counter is already valid when static constructors elsewhere
// allocate before main. Relaxed increments suffice because just the total matters and no other
// data is ordered by it.
std::atomic<long> gTestAllocationCount{0};

void* operator new(std::size_t n) {
    gTestAllocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for size 0, which would look like exhaustion here. Asking for one
    // byte keeps new's promise of a non-null pointer.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gTestAllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms ignore the size, since free needs just the pointer that malloc gave.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // Counted before malloc runs, so a failed request that returns null still adds one.
    gTestAllocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    gTestAllocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

// Replaced global allocation functions that count every allocation.
#include "bench/AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Relaxed order is enough for these: each addition is atomic and no other data is published
// through them.
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gBytes{0};
std::atomic<bool> gTrace{false};
// Per thread, so one thread inside Trace does not silence the others.
thread_local bool tInTrace = false;

void Trace(std::size_t size) {
    if (!gTrace.load(std::memory_order_relaxed) || tInTrace) return;
    tInTrace = true;  // backtrace() may allocate the first time
    void* frames[24];
    int n = backtrace(frames, 24);
    // The stack buffer, write and backtrace_symbols_fd keep the report itself off the heap.
    char line[64];
    int len = snprintf(line, sizeof line, "--- allocation of %zu bytes\n", size);
    if (len > 0) (void)!write(2, line, static_cast<size_t>(len));
    backtrace_symbols_fd(frames, n, 2);
    tInTrace = false;
}

void* Allocate(std::size_t size) {
    // Counted before malloc, so a request that fails is counted too.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(size, std::memory_order_relaxed);
    Trace(size);
    // malloc(0) may return null, which would be taken for failure here, while operator new must
    // give a non-null pointer for size 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(size, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at 32 become
    // 64, while gBytes grows by the 40 asked for. Size 0 stays 0 and takes one whole alignment
    // unit below.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace curlwood::bench {
uint64_t AllocCounter::Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::Bytes() {
    return gBytes.load(std::memory_order_relaxed);
}
void AllocCounter::SetTrace(bool on) {
    gTrace.store(on, std::memory_order_relaxed);
}
}  // namespace curlwood::bench

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The nothrow form reports failure as null; a bad_alloc from Allocate that left this noexcept
    // function would end the program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}

// The delete forms here can all use free, because it releases memory from both malloc and
// aligned_alloc; an allocation path with another source would break this.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

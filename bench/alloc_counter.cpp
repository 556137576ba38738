/*
 * Replaces the process's C allocation functions with versions that add one to a shared counter and
 * forward to glibc. A caller takes the difference of two readings; since `free` leaves the counter
 * alone, that is the number of requests, not of live blocks.
 */
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstddef>

// glibc's own entry points; the benchmark binary interposes malloc to count.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Atomic because any thread may allocate. Relaxed order is enough, as the counter guards no other
// data.
std::atomic<std::uint64_t> g_allocations{0};
}

namespace cb::bench {
std::uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace cb::bench

extern "C" {
void* malloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(a, b);
}
void* realloc(void* p, std::size_t n) {
    // Counts one request even if the block is resized in place.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(align, n);
    // Failure is reported by a non-zero return value, as callers of posix_memalign expect.
    return *out ? 0 : 12;
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}
void free(void* p) { __libc_free(p); }
}

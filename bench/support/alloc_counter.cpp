// Counts heap allocations in a benchmark binary (link alloc_counter.cpp into it). It replaces the C
// allocator's entry points over glibc's own, not just operator new: Bullet, SQLite and the C libraries
// allocate through malloc directly, and those blocks count as much as ours.
#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Replaces the program's global new and delete operators so that a benchmark can count heap
// allocations. Each form of new adds one to a shared atomic counter and takes memory from malloc
// or aligned_alloc; each form of delete hands it back to free. The counter is never reset, so
// callers subtract two readings of AllocationCount. Direct calls to malloc are not counted.
std::atomic<std::uint64_t> allocations{0};

void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

namespace bench_support {
std::uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
} // namespace bench_support

extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}

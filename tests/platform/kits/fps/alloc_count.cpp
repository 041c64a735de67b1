// Counts C++ heap allocations in this test binary, for the steady-state test. Every form of the global
// operators is replaced, so allocation and release always pair up (the sanitizers check that).
#include <cstdlib>
#include <new>

#include "tests/platform/kits/fps/alloc_count.h"

namespace {
// Replaces the global allocation operators with versions that count a request and pass it to the C
// library. The allocating operators go through one of two helpers, plain or aligned, and the
// throwing forms add a null check on top. Tests read the running total before and after a stretch
// of code and compare the difference. The counter is zero-initialised before dynamic
// initialisation, so allocations by static constructors are included.
std::size_t gAllocations = 0;

void* Allocate(std::size_t n) {
    ++gAllocations;
    // malloc(0) may return null, which the throwing operators would take for exhausted memory, so
    // an empty request asks for one byte.
    return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    ++gAllocations;
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc has traditionally
    // required: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(a, (n + a - 1) / a * a);
}
// Used by the throwing forms; the nothrow forms hand the null back to the caller instead.
void* Checked(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

namespace fps_test {
std::size_t AllocationCount() {
    return gAllocations;
}
} // namespace fps_test

void* operator new(std::size_t n) {
    return Checked(Allocate(n));
}
void* operator new[](std::size_t n) {
    return Checked(Allocate(n));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return Checked(AllocateAligned(n, a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return Checked(AllocateAligned(n, a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}
// Memory from malloc and from aligned_alloc is both released by free, so the deletes need neither
// size nor alignment.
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
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

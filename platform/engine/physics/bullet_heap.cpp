#include "platform/engine/physics/bullet_heap.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#if defined(__SANITIZE_ADDRESS__)
#define FPS_BULLET_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FPS_BULLET_HEAP_ASAN 1
#endif
#endif
#ifdef FPS_BULLET_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::physics_detail {

namespace {

// Size classes: 16-byte steps up to 512 bytes (nodes, proxies, shapes, bodies), then powers of two up to
// 1 MiB (the arrays). Larger blocks, and alignments over 16, go straight to the system.
constexpr std::size_t kStep = 16;
constexpr std::size_t kSmallLimit = 512;
constexpr int kSmallClasses = static_cast<int>(kSmallLimit / kStep);
constexpr int kFirstLargeShift = 10; // 1 KiB
constexpr int kLargeClasses = 11;    // up to 1 MiB
constexpr int kClasses = kSmallClasses + kLargeClasses;
constexpr std::uint32_t kUnpooled = 0xffffffffu;
constexpr std::uint32_t kMagic = 0x6b6c7562u;

// Sits in the 16 bytes before every block handed out.
struct Header {
    void* raw;
    std::uint32_t sizeClass;
    std::uint32_t magic;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(Header) <= kHeader);

struct Heap {
    std::mutex mutex;
    void* free[kClasses] = {};
    std::uint64_t systemAllocations = 0;
};
// Constant-initialised and trivially destroyed: Bullet may still free blocks after main returns.
constinit Heap gHeap;
std::atomic<bool> gInstalled{false};

int ClassOf(std::size_t size) {
    if (size <= kSmallLimit) return size == 0 ? 0 : static_cast<int>((size + kStep - 1) / kStep) - 1;
    int shift = kFirstLargeShift;
    while ((std::size_t{1} << shift) < size) ++shift;
    const int c = kSmallClasses + shift - kFirstLargeShift;
    return c < kClasses ? c : -1;
}

std::size_t ClassBytes(int c) {
    if (c < kSmallClasses) return static_cast<std::size_t>(c + 1) * kStep;
    return std::size_t{1} << (c - kSmallClasses + kFirstLargeShift);
}

// A free block is poisoned past its link word: the leak checker follows the links (it ignores pointers in
// poisoned memory), and anything else that touches a freed Bullet object is reported.
void Poison(void* block, int c) {
#ifdef FPS_BULLET_HEAP_ASAN
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), ClassBytes(c) - sizeof(void*));
#else
    (void)block;
    (void)c;
#endif
}

void Unpoison(void* block, int c) {
#ifdef FPS_BULLET_HEAP_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, ClassBytes(c));
#else
    (void)block;
    (void)c;
#endif
}

Header* HeaderOf(void* block) {
    return reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader);
}

void* Unpooled(std::size_t size, std::size_t alignment) {
    void* raw = std::malloc(size + alignment + kHeader);
    if (!raw) throw std::bad_alloc();
    const auto at = (reinterpret_cast<std::uintptr_t>(raw) + kHeader + alignment - 1) & ~(alignment - 1);
    void* block = reinterpret_cast<void*>(at);
    *HeaderOf(block) = {raw, kUnpooled, kMagic};
    return block;
}

// From the system, for class c (the heap's lock held).
void* NewBlock(int c) {
    ++gHeap.systemAllocations;
    void* raw = std::aligned_alloc(kStep, kHeader + ClassBytes(c));
    if (!raw) throw std::bad_alloc();
    void* block = static_cast<char*>(raw) + kHeader;
    *HeaderOf(block) = {raw, static_cast<std::uint32_t>(c), kMagic};
    return block;
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : kStep;
    const int c = ClassOf(size);
    std::lock_guard lock(gHeap.mutex);
    if (c < 0 || align > kStep) {
        ++gHeap.systemAllocations;
        return Unpooled(size, align);
    }
    if (void* block = gHeap.free[c]) {
        Unpoison(block, c);
        gHeap.free[c] = *static_cast<void**>(block);
        return block;
    }
    return NewBlock(c);
}

void Release(void* block) {
    if (!block) return;
    Header* h = HeaderOf(block);
    // Not one of ours (made before the heap was installed): left alone.
    if (h->magic != kMagic) return;
    if (h->sizeClass == kUnpooled) {
        std::free(h->raw);
        return;
    }
    std::lock_guard lock(gHeap.mutex);
    *static_cast<void**>(block) = gHeap.free[h->sizeClass];
    gHeap.free[h->sizeClass] = block;
    Poison(block, static_cast<int>(h->sizeClass));
}

void* AllocateUnaligned(std::size_t size) {
    return Allocate(size, static_cast<int>(kStep));
}

} // namespace

void ReserveBulletBlocks(std::size_t size, std::size_t count) {
    const int c = ClassOf(size);
    if (c < 0) return;
    std::lock_guard lock(gHeap.mutex);
    std::size_t spare = 0;
    for (void* b = gHeap.free[c]; b && spare < count; ++spare)
        b = *static_cast<void**>(b);
    for (; spare < count; ++spare) {
        void* block = NewBlock(c);
        *static_cast<void**>(block) = gHeap.free[c];
        gHeap.free[c] = block;
        Poison(block, c);
    }
}

void ReserveBulletArrays(std::size_t largestArray) {
    // Bullet's arrays double as they grow: a step with more contacts than ever takes the next class up.
    // Small blocks are shared with nodes and shapes, so more of those.
    const int last = ClassOf(std::min(largestArray, ClassBytes(kClasses - 1)));
    for (int c = 0; c <= last; ++c)
        ReserveBulletBlocks(ClassBytes(c), ClassBytes(c) <= 4096 ? 8 : 3);
}

void InstallBulletHeap() {
    if (gInstalled.exchange(true)) return;
    btAlignedAllocSetCustom(&AllocateUnaligned, &Release);
    btAlignedAllocSetCustomAligned(&Allocate, &Release);
}

std::uint64_t BulletHeapSystemAllocations() {
    std::lock_guard lock(gHeap.mutex);
    return gHeap.systemAllocations;
}

} // namespace engine::physics_detail

#pragma once
// Bullet's memory (internal to the physics module). Bullet drops and makes small blocks all through a step:
// broadphase tree nodes as objects move between its two trees, the predictive contacts' list, a body and
// its shape when a collider changes size. The heap keeps every freed block by size and hands it out
// again, so play takes nothing from the system once a level has had as many of a kind as it ever holds.
// Bullet's allocation hook is one per process, so this is process-wide state like the log.

#include <cstddef>
#include <cstdint>

namespace engine::physics_detail {

/// Routes Bullet's allocations through the heap; once per process, before the first Bullet object.
void InstallBulletHeap();
/// Keeps at least count spare blocks for requests of size bytes, taken now (a scene's load) rather than
/// in play.
void ReserveBulletBlocks(std::size_t size, std::size_t count);
/// Keeps a few spare blocks of every class up to largestArray bytes, for Bullet's arrays: a step whose
/// contacts first outgrow one takes the next class up.
void ReserveBulletArrays(std::size_t largestArray);
/// Blocks the heap has taken from the system so far.
std::uint64_t BulletHeapSystemAllocations();

} // namespace engine::physics_detail

#pragma once
// ObjectPool: copies of a template kept for reuse by one spawner (a gun, a burst), so that what a level
// spawns again and again makes no new objects once the pool is full. A copy at rest is an inactive
// object; Spawn wakes one (its OnEnable runs again, its Start does not) and Release puts it back to rest.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/math.h"

namespace engine {

class ObjectPool {
public:
    ObjectPool() = default;
    /// A copied component's pool starts empty: the copies stay with the original's.
    ObjectPool(const ObjectPool&) {}
    ObjectPool& operator=(const ObjectPool&) { return *this; }

    /// A resting copy of `original` placed here and woken; while fewer than `capacity` exist, a new copy;
    /// else the one in use longest is taken back. Another template than before starts the pool afresh.
    GameObject& Spawn(const GameObject& original, int capacity, Vector3 position, Quaternion rotation);
    /// Makes the whole pool now, resting at the template's placement (a level's load), so that its first
    /// Spawn makes nothing; a pool already made is left as it is.
    void Prefill(const GameObject& original, int capacity);
    /// Copies made that still exist.
    int Count() const;

private:
    void Fill(const GameObject& original, std::size_t wanted, Vector3 position, Quaternion rotation);

    ObjectId original_;
    std::vector<Ref<GameObject>> items_;
    std::vector<std::uint64_t> spawned_; ///< per copy, when it was last spawned (a count of spawns)
    std::uint64_t spawns_ = 0;
};

/// The current engine's pool for copies of this template that many spawners share (the bursts of all
/// the shells of one kind).
ObjectPool& SharedPool(const GameObject& original);

/// Puts a pooled copy to rest; destroys anything else (made by Instantiate), as before pools.
void Release(GameObject& object);
/// Made by a pool of the current engine.
bool IsPooled(const GameObject& object);

} // namespace engine

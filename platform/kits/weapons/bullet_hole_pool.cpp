/*
 * Shows bullet holes by moving a fixed set of decals around. Awake builds them inactive and
 * PlaceBulletHole walks through them with next_, wrapping at the end, so Awake has to run before a
 * hole can show. Later changes to poolSize or holeSize do not reach a ring already built.
 */
#include "platform/kits/weapons/bullet_hole_pool.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/render/renderers.h"

namespace kits::weapons {

BulletHolePool::BulletHolePool(const BulletHolePool& other)
    : Behaviour(other), bulletHole(other.bulletHole), material(other.material), poolSize(other.poolSize),
      holeSize(other.holeSize), surfaceOffset(other.surfaceOffset) {} // a copy makes its own ring

void BulletHolePool::Awake() {
    engine::Engine& e = engine::Engine::Current();
    decals_.clear();
    // A negative poolSize would turn into a huge size in the cast; here it gives an empty ring.
    decals_.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
    for (int i = 0; i < poolSize; ++i) {
        engine::GameObject* decal = nullptr;
        if (engine::GameObject* original = bulletHole.Get()) {
            decal = &e.Instantiate(*original, &transform);
        } else {
            decal = &e.CreateObject(gameObject.Name() + " hole");
            decal->transform.SetParent(&transform, false);
            auto& mesh = decal->AddComponent<engine::MeshFilter>();
            mesh.shape = engine::PrimitiveShape::Plane;
            mesh.size = {holeSize, 0, holeSize};
            auto& renderer = decal->AddComponent<engine::MeshRenderer>();
            renderer.castShadows = false;
            if (material) renderer.SetSharedMaterial(material.Get());
        }
        decal->SetActive(false);
        decals_.emplace_back(decal);
    }
    next_ = 0;
}

void BulletHolePool::PlaceBulletHole(engine::Vector3 position, engine::Quaternion rotation) {
    // An empty ring has to stop here, as the modulo below would divide by zero.
    if (decals_.empty()) return;
    engine::GameObject* decal = decals_[static_cast<std::size_t>(next_)].Get();
    // With three decals the slots run 0, 1, 2, 0, so the fourth hole moves the first decal.
    // Stepping before the null check keeps a destroyed decal from blocking the ring.
    next_ = (next_ + 1) % static_cast<int>(decals_.size());
    ++placed;
    if (!decal) return; // destroyed by someone else: that slot places nothing
    // The lift turns with the rotation, so on a wall it points out of the wall, not upwards.
    decal->transform.SetPositionAndRotation(position + rotation * engine::Vector3{0, surfaceOffset, 0}, rotation);
    if (!decal->ActiveSelf()) decal->SetActive(true);
}

engine::GameObject* BulletHolePool::Decal(int i) const {
    if (i < 0 || i >= DecalCount()) return nullptr;
    return decals_[static_cast<std::size_t>(i)].Get();
}

void BulletHolePool::Reflect(engine::TypeBuilder<BulletHolePool>& t) {
    t.Field("bulletHole", &BulletHolePool::bulletHole)
        .Field("material", &BulletHolePool::material)
        .Field("poolSize", &BulletHolePool::poolSize)
        .Field("holeSize", &BulletHolePool::holeSize)
        .Field("surfaceOffset", &BulletHolePool::surfaceOffset)
        .Field("placed", &BulletHolePool::placed);
}

} // namespace kits::weapons

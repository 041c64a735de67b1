#pragma once
// BulletHolePool: a fixed ring of decals for one kind of surface. Placing a hole takes the next decal of
// the ring, so once the ring is full each new hole reuses the oldest; the decals are made when the pool
// wakes and nothing is allocated per hole afterwards.

#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace kits::weapons {

class BulletHolePool : public engine::Behaviour {
public:
    /// Template of one decal; without one a flat square of holeSize with `material` is used.
    engine::Ref<engine::GameObject> bulletHole;
    engine::Ref<engine::Material> material;
    /// Decals in the ring.
    int poolSize = 50;
    /// Side of the square decal, metres.
    float holeSize = 0.08f;
    /// Lift off the surface along its normal, so the decal is not hidden in it.
    float surfaceOffset = 0.005f;
    /// Holes placed since the pool woke.
    int placed = 0;

    BulletHolePool() = default;
    BulletHolePool(const BulletHolePool& other);

    /// Makes the ring (inactive decals under this object).
    void Awake() override;
    /// A hole at the point; the decal's up axis goes along rotation * up (the surface normal).
    void PlaceBulletHole(engine::Vector3 position, engine::Quaternion rotation);
    /// The decal the next hole will use.
    int NextIndex() const { return next_; }
    int DecalCount() const { return static_cast<int>(decals_.size()); }
    /// Decal i of the ring, or nullptr when it is gone.
    engine::GameObject* Decal(int i) const;

    static void Reflect(engine::TypeBuilder<BulletHolePool>& t);

private:
    std::vector<engine::Ref<engine::GameObject>> decals_;
    int next_ = 0;
};

} // namespace kits::weapons

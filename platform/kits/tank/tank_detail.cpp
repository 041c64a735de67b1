/*
 * Casts a ray and filters the hits through a caller-owned buffer, so that a vehicle's own parts do
 * not block its queries.
 */
#include "platform/kits/tank/tank_detail.h"

#include "platform/engine/core/transform.h"

namespace kits::tank::detail {

std::optional<engine::RaycastHit> RaycastIgnoring(engine::Vector3 origin, engine::Vector3 direction,
                                                  float maxDistance, const engine::Transform& ignore,
                                                  Scratch<engine::RaycastHit>& scratch) {
    const int n = engine::Physics::RaycastNonAlloc(origin, direction, scratch.items, maxDistance,
                                                   engine::Physics::DefaultRaycastLayers,
                                                   engine::QueryTriggerInteraction::Ignore);
    // The first acceptable hit is returned, so the result is the nearest one only while the buffer
    // is ordered by distance. Hits without a collider are skipped.
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = scratch.items[static_cast<std::size_t>(i)];
        if (hit.collider && !hit.collider->transform.IsChildOf(ignore)) return hit;
    }
    return std::nullopt;
}

} // namespace kits::tank::detail

#pragma once
// Exact tests for the primitive shapes, used by the queries (internal to the physics module). They run
// in double precision so a 50 m ray lands within a micrometre.

#include <glm/vec3.hpp>

#include "platform/engine/math/math.h"
#include "platform/engine/physics/collider.h"

namespace engine::physics_detail {

using DVec3 = glm::dvec3;

/// A collider's shape in world space, scale applied.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0, 0, 0};
    /// The shape's local x, y and z axes in world space.
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 halfExtents{0, 0, 0}; ///< box
    float radius = 0;             ///< sphere, capsule
    float halfSegment = 0;        ///< capsule: half the distance between the cap centres
    int capsuleAxis = 1;
};

/// Size of a shape apart from its placement.
struct ShapeDims {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents{0, 0, 0};
    float radius = 0;
    float halfSegment = 0;
    int capsuleAxis = 1;
    bool operator==(const ShapeDims&) const = default;
};

/// The scaled size of a collider's shape.
ShapeDims DimsOf(const ShapeParams& params, Vector3 lossyScale);
/// A shape of these dimensions at a world pose.
WorldShape PlaceShape(const ShapeDims& dims, Vector3 center, Quaternion rotation);
/// Volume, for spreading a body's mass over its colliders.
float Volume(const ShapeDims& dims);

struct ShapeHit {
    double distance = 0;
    DVec3 normal{0, 0, 0};
};

/// First point along origin + t * dir (dir unit length), 0 <= t <= maxDistance. An origin inside
/// gives distance 0 and the normal -dir.
bool RayTest(const WorldShape& shape, const DVec3& origin, const DVec3& dir, double maxDistance,
             ShapeHit& hit);
/// The first touch of a sphere of this radius moving along the ray; overlapping at the start gives 0.
bool SphereCastTest(const WorldShape& shape, const DVec3& origin, const DVec3& dir, double radius,
                    double maxDistance, ShapeHit& hit);
/// True when the sphere touches or overlaps the shape.
bool SphereOverlap(const WorldShape& shape, const DVec3& center, double radius);
/// The point of the shape nearest to p (p itself when inside).
Vector3 ClosestPoint(const WorldShape& shape, Vector3 p);
void ShapeAabb(const WorldShape& shape, Vector3& min, Vector3& max);

} // namespace engine::physics_detail

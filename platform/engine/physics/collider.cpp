/*
 * Ties collider components to the physics world and answers shape questions about a single
 * collider. OnEnable registers with the current world, while OnDisable and the destructor go
 * through link_.world, so a collider leaves the world it is linked to even when another is
 * current. Bounds and nearest points come from a WorldShape built afresh from Params() and the
 * transform.
 */
#include "platform/engine/physics/collider.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/geometry.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {
WorldShape ShapeNow(const Collider& c) {
    ShapeParams p = c.Params();
    return PlaceShape(DimsOf(p, c.transform.LossyScale()), c.transform.TransformPoint(p.center),
                      c.transform.Rotation());
}
} // namespace

bool Bounds::Contains(Vector3 p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 d = glm::abs(o.center - center);
    // The boxes meet when the centres are no further apart on any axis than the half sizes
    // together: extents 1 and 2 meet up to 3 apart, touching included.
    Vector3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Collider::Collider() : creationId_(NextCreationId()) {}

// A copy gets its own creation id and an empty link_, so it has no place in the world yet.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger(other.isTrigger), material(other.material), creationId_(NextCreationId()) {}

Collider::~Collider() {
    if (link_.world) link_.world->Unregister(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
    if (link_.world) link_.world->Park(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = &transform; t; t = t->Parent())
        if (Rigidbody* rb = t->gameObject.TryGetComponent<Rigidbody>()) return rb;
    return nullptr;
}

engine::Bounds Collider::GetBounds() const {
    Vector3 min, max;
    ShapeAabb(ShapeNow(*this), min, max);
    return engine::Bounds::FromMinMax(min, max);
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    return physics_detail::ClosestPoint(ShapeNow(*this), position);
}

ShapeParams BoxCollider::Params() const {
    return {ShapeKind::Box, center, size, 0, 0, 1};
}
ShapeParams SphereCollider::Params() const {
    return {ShapeKind::Sphere, center, Vector3(0), radius, 0, 1};
}
ShapeParams CapsuleCollider::Params() const {
    return {ShapeKind::Capsule, center, Vector3(0), radius, height, direction};
}

} // namespace engine

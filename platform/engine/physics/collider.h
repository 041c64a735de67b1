#pragma once
// Colliders: the shapes of scene objects for the physics world, and what a contact reports.
//
// A collider without a Rigidbody on its object or an ancestor is static; colliders on a rigid body's
// object and its children move with that body as one compound. Sizes are scaled by the object's lossy
// scale (a sphere by its largest component, a capsule's radius by the larger of the two others). A
// collider takes part while it is enabled and its object active; disabling, deactivating or destroying
// it takes it out of the world at once and ends its contacts without exit callbacks.
// Field changes (isTrigger, sizes, material, the object's layer) apply at the next physics step.

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/physic_material.h"

namespace engine {

class GameObject;
class Transform;
class Rigidbody;
class PhysicsWorld;

/// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0}; ///< half the size

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& other) const;
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
};

/// One point of a contact, as the receiving side sees it.
struct ContactPoint {
    Vector3 point{0, 0, 0};
    /// Points from the other collider towards this one.
    Vector3 normal{0, 0, 0};
    /// Negative while the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter/Exit receive. The pointers are valid during the callback; keep a Ref to hold on.
struct Collision {
    /// The other collider, its object, its placement and its rigid body (nullptr when static).
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    /// The other body's velocity minus this one's as they came together (m/s): the faster of the two
    /// steps before the contact began, as Bullet's contacts may start slowing the bodies a step early.
    Vector3 relativeVelocity{0, 0, 0};
    /// The touching points of the step that began the contact; empty on exit.
    std::vector<ContactPoint> contacts;
};

/// A collision travels through messages and scene events as an opaque struct.
template <> struct ValueTraits<Collision> : OpaqueTraits<Collision> {};

namespace physics_detail {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

/// A collider's own shape settings, before scaling; the world compares them to notice changes.
struct ShapeParams {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};
    float radius = 0;
    float height = 0;
    int direction = 1;
    bool operator==(const ShapeParams&) const = default;
};

/// The world's handle on a component; a copied component starts without one.
struct WorldLink {
    PhysicsWorld* world = nullptr;
    std::uint32_t slot = 0;
    WorldLink() = default;
    WorldLink(const WorldLink&) {}
    WorldLink& operator=(const WorldLink&) = default;
};

struct Access;

} // namespace physics_detail

/// Base of the shapes. Behaviour callbacks OnEnable/OnDisable are the world's; shapes do not override them.
class Collider : public Behaviour {
public:
    ~Collider() override;

    /// A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes.
    bool isTrigger = false;
    /// Shared surface settings; empty means friction 0.6, no bounce.
    Ref<PhysicMaterial> material;

    /// The body this collider moves with: the first Rigidbody on its object or an ancestor, else nullptr.
    Rigidbody* AttachedRigidbody() const;
    /// World-space box around the shape, from the current placement.
    engine::Bounds GetBounds() const;
    /// The point of the shape nearest to a world point (the point itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;
    /// Grows with every collider made; orders query results and contact pairs.
    std::uint64_t CreationId() const { return creationId_; }
    /// The shape settings, unscaled.
    virtual physics_detail::ShapeParams Params() const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider();
    Collider(const Collider& other);

private:
    friend struct physics_detail::Access;
    physics_detail::WorldLink link_;
    std::uint64_t creationId_;
};

/// A box around center (local, scaled with the object) of the given size.
class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    physics_detail::ShapeParams Params() const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    physics_detail::ShapeParams Params() const override;
};

/// A capsule along a local axis: direction 0 is x, 1 is y, 2 is z; height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    physics_detail::ShapeParams Params() const override;
};

} // namespace engine

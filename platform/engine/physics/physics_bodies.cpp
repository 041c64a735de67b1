/*
 * Compares the scene's colliders and rigid bodies with the records kept of them and makes Bullet
 * match. Poll applies small changes such as a moved placement, drag or gravity at once, while a
 * new scale, mass or owner sets needsOwner or needsBuild and raises structureDirty. ApplyStructure
 * then finds owners and rebuilds what is marked: a collider without a body as its own Bullet
 * object, one under a body as part of that body. Builds and moves store the transform version they
 * used, which is how the next Poll knows that nothing moved.
 */
#include "platform/engine/physics/bullet_heap.h"
#include "platform/engine/physics/world_impl.h"
// PhysicsWorld's records kept in step with the scene (sync before each step) and the Bullet objects built
// for them.
//
// Sections: sync (polling, owners, structure); building Bullet objects (statics, bodies, attachments,
// driving, damping, gravity).

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kFilterGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFilterMask = btBroadphaseProxy::AllFilter;

// Without materials on either side Bullet's own product does it: sqrt(0.6)^2 is the default friction.
const float kDefaultFriction = std::sqrt(0.6f);

float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet scales velocity by (1 - d)^dt per step; pick d so that this is 1 / (1 + drag * dt).
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDims& d) {
    switch (d.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        // A quarter of the smallest half extent, capped at 0.04: a half extent of 0.1 gives 0.025,
        // and from 0.16 up the cap holds.
        float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
        // The margin sits inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, std::max(0.0f, smallest * 0.25f)));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(d.radius);
    case ShapeKind::Capsule:
        // Without a straight part the capsule is a sphere. Otherwise Bullet wants the distance
        // between the cap centres, not the height end to end: radius 0.5 and height 2, unscaled,
        // make halfSegment 0.5 and a Bullet height of 1.
        if (d.halfSegment <= 0) return std::make_unique<btSphereShape>(d.radius);
        switch (d.capsuleAxis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfSegment);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfSegment);
        default:
            return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
        }
    }
    return nullptr;
}

bool IsUnder(const Transform& t, const Transform& ancestor) {
    for (const Transform* p = &t; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

} // namespace

// --- Sync ----------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Poll() {
    // Memory bound (record, component, object, placement per collider): fetch a few ahead.
    for (std::size_t i = 0; i < colliders.size();) {
        // Read again each turn, as removals shrink the list. The distances are staggered because
        // each prefetch reads through a pointer that an earlier one brought in: the record 12
        // ahead, its component 8 ahead, the component's references 4 ahead.
        const std::size_t n = colliders.size();
        if (i + 12 < n) __builtin_prefetch(colliders[i + 12]);
        if (i + 8 < n) __builtin_prefetch(colliders[i + 8]->collider);
        if (i + 4 < n) {
            const Collider* next = colliders[i + 4]->collider;
            __builtin_prefetch(&next->gameObject);
            __builtin_prefetch(&next->transform);
        }
        ColliderRec* rec = colliders[i];
        // Destroyed this frame (its OnDisable comes later) fails this too, without an object table look-up.
        if (!rec->collider->IsActiveAndEnabled()) {
            RemoveCollider(rec);
            continue;
        }
        PollCollider(rec);
        ++i;
    }
    for (std::size_t i = 0; i < bodies.size();) {
        BodyRec* b = bodies[i];
        if (!b->rb->IsAlive()) {
            RemoveBody(b);
            continue;
        }
        PollBody(b);
        ++i;
    }
}

void PhysicsWorld::Impl::PollCollider(ColliderRec* rec) {
    Collider& c = *rec->collider;
    if (c.isTrigger != rec->isTrigger || c.gameObject.Layer() != rec->layer ||
        c.material.Id() != rec->material || c.Params() != rec->params) {
        Refilter(rec);
        return;
    }
    if (BodyRec* b = rec->body) {
        // RelativeVersion stays equal while only the body or its ancestors move, so a collider
        // riding along causes no rebuild. After a change of parent the difference could match by
        // chance, hence the IsUnder check.
        if (RelativeVersion(rec, b) != rec->version || !IsUnder(c.transform, b->rb->transform)) {
            rec->needsOwner = true;
            b->needsBuild = true;
            structureDirty = true;
        }
        return;
    }
    std::uint64_t v = c.transform.Version();
    if (v == rec->version) return;
    rec->needsOwner = true; // it may have been put under a body
    structureDirty = true;
    // A static collider that only moved keeps its Bullet object and is shifted in place; a new
    // scale changes dims and needs a new shape. With a build already pending nothing is moved,
    // because BuildStatic reads the placement itself.
    if (DimsOf(rec->params, c.transform.LossyScale()) != rec->dims)
        rec->needsBuild = true;
    else if (!rec->needsBuild)
        MoveStatic(rec);
}

void PhysicsWorld::Impl::PollBody(BodyRec* b) {
    Rigidbody& rb = *b->rb;
    // The mass is clamped just as BuildBody stores it; otherwise a mass of 0 would differ from the
    // stored 1e-7 at every poll and rebuild the body each step.
    if (rb.isKinematic != b->isKinematic || std::max(rb.mass, 1e-7f) != b->mass ||
        rb.sleepThreshold != b->sleepThreshold) {
        b->needsBuild = true;
        structureDirty = true;
        return;
    }
    if (rb.drag != b->drag || rb.angularDrag != b->angularDrag) ApplyDamping(b);
    if (rb.useGravity != b->useGravity) ApplyGravity(b);
    std::uint64_t v = rb.transform.Version();
    // A pending rebuild takes the pose itself, and until it has run there may be no Bullet body
    // for Drive or Teleport to move.
    if (v == b->version || b->needsBuild) return;
    if (rb.transform.LossyScale() != b->lossyScale) {
        b->needsBuild = true;
        structureDirty = true;
        return;
    }
    if (b->isKinematic)
        Drive(b);
    else
        Teleport(b);
}

// Walks up from the collider's own object and passes over a Rigidbody that is not linked to this
// world, so the collider can belong to a body further up, or to none.
PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::FindOwner(const ColliderRec* rec) {
    for (const Transform* t = &rec->collider->transform; t; t = t->Parent())
        if (Rigidbody* rb = t->gameObject.TryGetComponent<Rigidbody>()) {
            const WorldLink& link = Access::Link(*rb);
            if (link.world == &owner) return BodyAt(link.slot);
        }
    return nullptr;
}

// Both the old and the new body need a rebuild, as inertia and centre of mass depend on their set
// of solids. ApplyStructure collects its build jobs after these moves, so the bodies and a
// collider left without one are built in the same round.
void PhysicsWorld::Impl::MoveToOwner(ColliderRec* rec, BodyRec* newOwner) {
    RemoveFromWorld(rec);
    if (BodyRec* old = rec->body) {
        Erase(old->solids, rec);
        Erase(old->triggers, rec);
        old->needsBuild = true;
    }
    rec->body = newOwner;
    if (newOwner) {
        InsertById(rec->isTrigger ? newOwner->triggers : newOwner->solids, rec);
        newOwner->needsBuild = true;
    } else {
        rec->needsBuild = true;
    }
}

// Needs rec->body set and rec->isTrigger freshly read, so BuildBody calls ReadCollider first. The
// flag is compared with the list the record is really in, and the record moves only if they
// disagree.
void PhysicsWorld::Impl::Classify(ColliderRec* rec) {
    BodyRec* b = rec->body;
    bool inTriggers = std::find(b->triggers.begin(), b->triggers.end(), rec) != b->triggers.end();
    if (inTriggers == rec->isTrigger) return;
    Erase(b->solids, rec);
    Erase(b->triggers, rec);
    InsertById(rec->isTrigger ? b->triggers : b->solids, rec);
}

void PhysicsWorld::Impl::ApplyStructure() {
    // If something in a round raises structureDirty again, another round follows, up to four; a
    // flag still set after that waits for the next call.
    for (int round = 0; structureDirty && round < 4; ++round) {
        structureDirty = false;
        DropParkedMembers();
        if (ownersDirty) {
            ownersDirty = false;
            for (ColliderRec* rec : colliders)
                rec->needsOwner = true;
        }
        for (ColliderRec* rec : colliders) {
            if (!rec->needsOwner) continue;
            rec->needsOwner = false;
            BodyRec* found = FindOwner(rec);
            if (found != rec->body) MoveToOwner(rec, found);
        }
        // Build in creation order so the same scene makes the same Bullet world.
        jobs.clear();
        for (ColliderRec* rec : colliders)
            if (!rec->body && rec->needsBuild) jobs.push_back({rec->id, rec, nullptr});
        for (BodyRec* b : bodies)
            if (b->needsBuild) jobs.push_back({b->id, nullptr, b});
        std::sort(jobs.begin(), jobs.end(), [](const BuildJob& a, const BuildJob& b) { return a.id < b.id; });
        for (const BuildJob& j : jobs) {
            if (j.rec)
                BuildStatic(j.rec);
            else
                BuildBody(j.body);
        }
    }
    deadColliders.clear();
    ReserveForScene();
}

void PhysicsWorld::Impl::ReserveForScene() {
    // Again whenever the scene has more records than ever (a load, a pool filled), never in steady play:
    // the lists a step fills and Bullet's arrays get room for as many pairs as the scene has colliders.
    const std::size_t records = colliderSlots.size() + bodySlots.size();
    if (records == reservedFor) return;
    reservedFor = records;
    // Half as much again as spare: 100 records give room for 150 pairs, 300 entries and an array
    // of 90,000 bytes.
    const std::size_t room = records + records / 2;
    entries.reserve(2 * room);
    pairs.reserve(room);
    prevPairs.reserve(room);
    events.reserve(room);
    eventPoints.reserve(2 * room);
    scratch.contacts.reserve(32);
    // A contact point costs Bullet's solver about 600 bytes with its friction rows.
    ReserveBulletArrays(room * 600);
    // Each resting collider or body takes a broadphase proxy and two tree nodes when it wakes.
    const std::size_t resting = (colliderSlots.size() - 1 - freeColliderSlots.size() - colliders.size()) +
                                (bodySlots.size() - 1 - freeBodySlots.size() - bodies.size());
    // A resting record holds a slot but is not in the active list. With 101 collider slots, 10
    // free and 60 active, 101 - 1 - 10 - 60 = 30 rest; with no resting bodies that keeps 38
    // proxies and 68 nodes spare.
    ReserveBulletBlocks(sizeof(btDbvtProxy), resting + 8);
    ReserveBulletBlocks(sizeof(btDbvtNode), 2 * resting + 8);
}

void PhysicsWorld::Impl::ReadCollider(ColliderRec* rec) {
    Collider& c = *rec->collider;
    rec->params = c.Params();
    rec->dims = DimsOf(rec->params, c.transform.LossyScale());
    rec->isTrigger = c.isTrigger;
    rec->layer = c.gameObject.Layer();
    rec->material = c.material.Id();
}

btTransform PhysicsWorld::Impl::ObjectPose(const BodyRec* b) const {
    const Transform& t = b->rb->transform;
    return ToBt(t.Position(), t.Rotation());
}

// The unsigned subtraction may wrap, which does no harm as PollCollider only compares the result
// for equality. A collider on the body's own object gives 0 whatever its version.
std::uint64_t PhysicsWorld::Impl::RelativeVersion(const ColliderRec* rec, const BodyRec* b) const {
    // Versions add up along the parent chain, so the difference changes only with the part in between.
    return rec->collider->transform.Version() - b->rb->transform.Version();
}

// --- Building Bullet objects ---------------------------------------------------------------------

void PhysicsWorld::Impl::RemoveFromWorld(ColliderRec* rec) {
    if (rec->object && rec->objectInWorld) world.removeCollisionObject(rec->object.get());
    rec->objectInWorld = false;
}

// Triggers of a body are collision objects of their own and have to leave with it; solids are
// inside the body's shape.
void PhysicsWorld::Impl::RemoveFromWorld(BodyRec* b) {
    if (b->body && b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
    for (ColliderRec* rec : b->triggers)
        RemoveFromWorld(rec);
}

// The old object leaves the world before it is destroyed, since Bullet keeps a bare pointer to it.
// The new one gets its shape, pose and flags before it is added, since adding computes its
// broadphase box.
void PhysicsWorld::Impl::BuildStatic(ColliderRec* rec) {
    RemoveFromWorld(rec);
    rec->needsBuild = false;
    Collider& c = *rec->collider;
    ReadCollider(rec);
    Vector3 center = c.transform.TransformPoint(rec->params.center);
    Quaternion rotation = c.transform.Rotation();
    rec->shape = PlaceShape(rec->dims, center, rotation);
    rec->object.reset(); // before the shape it points at
    rec->btShape.reset();
    rec->btShape = MakeShape(rec->dims);
    rec->object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rec->object;
    o.setCollisionShape(rec->btShape.get());
    o.setWorldTransform(ToBt(center, rotation));
    rec->tag = {rec->isTrigger ? ObjectKind::StaticTrigger : ObjectKind::Static, rec, nullptr};
    o.setUserPointer(&rec->tag);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rec->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rec->material) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o.setCollisionFlags(flags);
    // A trigger stays awake so its pairs are tested every step even next to sleeping bodies.
    o.setActivationState(rec->isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setFriction(kDefaultFriction);
    o.setRestitution(0);
    world.addCollisionObject(&o, kFilterGroup, kFilterMask);
    rec->objectInWorld = true;
    rec->version = c.transform.Version();
}

void PhysicsWorld::Impl::MoveStatic(ColliderRec* rec) {
    Collider& c = *rec->collider;
    Vector3 center = c.transform.TransformPoint(rec->params.center);
    Quaternion rotation = c.transform.Rotation();
    rec->shape = PlaceShape(rec->dims, center, rotation);
    rec->version = c.transform.Version();
    if (!rec->object || !rec->objectInWorld) return;
    rec->object->setWorldTransform(ToBt(center, rotation));
    world.updateSingleAabb(rec->object.get());
}

void PhysicsWorld::Impl::BuildBody(BodyRec* b) {
    Rigidbody& rb = *b->rb;
    b->needsBuild = false;
    // Motion carries over a rebuild; a new body takes what was set on the component.
    bool wasDynamic = b->body && !b->isKinematic;
    // Read before the body is destroyed and before b->isKinematic takes its new value below: a
    // body that was kinematic starts from the stored velocities, one that was dynamic keeps its
    // motion and the forces not yet used by a step.
    btVector3 linear = wasDynamic ? b->body->getLinearVelocity() : ToBt(Access::StoredVelocity(rb));
    btVector3 angular = wasDynamic ? b->body->getAngularVelocity() : ToBt(Access::StoredAngularVelocity(rb));
    btVector3 force = wasDynamic ? b->body->getTotalForce() : btVector3(0, 0, 0);
    btVector3 torque = wasDynamic ? b->body->getTotalTorque() : btVector3(0, 0, 0);
    bool wasAsleep = wasDynamic && !b->body->isActive();
    RemoveFromWorld(b);
    b->body.reset();
    b->ownShape.reset();

    b->mass = std::max(rb.mass, 1e-7f);
    b->drag = rb.drag;
    b->angularDrag = rb.angularDrag;
    b->useGravity = rb.useGravity;
    b->isKinematic = rb.isKinematic;
    b->sleepThreshold = rb.sleepThreshold;
    b->lossyScale = rb.transform.LossyScale();
    btTransform objectPose = ObjectPose(b);
    btTransform objectInverse = objectPose.inverse();

    // Classify moves records between the two lists: walk a copy.
    for (auto* list : {&b->solids, &b->triggers}) {
        members.assign(list->begin(), list->end());
        for (ColliderRec* rec : members) {
            ReadCollider(rec);
            Classify(rec);
        }
    }
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRec* rec : *list) {
            Collider& c = *rec->collider;
            Vector3 center = c.transform.TransformPoint(rec->params.center);
            // The offset already includes scale, so a new scale needs a rebuild. An unrotated
            // object at (10, 0, 0) with scale 2 and a collider center of (0, 1, 0) has the shape's
            // centre at (10, 2, 0), which makes fromObject's origin (0, 2, 0).
            rec->fromObject = objectInverse * ToBt(center, c.transform.Rotation());
            rec->object.reset();
            // The old shape goes first, so the new one takes its block (a crouch rebuilds the capsule).
            rec->btShape.reset();
            rec->btShape = MakeShape(rec->dims);
            rec->version = RelativeVersion(rec, b);
        }

    btCollisionShape* shape = nullptr;
    btVector3 inertia(0, 0, 0);
    const std::size_t n = b->solids.size();
    if (n == 0) {
        b->ownShape = std::make_unique<btEmptyShape>();
        shape = b->ownShape.get();
        b->bodyFromObject.setIdentity();
        float i = 0.1f * b->mass; // a 1 m sphere's
        inertia = btVector3(i, i, i);
    } else if (n == 1) {
        // One solid needs no compound: the body's frame is laid on the collider's, whose centre is
        // then the centre of mass.
        ColliderRec* rec = b->solids[0];
        shape = rec->btShape.get();
        b->bodyFromObject = rec->fromObject;
        shape->calculateLocalInertia(b->mass, inertia);
    } else {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(n));
        masses.assign(n, 0);
        float volume = 0;
        for (ColliderRec* rec : b->solids)
            volume += Volume(rec->dims);
        for (std::size_t i = 0; i < n; ++i) {
            compound->addChildShape(b->solids[i]->fromObject, b->solids[i]->btShape.get());
            // Mass is shared out by volume: with mass 8 and volumes 3 and 1 the parts weigh 6 and
            // 2.
            masses[i] = b->mass * Volume(b->solids[i]->dims) / volume;
        }
        btTransform principal;
        // Bullet takes a body's origin as its centre of mass and its inertia as diagonal.
        // principal is the frame where both hold, so the children are expressed anew in it. The
        // false in those calls puts off the local box, which is recomputed once after the loop.
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        btTransform principalInverse = principal.inverse();
        for (std::size_t i = 0; i < n; ++i)
            compound->updateChildTransform(static_cast<int>(i), principalInverse * b->solids[i]->fromObject,
                                           false);
        compound->recalculateLocalAabb();
        b->bodyFromObject = principal;
        shape = compound.get();
        b->ownShape = std::move(compound);
    }
    // bodyFromObject holds the body frame's pose in the object's frame, so objectPose *
    // bodyFromObject is the body's world pose, and that times fromBody is a collider's. For a
    // single solid fromBody is the identity.
    b->objectFromBody = b->bodyFromObject.inverse();
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRec* rec : *list)
            rec->fromBody = b->objectFromBody * rec->fromObject;

    btScalar massBt = b->isKinematic ? 0 : b->mass;
    if (b->isKinematic) inertia.setZero();
    btRigidBody::btRigidBodyConstructionInfo info(massBt, nullptr, shape, inertia);
    info.m_startWorldTransform = objectPose * b->bodyFromObject;
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b->body;
    b->tag = {b->isKinematic ? ObjectKind::Kinematic : ObjectKind::Dynamic, nullptr, b};
    body.setUserPointer(&b->tag);
    int flags = body.getCollisionFlags();
    if (b->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    for (const ColliderRec* rec : b->solids)
        if (rec->material) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    body.setCollisionFlags(flags);
    body.setFriction(kDefaultFriction);
    body.setRestitution(0);
    // Continuous detection for a single convex shape moving more than its inner radius in a step: a
    // shell must not pass through a wall, nor sink so deep that pushing it out bounces it off.
    if (!b->isKinematic && n == 1) {
        // For a sphere of radius 0.1 the sweep begins once a step covers more than 0.1 m; at 60
        // m/s a 0.02 s step covers 1.2 m.
        const ShapeDims& d = b->solids[0]->dims;
        float inner = d.kind == ShapeKind::Box ? std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z})
                                               : d.radius;
        if (inner > 0) {
            body.setCcdMotionThreshold(inner);
            body.setCcdSweptSphereRadius(inner);
        }
    }
    // Gyroscopic terms do nothing for a body that turns alike about every axis (spheres, cubes).
    if (std::abs(inertia.x() - inertia.y()) <= 1e-6f * inertia.x() &&
        std::abs(inertia.x() - inertia.z()) <= 1e-6f * inertia.x())
        body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // Kinematic bodies must never sleep or they stop following their placement.
    if (b->isKinematic || b->sleepThreshold <= 0)
        body.setActivationState(DISABLE_DEACTIVATION);
    else
        body.setSleepingThresholds(b->sleepThreshold, b->sleepThreshold);
    ApplyDamping(b);
    world.addRigidBody(&body, kFilterGroup, kFilterMask);
    b->inWorld = true;
    // Comes after the add, because adding a body writes the world's gravity into it, which this
    // replaces with the body's own setting. It also wakes the body, so sleep can only be restored
    // further down.
    ApplyGravity(b);
    if (!b->isKinematic) {
        body.setLinearVelocity(linear);
        body.setAngularVelocity(angular);
        body.setInterpolationLinearVelocity(linear);
        body.setInterpolationAngularVelocity(angular);
        body.applyCentralForce(force);
        body.applyTorque(torque);
        // A body that slept goes back to sleep only without velocity; put to sleep with some, it
        // would freeze in mid-motion.
        if (wasAsleep && linear.isZero() && angular.isZero()) body.setActivationState(ISLAND_SLEEPING);
    }
    // Used up here: left in place, they would be replayed by a later rebuild that finds the body
    // kinematic.
    Access::StoredVelocity(rb) = Vector3(0);
    Access::StoredAngularVelocity(rb) = Vector3(0);

    for (ColliderRec* rec : b->triggers) {
        rec->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *rec->object;
        o.setCollisionShape(rec->btShape.get());
        o.setWorldTransform(body.getWorldTransform() * rec->fromBody);
        rec->tag = {ObjectKind::BodyTrigger, rec, b};
        o.setUserPointer(&rec->tag);
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(&o, kFilterGroup, kFilterMask);
        rec->objectInWorld = true;
    }
    for (ColliderRec* rec : b->solids) {
        rec->objectInWorld = false;
        rec->shapeStamp = 0; // stale whatever body it was in before
    }
    PlaceAttachments(b);
    b->version = rb.transform.Version();
    b->asleepWritten = false;
}

// For a collider on a body the cached shape is placed again only when its stamp differs from the
// body's, so many queries between two moves cost one placement. A static collider's shape is kept
// current by BuildStatic and MoveStatic. The body must have been built.
const WorldShape& PhysicsWorld::Impl::ShapeOf(ColliderRec* rec) const {
    BodyRec* b = rec->body;
    if (b && rec->shapeStamp != b->poseStamp) {
        rec->shape = PlaceAt(rec->dims, b->body->getWorldTransform() * rec->fromBody);
        rec->shapeStamp = b->poseStamp;
    }
    return rec->shape;
}

void PhysicsWorld::Impl::PlaceAttachments(BodyRec* b) {
    // Solid colliders' shapes follow when a query asks (ShapeOf); trigger objects must move now.
    ++b->poseStamp;
    const btTransform& pose = b->body->getWorldTransform();
    for (ColliderRec* rec : b->triggers) {
        btTransform t = pose * rec->fromBody;
        rec->shape = PlaceAt(rec->dims, t);
        rec->shapeStamp = b->poseStamp;
        if (rec->object && rec->objectInWorld) {
            rec->object->setWorldTransform(t);
            rec->object->setInterpolationWorldTransform(t);
            world.updateSingleAabb(rec->object.get());
        }
    }
}

void PhysicsWorld::Impl::Drive(BodyRec* b) {
    // Only the world transform: Bullet derives the push velocity from the last step's pose.
    b->body->setWorldTransform(ObjectPose(b) * b->bodyFromObject);
    world.updateSingleAabb(b->body.get());
    PlaceAttachments(b);
    b->version = b->rb->transform.Version();
}

// Unlike Drive, this moves the interpolation pose too, so the jump is not taken for motion, and
// the velocities carry on. The body is woken, or it would stay asleep in mid-air at its new place.
void PhysicsWorld::Impl::Teleport(BodyRec* b) {
    btRigidBody& body = *b->body;
    btTransform pose = ObjectPose(b) * b->bodyFromObject;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    body.activate(true);
    world.updateSingleAabb(&body);
    PlaceAttachments(b);
    b->version = b->rb->transform.Version();
    b->asleepWritten = false;
}

// Before the first build only the values are noted, and BuildBody calls this again once the body
// exists. The result depends on stepSeconds, so another step length needs a new call.
void PhysicsWorld::Impl::ApplyDamping(BodyRec* b) {
    b->drag = b->rb->drag;
    b->angularDrag = b->rb->angularDrag;
    if (b->body)
        b->body->setDamping(DampingFor(b->drag, stepSeconds), DampingFor(b->angularDrag, stepSeconds));
}

void PhysicsWorld::Impl::ApplyGravity(BodyRec* b) {
    b->useGravity = b->rb->useGravity;
    if (!b->body || b->isKinematic) return;
    btRigidBody& body = *b->body;
    if (b->useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        // With the flag set, Bullet passes this body over when the world's gravity changes, so the
        // zero below stays.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Bullet does not move a sleeping body, so without this one that just got its gravity back
    // would hang where it is.
    body.activate(true);
}

} // namespace engine

// PhysicsWorld: records and their Bullet objects, the sync before each step, the step, and the contact
// and trigger events after it. Queries live in physics_queries.cpp.
//
// Sections: settings and registry; filtering and materials; records; sync; building Bullet objects;
// the step; contacts and delivery; the public face.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

// --- Settings and registry -----------------------------------------------------------------------

namespace physics_detail {

namespace {
// Per engine, so a second engine numbers its bodies as the first did.
struct CreationCounter {
    std::uint64_t next = 0;
};
} // namespace

std::uint64_t NextCreationId() { return ++CurrentState<CreationCounter>().next; }

Settings::Settings() {
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

Settings& GlobalSettings() { return CurrentState<Settings>(); }

} // namespace physics_detail

namespace {

// The engine's one world.
struct WorldOfEngine {
    PhysicsWorld* world = nullptr;
};

// Kinds that may form a broadphase pair: statics never pair with statics or kinematic bodies, kinematic
// bodies not with each other; triggers on bodies pair with everything.
constexpr bool kMayPair[5][5] = {
    //            Static StaticTrigger Dynamic Kinematic BodyTrigger
    /* Static */ {false, false, true, false, true},
    /* StaticT */ {false, false, true, true, true},
    /* Dynamic */ {true, true, true, true, true},
    /* Kinem. */ {false, true, true, false, true},
    /* BodyT */ {true, true, true, true, true},
};

// How far apart the shapes of a touching pair may drift before it ends (m).
constexpr float kKeepDistance = 0.01f;

const PairKey& KeyOf(const PairKey& k) {
    return k;
}
const PairKey& KeyOf(const PhysicsWorld::Impl::Pair& p) {
    return p.key;
}

bool IsTriggerKind(ObjectKind k) {
    return k == ObjectKind::StaticTrigger || k == ObjectKind::BodyTrigger;
}

constexpr int kFilterGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFilterMask = btBroadphaseProxy::AllFilter;

int CombineRank(PhysicMaterialCombine c) {
    switch (c) {
    case PhysicMaterialCombine::Average:
        return 0;
    case PhysicMaterialCombine::Minimum:
        return 1;
    case PhysicMaterialCombine::Multiply:
        return 2;
    case PhysicMaterialCombine::Maximum:
        return 3;
    }
    return 0;
}

float Combine(float a, float b, PhysicMaterialCombine ca, PhysicMaterialCombine cb) {
    PhysicMaterialCombine c = CombineRank(ca) >= CombineRank(cb) ? ca : cb;
    switch (c) {
    case PhysicMaterialCombine::Average:
        return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    }
    return a;
}

// Without materials on either side Bullet's own product does it: sqrt(0.6)^2 is the default friction.
const float kDefaultFriction = std::sqrt(0.6f);

const PhysicMaterial* MaterialOf(const ColliderRec* rec) {
    return rec && rec->collider ? rec->collider->material.Get() : nullptr;
}

// Runs inside Bullet's narrow phase for contact points of objects with a material: it only reads.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const ObjectTag* t0 = TagOf(w0->getCollisionObject());
    const ObjectTag* t1 = TagOf(w1->getCollisionObject());
    if (!t0 || !t1) return false;
    static const PhysicMaterial defaults("Default");
    const PhysicMaterial* m0 = MaterialOf(ColliderOf(*t0, index0));
    const PhysicMaterial* m1 = MaterialOf(ColliderOf(*t1, index1));
    const PhysicMaterial& a = m0 ? *m0 : defaults;
    const PhysicMaterial& b = m1 ? *m1 : defaults;
    cp.m_combinedFriction =
        Combine(a.dynamicFriction, b.dynamicFriction, a.frictionCombine, b.frictionCombine);
    cp.m_combinedRestitution = Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
    return false;
}

float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet scales velocity by (1 - d)^dt per step; pick d so that this is 1 / (1 + drag * dt).
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDims& d) {
    switch (d.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
        // The margin sits inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, std::max(0.0f, smallest * 0.25f)));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(d.radius);
    case ShapeKind::Capsule:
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

WorldShape PlaceAt(const ShapeDims& dims, const btTransform& pose) {
    return PlaceShape(dims, ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
}

template <class T> void InsertById(std::vector<T*>& list, T* item) {
    auto at = std::lower_bound(list.begin(), list.end(), item, [](T* a, T* b) { return a->id < b->id; });
    list.insert(at, item);
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool IsUnder(const Transform& t, const Transform& ancestor) {
    for (const Transform* p = &t; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

} // namespace

// --- Filtering -----------------------------------------------------------------------------------

namespace physics_detail {

ColliderRec* ColliderOf(const ObjectTag& tag, int childIndex) {
    if (tag.collider) return tag.collider;
    if (!tag.body) return nullptr;
    const auto& solids = tag.body->solids;
    if (solids.size() == 1) return solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) return nullptr;
    return solids[static_cast<std::size_t>(childIndex)];
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return impl_.ObjectsMayPair(*a, *b);
}

} // namespace physics_detail

bool PhysicsWorld::Impl::PairIgnored(std::uint64_t a, std::uint64_t b) const {
    if (ignoredPairs.empty()) return false;
    auto key = std::minmax(a, b);
    return std::binary_search(ignoredPairs.begin(), ignoredPairs.end(),
                              std::make_pair(key.first, key.second));
}

bool PhysicsWorld::Impl::CollidersMayPair(const ColliderRec* a, const ColliderRec* b) const {
    return !GlobalSettings().LayersIgnored(a->layer, b->layer) && !PairIgnored(a->id, b->id);
}

bool PhysicsWorld::Impl::ObjectsMayPair(const ObjectTag& a, const ObjectTag& b) const {
    if (!kMayPair[static_cast<int>(a.kind)][static_cast<int>(b.kind)]) return false;
    if (a.body && a.body == b.body) return false; // parts of one body
    // A body is filtered as a whole: it pairs when any of its colliders may pair (contacts of the
    // ignored child pairs are then dropped when they are gathered).
    ColliderRec* const* aList = a.collider ? &a.collider : a.body->solids.data();
    std::size_t aCount = a.collider ? 1 : a.body->solids.size();
    ColliderRec* const* bList = b.collider ? &b.collider : b.body->solids.data();
    std::size_t bCount = b.collider ? 1 : b.body->solids.size();
    for (std::size_t i = 0; i < aCount; ++i)
        for (std::size_t j = 0; j < bCount; ++j)
            if (CollidersMayPair(aList[i], bList[j])) return true;
    return false;
}

void PhysicsWorld::Impl::SetPairIgnored(ColliderRec* a, ColliderRec* b, bool ignore) {
    auto [lo, hi] = std::minmax(a->id, b->id);
    auto key = std::make_pair(lo, hi);
    auto at = std::lower_bound(ignoredPairs.begin(), ignoredPairs.end(), key);
    bool present = at != ignoredPairs.end() && *at == key;
    if (ignore == present) return;
    if (ignore)
        ignoredPairs.insert(at, key);
    else
        ignoredPairs.erase(at);
    Refilter(a);
    Refilter(b);
}

void PhysicsWorld::Impl::Refilter(ColliderRec* rec) {
    // Bullet finds pairs only when proxies are made or moved: rebuilding re-runs the filter.
    if (rec->body)
        rec->body->needsBuild = true;
    else
        rec->needsBuild = true;
    structureDirty = true;
}

// --- Records -------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), filter(*this),
      gravity(GlobalSettings().defaultGravity) {
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world.setGravity(ToBt(gravity));
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = &CombineMaterials;
    stack.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    for (BodyRec* b : bodies)
        RemoveFromWorld(b);
    for (ColliderRec* rec : colliders)
        RemoveFromWorld(rec);
    Unlink();
}

void PhysicsWorld::Impl::Unlink() {
    for (ColliderRec* rec : colliders)
        if (rec->collider) Access::Link(*rec->collider) = {};
    for (BodyRec* b : bodies)
        if (b->rb) Access::Link(*b->rb) = {};
}

PhysicsWorld::Impl::ColliderRec* PhysicsWorld::Impl::Resolve(Handle h) const {
    if (h.slot == 0 || h.slot >= colliderSlots.size()) return nullptr;
    if (colliderGenerations[h.slot] != h.generation) return nullptr;
    return colliderSlots[h.slot].get();
}

PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::BodyAt(std::uint32_t slot) const {
    return slot < bodySlots.size() ? bodySlots[slot].get() : nullptr;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    WorldLink& link = Access::Link(c);
    if (link.world) return;
    std::uint32_t slot;
    if (!freeColliderSlots.empty()) {
        slot = freeColliderSlots.back();
        freeColliderSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(colliderSlots.size());
        colliderSlots.emplace_back();
        colliderGenerations.push_back(1);
    }
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->id = c.CreationId();
    rec->handle = {slot, colliderGenerations[slot]};
    rec->liveIndex = colliders.size();
    rec->tag.collider = rec.get();
    colliders.push_back(rec.get());
    colliderSlots[slot] = std::move(rec);
    link.world = &owner;
    link.slot = slot;
    structureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(ColliderRec* rec) {
    if (rec->collider) Access::Link(*rec->collider) = {};
    rec->collider = nullptr;
    PurgePairs(rec);
    // Ignore pairs end with the collider, as does everything else about it.
    std::erase_if(ignoredPairs, [&](const auto& p) { return p.first == rec->id || p.second == rec->id; });
    RemoveFromWorld(rec);
    ColliderRec* last = colliders.back();
    colliders[rec->liveIndex] = last;
    last->liveIndex = rec->liveIndex;
    colliders.pop_back();

    std::uint32_t slot = rec->handle.slot;
    std::unique_ptr<ColliderRec> owned = std::move(colliderSlots[slot]);
    ++colliderGenerations[slot];
    freeColliderSlots.push_back(slot);
    if (BodyRec* b = rec->body) {
        bool solid = std::find(b->solids.begin(), b->solids.end(), rec) != b->solids.end();
        Erase(b->solids, rec);
        Erase(b->triggers, rec);
        b->needsBuild = true;
        // The body's compound still points at this shape until the rebuild.
        if (solid) deadColliders.push_back(std::move(owned));
    }
    structureDirty = true;
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    WorldLink& link = Access::Link(rb);
    if (link.world) return;
    std::uint32_t slot;
    if (!freeBodySlots.empty()) {
        slot = freeBodySlots.back();
        freeBodySlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bodySlots.size());
        bodySlots.emplace_back();
    }
    auto b = std::make_unique<BodyRec>();
    b->rb = &rb;
    b->id = Access::Id(rb);
    b->handle = {slot, 0};
    b->liveIndex = bodies.size();
    b->tag.body = b.get();
    bodies.push_back(b.get());
    bodySlots[slot] = std::move(b);
    link.world = &owner;
    link.slot = slot;
    structureDirty = true;
    ownersDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(BodyRec* b) {
    if (b->rb) {
        Access::Link(*b->rb) = {};
        Access::StoredVelocity(*b->rb) = Vector3(0);
        Access::StoredAngularVelocity(*b->rb) = Vector3(0);
    }
    RemoveFromWorld(b);
    // Its colliders stay (they may be going too); they find their new owner at the next sync.
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRec* rec : *list) {
            RemoveFromWorld(rec);
            rec->body = nullptr;
            rec->needsOwner = true;
            rec->needsBuild = true;
        }
    BodyRec* last = bodies.back();
    bodies[b->liveIndex] = last;
    last->liveIndex = b->liveIndex;
    bodies.pop_back();
    std::uint32_t slot = b->handle.slot;
    b->body.reset();
    bodySlots[slot].reset();
    freeBodySlots.push_back(slot);
    structureDirty = true;
    ownersDirty = true;
}

void PhysicsWorld::Impl::PurgePairs(const ColliderRec* rec) {
    std::erase_if(prevPairs, [&](const Pair& p) { return p.lo == rec->handle || p.hi == rec->handle; });
}

// --- Sync ----------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Poll() {
    // Memory bound (record, component, object, placement per collider): fetch a few ahead.
    for (std::size_t i = 0; i < colliders.size();) {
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
    if (DimsOf(rec->params, c.transform.LossyScale()) != rec->dims)
        rec->needsBuild = true;
    else if (!rec->needsBuild)
        MoveStatic(rec);
}

void PhysicsWorld::Impl::PollBody(BodyRec* b) {
    Rigidbody& rb = *b->rb;
    if (rb.isKinematic != b->isKinematic || std::max(rb.mass, 1e-7f) != b->mass ||
        rb.sleepThreshold != b->sleepThreshold) {
        b->needsBuild = true;
        structureDirty = true;
        return;
    }
    if (rb.drag != b->drag || rb.angularDrag != b->angularDrag) ApplyDamping(b);
    if (rb.useGravity != b->useGravity) ApplyGravity(b);
    std::uint64_t v = rb.transform.Version();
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

PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::FindOwner(const ColliderRec* rec) {
    for (const Transform* t = &rec->collider->transform; t; t = t->Parent())
        if (Rigidbody* rb = t->gameObject.TryGetComponent<Rigidbody>()) {
            const WorldLink& link = Access::Link(*rb);
            if (link.world == &owner) return BodyAt(link.slot);
        }
    return nullptr;
}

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

void PhysicsWorld::Impl::Classify(ColliderRec* rec) {
    BodyRec* b = rec->body;
    bool inTriggers = std::find(b->triggers.begin(), b->triggers.end(), rec) != b->triggers.end();
    if (inTriggers == rec->isTrigger) return;
    Erase(b->solids, rec);
    Erase(b->triggers, rec);
    InsertById(rec->isTrigger ? b->triggers : b->solids, rec);
}

void PhysicsWorld::Impl::ApplyStructure() {
    for (int round = 0; structureDirty && round < 4; ++round) {
        structureDirty = false;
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

std::uint64_t PhysicsWorld::Impl::RelativeVersion(const ColliderRec* rec, const BodyRec* b) const {
    // Versions add up along the parent chain, so the difference changes only with the part in between.
    return rec->collider->transform.Version() - b->rb->transform.Version();
}

// --- Building Bullet objects ---------------------------------------------------------------------

void PhysicsWorld::Impl::RemoveFromWorld(ColliderRec* rec) {
    if (rec->object && rec->objectInWorld) world.removeCollisionObject(rec->object.get());
    rec->objectInWorld = false;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec* b) {
    if (b->body && b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
    for (ColliderRec* rec : b->triggers)
        RemoveFromWorld(rec);
}

void PhysicsWorld::Impl::BuildStatic(ColliderRec* rec) {
    RemoveFromWorld(rec);
    rec->needsBuild = false;
    Collider& c = *rec->collider;
    ReadCollider(rec);
    Vector3 center = c.transform.TransformPoint(rec->params.center);
    Quaternion rotation = c.transform.Rotation();
    rec->shape = PlaceShape(rec->dims, center, rotation);
    rec->object.reset(); // before the shape it points at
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

    for (ColliderRec* rec : std::vector<ColliderRec*>(b->solids.begin(), b->solids.end())) {
        ReadCollider(rec);
        Classify(rec);
    }
    for (ColliderRec* rec : std::vector<ColliderRec*>(b->triggers.begin(), b->triggers.end())) {
        ReadCollider(rec);
        Classify(rec);
    }
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRec* rec : *list) {
            Collider& c = *rec->collider;
            Vector3 center = c.transform.TransformPoint(rec->params.center);
            rec->fromObject = objectInverse * ToBt(center, c.transform.Rotation());
            rec->object.reset();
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
        ColliderRec* rec = b->solids[0];
        shape = rec->btShape.get();
        b->bodyFromObject = rec->fromObject;
        shape->calculateLocalInertia(b->mass, inertia);
    } else {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(n));
        std::vector<btScalar> masses(n);
        float volume = 0;
        for (ColliderRec* rec : b->solids)
            volume += Volume(rec->dims);
        for (std::size_t i = 0; i < n; ++i) {
            compound->addChildShape(b->solids[i]->fromObject, b->solids[i]->btShape.get());
            masses[i] = b->mass * Volume(b->solids[i]->dims) / volume;
        }
        btTransform principal;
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
    ApplyGravity(b);
    if (!b->isKinematic) {
        body.setLinearVelocity(linear);
        body.setAngularVelocity(angular);
        body.setInterpolationLinearVelocity(linear);
        body.setInterpolationAngularVelocity(angular);
        body.applyCentralForce(force);
        body.applyTorque(torque);
        if (wasAsleep && linear.isZero() && angular.isZero()) body.setActivationState(ISLAND_SLEEPING);
    }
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
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.activate(true);
}

// --- The step ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float dt) {
    if (dt != stepSeconds) {
        stepSeconds = dt;
        for (BodyRec* b : bodies)
            ApplyDamping(b);
    }
    Poll();
    ApplyStructure();
    for (BodyRec* b : bodies) {
        b->velocityEarlier = b->velocityBefore;
        if (!b->isKinematic) b->velocityBefore = ToVec(b->body->getLinearVelocity());
    }
    world.stepSimulation(dt, 0, dt);
    for (BodyRec* b : bodies)
        if (b->isKinematic) b->velocityBefore = ToVec(b->body->getLinearVelocity());
    WriteBack();
    GatherPairs();
    Diff();
    Deliver();
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyRec* b : bodies) {
        if (b->isKinematic) continue;
        btRigidBody& body = *b->body;
        bool active = body.isActive();
        // One more write when it falls asleep: its last step still moved it a little.
        if (!active && b->asleepWritten) continue;
        b->asleepWritten = !active;
        btTransform pose = body.getWorldTransform() * b->objectFromBody;
        b->rb->transform.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        b->version = b->rb->transform.Version();
        PlaceAttachments(b);
    }
}

// --- Contacts and delivery -----------------------------------------------------------------------

void PhysicsWorld::Impl::GatherPairs() {
    entries.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const ObjectTag* ta = TagOf(m->getBody0());
        const ObjectTag* tb = TagOf(m->getBody1());
        if (!ta || !tb) continue;
        const bool trigger = IsTriggerKind(ta->kind) || IsTriggerKind(tb->kind);
        const PairKind kind = trigger ? PairKind::Trigger : PairKind::Contact;
        const std::size_t firstOfManifold = entries.size();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Points linger up to the breaking distance. A pair begins when one overlaps and holds while
            // one stays within kKeepDistance: a rolling ball's points hover around 0.
            const float distance = pt.getDistance();
            if (distance > kKeepDistance) continue;
            ColliderRec* ca = ColliderOf(*ta, pt.m_index0);
            ColliderRec* cb = ColliderOf(*tb, pt.m_index1);
            if (!ca || !cb || !ca->collider || !cb->collider) continue;
            const bool aLo = ca->id < cb->id;
            const PairKey key{kind, aLo ? ca->id : cb->id, aLo ? cb->id : ca->id};
            auto same = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(firstOfManifold),
                                     entries.end(), [&](const Entry& e) { return e.key == key; });
            if (same != entries.end()) {
                same->firm |= distance <= 0;
                continue;
            }
            if (!CollidersMayPair(ca, cb)) continue;
            entries.push_back({key, aLo ? ca : cb, aLo ? cb : ca, m,
                               static_cast<std::uint32_t>(entries.size()), aLo, distance <= 0});
        }
        // A trigger's old points would otherwise hold its overlap for several more steps.
        if (trigger) m->clearManifold();
    }
    // Not stable_sort: it allocates on every call. The sequence keeps the manifolds' order instead.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });
    pairs.clear();
    contactPairCount = triggerPairCount = 0;
    for (std::uint32_t i = 0; i < entries.size();) {
        std::uint32_t end = i;
        bool firm = false;
        for (; end < entries.size() && entries[end].key == entries[i].key; ++end)
            firm |= entries[end].firm;
        // Near but not overlapping only holds a pair that was already touching.
        if (firm || std::binary_search(prevPairs.begin(), prevPairs.end(), entries[i].key,
                                       [](const auto& a, const auto& b) { return KeyOf(a) < KeyOf(b); })) {
            pairs.push_back({entries[i].key, entries[i].lo->handle, entries[i].hi->handle, i, end - i});
            ++(entries[i].key.kind == PairKind::Contact ? contactPairCount : triggerPairCount);
        }
        i = end;
    }
}

void PhysicsWorld::Impl::Diff() {
    events.clear();
    eventPoints.clear();
    auto before = [](const ColliderRec* rec) { return rec->body ? rec->body->velocityBefore : Vector3(0); };
    auto earlier = [](const ColliderRec* rec) { return rec->body ? rec->body->velocityEarlier : Vector3(0); };
    auto begin = [&](const Pair& p) {
        Event e{p.key.kind, true, p.lo, p.hi};
        const Entry& first = entries[p.firstEntry];
        // Bullet's contacts act a little before the shapes meet, and may already have slowed them in
        // the step before: the impact speed is the faster of the last two steps.
        Vector3 now = before(first.hi) - before(first.lo);
        Vector3 then = earlier(first.hi) - earlier(first.lo);
        e.relativeVelocity = SqrLength(then) > SqrLength(now) ? then : now;
        if (p.key.kind == PairKind::Contact) {
            // The points now: the manifolds may be gone by the time a callback runs.
            e.firstPoint = static_cast<std::uint32_t>(eventPoints.size());
            const btPersistentManifold* last = nullptr;
            for (std::uint32_t k = p.firstEntry; k < p.firstEntry + p.entryCount; ++k) {
                const Entry& en = entries[k];
                if (en.manifold == last) continue;
                last = en.manifold;
                const ObjectTag* ta = TagOf(en.manifold->getBody0());
                const ObjectTag* tb = TagOf(en.manifold->getBody1());
                for (int j = 0; j < en.manifold->getNumContacts(); ++j) {
                    const btManifoldPoint& pt = en.manifold->getContactPoint(j);
                    if (pt.getDistance() > 0) continue;
                    ColliderRec* ca = ColliderOf(*ta, pt.m_index0);
                    ColliderRec* cb = ColliderOf(*tb, pt.m_index1);
                    ColliderRec* lo = en.loIsBody0 ? ca : cb;
                    ColliderRec* hi = en.loIsBody0 ? cb : ca;
                    if (lo != en.lo || hi != en.hi) continue;
                    // Bullet's normal points from body1 to body0.
                    Vector3 n = ToVec(pt.m_normalWorldOnB);
                    eventPoints.push_back(
                        {ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                         en.loIsBody0 ? n : -n, pt.getDistance()});
                }
            }
            e.pointCount = static_cast<std::uint32_t>(eventPoints.size()) - e.firstPoint;
        }
        events.push_back(e);
    };
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < prevPairs.size()) {
        if (j == prevPairs.size() || (i < pairs.size() && pairs[i].key < prevPairs[j].key)) {
            begin(pairs[i++]);
        } else if (i == pairs.size() || prevPairs[j].key < pairs[i].key) {
            const Pair& p = prevPairs[j++];
            Event e{p.key.kind, false, p.lo, p.hi};
            ColliderRec* lo = Resolve(p.lo);
            ColliderRec* hi = Resolve(p.hi);
            if (lo && hi) e.relativeVelocity = before(hi) - before(lo);
            events.push_back(e);
        } else {
            ++i;
            ++j;
        }
    }
    prevPairs.swap(pairs);
    // Exits before enters, triggers before collisions; pair order within each.
    for (std::uint32_t k = 0; k < events.size(); ++k)
        events[k].seq = k;
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.begin != b.begin) return !a.begin;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.seq < b.seq;
    });
}

void PhysicsWorld::Impl::Deliver() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
}

void PhysicsWorld::Impl::DeliverSide(const Event& e, bool toLo) {
    const Handle selfHandle = toLo ? e.lo : e.hi;
    const Handle otherHandle = toLo ? e.hi : e.lo;
    ColliderRec* self = Resolve(selfHandle);
    ColliderRec* other = Resolve(otherHandle);
    if (!Valid(self) || !Valid(other)) return;
    // Components stay in memory until the end of the frame; records may go with any callback.
    Collider* selfCollider = self->collider;
    Collider* otherCollider = other->collider;
    GameObject* targets[2] = {&selfCollider->gameObject, nullptr};
    if (self->body && &self->body->rb->gameObject != targets[0]) targets[1] = &self->body->rb->gameObject;

    const bool contact = e.kind == PairKind::Contact;
    if (contact) {
        scratch.collider = otherCollider;
        scratch.gameObject = &otherCollider->gameObject;
        scratch.transform = &otherCollider->transform;
        scratch.rigidbody = other->body ? other->body->rb : nullptr;
        scratch.relativeVelocity = toLo ? e.relativeVelocity : -e.relativeVelocity;
        scratch.contacts.clear();
        for (std::uint32_t k = e.firstPoint; k < e.firstPoint + e.pointCount; ++k) {
            const EventPoint& p = eventPoints[k];
            scratch.contacts.push_back(
                {p.point, toLo ? p.normal : -p.normal, p.separation, selfCollider, otherCollider});
        }
    }
    const char* name = contact ? (e.begin ? "OnCollisionEnter" : "OnCollisionExit")
                               : (e.begin ? "OnTriggerEnter" : "OnTriggerExit");
    for (GameObject* g : targets) {
        if (!g || g->IsDestroyed() || !g->ActiveInHierarchy()) continue;
        const std::size_t count = g->Components().size();
        for (std::size_t k = 0; k < count; ++k) {
            // A callback may have taken either collider out: the pair then ends here, silently.
            if (!Valid(Resolve(selfHandle)) || !Valid(Resolve(otherHandle))) return;
            Component* c = g->Components()[k].get();
            if (!c->IsAlive()) continue;
            Engine::Contain(c, name, [&] {
                if (contact) {
                    if (e.begin)
                        c->OnCollisionEnter(scratch);
                    else
                        c->OnCollisionExit(scratch);
                } else {
                    if (e.begin)
                        c->OnTriggerEnter(*otherCollider);
                    else
                        c->OnTriggerExit(*otherCollider);
                }
            });
        }
    }
}

// --- The public face -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    if (Of(engine)) throw std::logic_error("this engine has a physics world already");
    impl_ = std::make_unique<Impl>(*this);
    engine_.State<WorldOfEngine>().world = this;
    engine_.AddSystem(this);
    // What is already active joins now, in hierarchy order.
    engine_.ForEachObject(
        [&](GameObject& g) {
            for (const auto& c : g.Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* collider = dynamic_cast<Collider*>(c.get()))
                    Register(*collider);
                else if (auto* body = dynamic_cast<Rigidbody*>(c.get()))
                    Register(*body);
            }
        },
        false);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    if (engine_.State<WorldOfEngine>().world == this) engine_.State<WorldOfEngine>().world = nullptr;
    impl_.reset();
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    return const_cast<Engine&>(engine).State<WorldOfEngine>().world;
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    return Of(Engine::Current());
}

Vector3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet only updates awake bodies: do all of them.
    for (BodyRec* b : impl_->bodies)
        impl_->ApplyGravity(b);
}

int PhysicsWorld::SolverIterations() const {
    return impl_->world.getSolverInfo().m_numIterations;
}
void PhysicsWorld::SetSolverIterations(int iterations) {
    impl_->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

void PhysicsWorld::OnPhysicsStep(float stepSeconds) {
    impl_->Step(stepSeconds);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Poll();
    impl_->ApplyStructure();
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::BodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::ContactPairCount() const {
    return impl_->contactPairCount;
}
int PhysicsWorld::TriggerPairCount() const {
    return impl_->triggerPairCount;
}
btDiscreteDynamicsWorld& PhysicsWorld::NativeWorld() {
    impl_->ApplyStructure();
    return impl_->world;
}

void PhysicsWorld::Register(Collider& collider) {
    impl_->AddCollider(collider);
}
void PhysicsWorld::Register(Rigidbody& body) {
    impl_->AddBody(body);
}

void PhysicsWorld::Unregister(Collider& collider) {
    WorldLink& link = Access::Link(collider);
    if (link.world != this) return;
    if (ColliderRec* rec = impl_->colliderSlots[link.slot].get()) impl_->RemoveCollider(rec);
    link = {};
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    WorldLink& link = Access::Link(body);
    if (link.world != this) return;
    if (BodyRec* b = impl_->BodyAt(link.slot)) impl_->RemoveBody(b);
    link = {};
}

} // namespace engine

// PhysicsWorld: the records of colliders and bodies, the step, and the public face. The sync before each
// step and the Bullet objects live in physics_bodies.cpp, the contact and trigger events after it in
// physics_contacts.cpp, the queries in physics_queries.cpp.
//
// Sections: settings and registry; filtering and materials; records; the step; the public face.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/bullet_heap.h"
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

// Which mode wins when two materials disagree. This order is not the order of the enum's
// registered numbers: Minimum ranks below Multiply here.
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

// The higher ranked mode is applied to both values. 0.4 with Average against 0.8 with Multiply
// gives 0.32, and the order of the sides makes no difference.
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

// Null when there is no record, when the collider has already left it, or when no material is
// assigned.
const PhysicMaterial* MaterialOf(const ColliderRec* rec) {
    return rec && rec->collider ? rec->collider->material.Get() : nullptr;
}

// Runs inside Bullet's narrow phase for contact points of objects with a material: it only reads.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const ObjectTag* t0 = TagOf(w0->getCollisionObject());
    const ObjectTag* t1 = TagOf(w1->getCollisionObject());
    if (!t0 || !t1) return false;
    // Stands in for the side without a material, so its default values and combine modes take part
    // in the mix like any other.
    static const PhysicMaterial defaults("Default");
    const PhysicMaterial* m0 = MaterialOf(ColliderOf(*t0, index0));
    const PhysicMaterial* m1 = MaterialOf(ColliderOf(*t1, index1));
    const PhysicMaterial& a = m0 ? *m0 : defaults;
    const PhysicMaterial& b = m1 ? *m1 : defaults;
    // Bullet keeps one friction value per contact point, and the dynamic values fill it.
    cp.m_combinedFriction =
        Combine(a.dynamicFriction, b.dynamicFriction, a.frictionCombine, b.frictionCombine);
    // Bounciness has its own combine mode, so one contact may average its friction while it takes
    // the maximum bounce.
    cp.m_combinedRestitution = Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
    return false;
}

} // namespace


// --- Filtering -----------------------------------------------------------------------------------

namespace physics_detail {

// Finds the record behind one side of a contact. A tag with its own collider, or a body with one
// solid, needs no index; Bullet gives a useful child index only for compounds. There it equals the
// position in solids, because BuildBody adds the children in that order. An index outside the list
// gives null.
ColliderRec* ColliderOf(const ObjectTag& tag, int childIndex) {
    if (tag.collider) return tag.collider;
    if (!tag.body) return nullptr;
    const auto& solids = tag.body->solids;
    if (solids.size() == 1) return solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) return nullptr;
    return solids[static_cast<std::size_t>(childIndex)];
}

// Called by Bullet when the bounds of two objects start to overlap. An object without a tag pairs
// with nothing.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return impl_.ObjectsMayPair(*a, *b);
}

} // namespace physics_detail

// Looks the pair up with the smaller id first, so (7, 3) and (3, 7) both search for (3, 7). The
// list must stay sorted for this, which SetPairIgnored sees to.
bool PhysicsWorld::Impl::PairIgnored(std::uint64_t a, std::uint64_t b) const {
    if (ignoredPairs.empty()) return false;
    auto key = std::minmax(a, b);
    return std::binary_search(ignoredPairs.begin(), ignoredPairs.end(),
                              std::make_pair(key.first, key.second));
}

// Asked twice: by the broadphase filter for whole objects, and by GatherPairs for the two
// colliders that really touch. It uses the layers as last recorded, so a layer change takes effect
// through a rebuild.
bool PhysicsWorld::Impl::CollidersMayPair(const ColliderRec* a, const ColliderRec* b) const {
    return !GlobalSettings().LayersIgnored(a->layer, b->layer) && !PairIgnored(a->id, b->id);
}

bool PhysicsWorld::Impl::ObjectsMayPair(const ObjectTag& a, const ObjectTag& b) const {
    if (!kMayPair[static_cast<int>(a.kind)][static_cast<int>(b.kind)]) return false;
    // Covers a body's own triggers too, since their tags name the body. The null check keeps two
    // objects without a body from counting as parts of one.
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
    // A body without solid colliders ends here as well: its list is empty, so it pairs with
    // nothing.
    return false;
}

void PhysicsWorld::Impl::SetPairIgnored(ColliderRec* a, ColliderRec* b, bool ignore) {
    // Stored with the smaller id first, the form PairIgnored searches for.
    auto [lo, hi] = std::minmax(a->id, b->id);
    auto key = std::make_pair(lo, hi);
    auto at = std::lower_bound(ignoredPairs.begin(), ignoredPairs.end(), key);
    bool present = at != ignoredPairs.end() && *at == key;
    // Asking for the state that already holds must not cost two rebuilds.
    if (ignore == present) return;
    if (ignore)
        ignoredPairs.insert(at, key);
    else
        ignoredPairs.erase(at);
    // The broadphase has already decided about this pair, so both sides have to be made anew for
    // the change to be seen.
    Refilter(a);
    Refilter(b);
}

void PhysicsWorld::Impl::Refilter(ColliderRec* rec) {
    // Bullet finds pairs only when proxies are made or moved: rebuilding re-runs the filter.
    if (rec->body)
        rec->body->needsBuild = true;
    else
        rec->needsBuild = true;
    // Only marks the work. ApplyStructure does it at the next step, query or sync, so several
    // changes in a row cost one rebuild.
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
    world.getPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = &CombineMaterials;
    stack.reserve(256);
}

// Takes everything out of Bullet's world while the objects still exist. Triggers leave with their
// bodies, and the second loop skips them because they are already marked as out.
PhysicsWorld::Impl::~Impl() {
    for (BodyRec* b : bodies)
        RemoveFromWorld(b);
    for (ColliderRec* rec : colliders)
        RemoveFromWorld(rec);
    Unlink();
}

void PhysicsWorld::Impl::Unlink() {
    // Every record, the parked ones too.
    for (const auto& rec : colliderSlots)
        if (rec && rec->collider) Access::Link(*rec->collider) = {};
    for (const auto& b : bodySlots)
        if (b && b->rb) Access::Link(*b->rb) = {};
}

// Turns a handle into a live record. Removal raises the slot's generation, so handle {3, 1} gives
// null once that collider has gone, even if a newer one now sits in slot 3 as {3, 2}. Slot 0 never
// resolves.
PhysicsWorld::Impl::ColliderRec* PhysicsWorld::Impl::Resolve(Handle h) const {
    if (h.slot == 0 || h.slot >= colliderSlots.size()) return nullptr;
    if (colliderGenerations[h.slot] != h.generation) return nullptr;
    return colliderSlots[h.slot].get();
}

// Checks no generation, unlike Resolve, so the slot has to come from a link that is still current.
PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::BodyAt(std::uint32_t slot) const {
    return slot < bodySlots.size() ? bodySlots[slot].get() : nullptr;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    WorldLink& link = Access::Link(c);
    if (link.world == &owner) {
        if (ColliderRec* rec = colliderSlots[link.slot].get(); rec && rec->parked) UnparkCollider(rec);
        return;
    }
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
    if (!rec->parked) {
        ColliderRec* last = colliders.back();
        colliders[rec->liveIndex] = last;
        last->liveIndex = rec->liveIndex;
        colliders.pop_back();
    }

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
    if (link.world == &owner) {
        if (BodyRec* b = BodyAt(link.slot); b && b->parked) UnparkBody(b);
        return;
    }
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
    if (!b->parked) {
        BodyRec* last = bodies.back();
        bodies[b->liveIndex] = last;
        last->liveIndex = b->liveIndex;
        bodies.pop_back();
    }
    std::uint32_t slot = b->handle.slot;
    b->body.reset();
    bodySlots[slot].reset();
    freeBodySlots.push_back(slot);
    structureDirty = true;
    ownersDirty = true;
}

// A parked record keeps its slot, its Bullet objects and its ignored pairs; it leaves the live list (so
// the sync and the step skip it) and Bullet's world (so contacts and queries do). Its pairs end silently,
// as when it was removed.
void PhysicsWorld::Impl::ParkCollider(ColliderRec* rec) {
    if (rec->parked) return;
    // Put to rest before its first step (a pool made ahead): built first, so that waking it builds nothing.
    if (rec->needsOwner) ApplyStructure();
    PurgePairs(rec);
    RemoveFromWorld(rec);
    ColliderRec* last = colliders.back();
    colliders[rec->liveIndex] = last;
    last->liveIndex = rec->liveIndex;
    colliders.pop_back();
    rec->parked = true;
    // A body usually goes to rest with its colliders; one that stays drops this member at the next sync.
    if (rec->body && !rec->body->parked) {
        membersParked = true;
        structureDirty = true;
    }
}

void PhysicsWorld::Impl::UnparkCollider(ColliderRec* rec) {
    rec->parked = false;
    rec->liveIndex = colliders.size();
    colliders.push_back(rec);
    if (BodyRec* b = rec->body) {
        // Still a member of the compound its body kept, unless it moved on that body meanwhile.
        if (RelativeVersion(rec, b) != rec->version) {
            rec->needsOwner = true;
            b->needsBuild = true;
            structureDirty = true;
        } else if (rec->isTrigger && rec->object && b->inWorld && !rec->objectInWorld) {
            world.addCollisionObject(rec->object.get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
            rec->objectInWorld = true;
            PlaceAttachments(b);
        }
        return;
    }
    rec->needsOwner = true;
    rec->needsBuild = true;
    structureDirty = true;
}

void PhysicsWorld::Impl::ParkBody(BodyRec* b) {
    if (b->parked) return;
    if (b->needsBuild) ApplyStructure();
    RemoveFromWorld(b);
    BodyRec* last = bodies.back();
    bodies[b->liveIndex] = last;
    last->liveIndex = b->liveIndex;
    bodies.pop_back();
    b->parked = true;
    // It comes back at rest, as a new body would.
    if (b->body) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->clearForces();
    }
    Access::StoredVelocity(*b->rb) = Vector3(0);
    Access::StoredAngularVelocity(*b->rb) = Vector3(0);
}

void PhysicsWorld::Impl::UnparkBody(BodyRec* b) {
    b->parked = false;
    b->liveIndex = bodies.size();
    bodies.push_back(b);
    b->velocityBefore = b->velocityEarlier = Vector3(0);
    // Its colliders usually wake right after it; any still resting at the next sync are dropped then.
    for (auto* list : {&b->solids, &b->triggers})
        for (const ColliderRec* rec : *list)
            if (rec->parked) membersParked = structureDirty = true;
    if (b->needsBuild || !b->body) {
        structureDirty = true;
        return;
    }
    btRigidBody& body = *b->body;
    // Velocity set while it rested is kept.
    const btVector3 linear = body.getLinearVelocity(), angular = body.getAngularVelocity();
    const btTransform pose = ObjectPose(b) * b->bodyFromObject;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->inWorld = true;
    if (body.getActivationState() != DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    ApplyGravity(b);
    ApplyDamping(b);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(angular);
    for (ColliderRec* rec : b->triggers)
        if (rec->object && !rec->parked) {
            world.addCollisionObject(rec->object.get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
            rec->objectInWorld = true;
        }
    PlaceAttachments(b);
    b->version = b->rb->transform.Version();
    b->asleepWritten = false;
}

void PhysicsWorld::Impl::DropParkedMembers() {
    if (!membersParked) return;
    membersParked = false;
    for (BodyRec* b : bodies)
        for (auto* list : {&b->solids, &b->triggers})
            for (std::size_t i = 0; i < list->size();) {
                ColliderRec* rec = (*list)[i];
                if (!rec->parked) {
                    ++i;
                    continue;
                }
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                RemoveFromWorld(rec);
                rec->body = nullptr;
                rec->needsOwner = true;
                rec->needsBuild = true;
                b->needsBuild = true;
            }
}

// Erasing keeps the remaining pairs in order, which the merge in Diff and the search in
// GatherPairs need.
void PhysicsWorld::Impl::PurgePairs(const ColliderRec* rec) {
    std::erase_if(prevPairs, [&](const Pair& p) { return p.lo == rec->handle || p.hi == rec->handle; });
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
    BalanceFixedTree();
    for (BodyRec* b : bodies)
        if (b->isKinematic) b->velocityBefore = ToVec(b->body->getLinearVelocity());
    WriteBack();
    GatherPairs();
    Diff();
    Deliver();
}

void PhysicsWorld::Impl::BalanceFixedTree() {
    // Objects that stop moving join the broadphase's second tree one by one, in creation order: a field of
    // 1,000 trigger volumes ends up 59 levels deep and every mover's look-up walks most of it. Rebuilt
    // top-down (depth 12, 0.2 ms for 1,000) once a quarter of it is new; single arrivals stay cheap.
    btDbvt& fixed = broadphase.m_sets[1];
    fixedLeavesBalanced = std::min(fixedLeavesBalanced, fixed.m_leaves);
    if (fixed.m_leaves < 64 || fixed.m_leaves < fixedLeavesBalanced + fixedLeavesBalanced / 4) return;
    fixed.optimizeTopDown(8);
    fixedLeavesBalanced = fixed.m_leaves;
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyRec* b : bodies) {
        // For kinematic bodies the transform is the source and Bullet follows, so nothing is
        // written back.
        if (b->isKinematic) continue;
        btRigidBody& body = *b->body;
        bool active = body.isActive();
        // One more write when it falls asleep: its last step still moved it a little.
        if (!active && b->asleepWritten) continue;
        b->asleepWritten = !active;
        // From the centre of mass back to the object's own origin.
        btTransform pose = body.getWorldTransform() * b->objectFromBody;
        b->rb->transform.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        // Otherwise the next poll would take this write for a teleport and wake the body.
        b->version = b->rb->transform.Version();
        PlaceAttachments(b);
    }
}

// --- The public face -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    if (Of(engine)) throw std::logic_error("this engine has a physics world already");
    InstallBulletHeap(); // before Bullet's first block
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
    // Without a current engine there is no world either, so callers have to handle null.
    if (!Engine::HasCurrent()) return nullptr;
    return Of(Engine::Current());
}

Vector3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    // Kept here as well, because ApplyGravity reads it whenever a body is built.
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
    // At least one iteration, whatever the caller asks for.
    impl_->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

void PhysicsWorld::OnPhysicsStep(float stepSeconds) {
    impl_->Step(stepSeconds);
}

void PhysicsWorld::SyncTransforms() {
    // The first half of Step without the simulation: nothing advances and no events are sent.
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
std::uint64_t PhysicsWorld::BulletSystemAllocations() {
    return BulletHeapSystemAllocations();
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
    // Ignores a collider that was never registered or that belongs to another world, so
    // unregistering twice does nothing.
    if (link.world != this) return;
    if (ColliderRec* rec = impl_->colliderSlots[link.slot].get()) impl_->RemoveCollider(rec);
    link = {};
}

void PhysicsWorld::Park(Collider& collider) {
    WorldLink& link = Access::Link(collider);
    if (link.world != this) return;
    if (ColliderRec* rec = impl_->colliderSlots[link.slot].get()) impl_->ParkCollider(rec);
}

void PhysicsWorld::Park(Rigidbody& body) {
    WorldLink& link = Access::Link(body);
    if (link.world != this) return;
    if (BodyRec* b = impl_->BodyAt(link.slot)) impl_->ParkBody(b);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    WorldLink& link = Access::Link(body);
    // The same rule as for colliders; Poll may already have removed the body and cleared its link.
    if (link.world != this) return;
    if (BodyRec* b = impl_->BodyAt(link.slot)) impl_->RemoveBody(b);
    link = {};
}

} // namespace engine
#pragma once
// The Bullet side of PhysicsWorld, shared by the module's sources (internal: includes Bullet).
//
// Contents: handles and records for colliders and bodies; the world (records, Bullet objects, sync,
// step, contact gathering, queries). Each collider has a record; a static one owns a Bullet collision
// object, a solid one on a body is a child of that body's shape, a trigger on a body owns a collision
// object that follows the body. A Bullet object's user pointer is an ObjectTag naming its records.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/geometry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine::physics_detail {

struct Access {
    static WorldLink& Link(Collider& c) { return c.link_; }
    static WorldLink& Link(Rigidbody& r) { return r.link_; }
    static const WorldLink& Link(const Rigidbody& r) { return r.link_; }
    static std::uint64_t Id(const Rigidbody& r) { return r.creationId_; }
    static Vector3& StoredVelocity(Rigidbody& r) { return r.velocity_; }
    static Vector3& StoredAngularVelocity(Rigidbody& r) { return r.angularVelocity_; }
};

/// A new creation id; colliders and bodies share the sequence.
std::uint64_t NextCreationId();

/// Process-wide settings: the layer matrix, layer names, query defaults.
/// Layer names, the collision matrix and the defaults, per engine.
struct Settings {
    Settings();
    std::array<std::uint32_t, 32> ignoredLayers{}; ///< bit b of row a: layers a and b do not collide
    std::array<std::string, 32> layerNames;
    bool queriesHitTriggers = true;
    Vector3 defaultGravity{0, -9.81f, 0};
    bool LayersIgnored(int a, int b) const { return (ignoredLayers[a & 31] >> (b & 31)) & 1u; }
};
Settings& GlobalSettings();

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion ToQuat(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

enum class ObjectKind : std::uint8_t { Static, StaticTrigger, Dynamic, Kinematic, BodyTrigger };

struct ColliderRec;
struct BodyRec;

/// What a Bullet object is: a static or trigger collider (collider set) or a body (its solid colliders).
struct ObjectTag {
    ObjectKind kind = ObjectKind::Static;
    ColliderRec* collider = nullptr;
    BodyRec* body = nullptr; ///< the body it belongs to, for bodies and their triggers
};

/// Slot and generation; survives the record only as a stale value that resolves to nothing.
struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

struct ColliderRec {
    // What every step's poll reads, together at the front.
    Collider* collider = nullptr; ///< nullptr once it left the world
    BodyRec* body = nullptr;
    /// Transform version when placed: absolute for statics, relative to the body's for members.
    std::uint64_t version = 0;
    ShapeParams params; ///< as last applied, like the next three
    bool isTrigger = false;
    int layer = 0;
    ObjectId material; ///< its values are read when contacts are made

    std::uint64_t id = 0;
    Handle handle;
    std::size_t liveIndex = 0;
    ShapeDims dims;
    /// World geometry for the queries; for a body's solid colliders, as of shapeStamp (see ShapeOf).
    WorldShape shape;
    std::uint32_t shapeStamp = 0;
    btTransform fromObject = btTransform::getIdentity(); ///< members: pose in the body object's frame
    btTransform fromBody = btTransform::getIdentity();   ///< members: pose in the Bullet body's frame
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object; ///< statics and triggers
    bool objectInWorld = false;
    ObjectTag tag;
    bool needsOwner = true;
    bool needsBuild = true;
    /// Its object is inactive: out of the live list, its Bullet parts kept for when it comes back.
    bool parked = false;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    std::uint64_t id = 0;
    Handle handle;
    std::size_t liveIndex = 0;
    std::vector<ColliderRec*> solids;   ///< by creation id, in the order of the compound's children
    std::vector<ColliderRec*> triggers; ///< by creation id
    std::unique_ptr<btCollisionShape>
        ownShape;                      ///< compound or empty shape; a single solid's shape is its own
    std::unique_ptr<btRigidBody> body; ///< destroyed before ownShape
    btTransform bodyFromObject = btTransform::getIdentity(); ///< centre of mass and principal axes
    btTransform objectFromBody = btTransform::getIdentity();
    // As last applied.
    float mass = 1, drag = 0, angularDrag = 0, sleepThreshold = 0;
    bool useGravity = true, isKinematic = false;
    Vector3 lossyScale{1, 1, 1};
    std::uint64_t version = 0;
    /// Velocity before this step and before the one before, for the contacts that begin.
    Vector3 velocityBefore{0, 0, 0}, velocityEarlier{0, 0, 0};
    bool asleepWritten = false;
    std::uint32_t poseStamp = 1; ///< bumped whenever the body moves
    ObjectTag tag;
    bool needsBuild = true;
    bool inWorld = false;
    /// Its object is inactive: out of Bullet's world and the live list, its Bullet body kept.
    bool parked = false;
};

enum class PairKind : std::uint8_t { Trigger = 0, Contact = 1 };

struct PairKey {
    PairKind kind;
    std::uint64_t lo, hi; ///< creation ids, lower first
    auto operator<=>(const PairKey&) const = default;
};

/// Bullet's step refreshes the bounding box of every awake object. Statics, triggers and kinematic bodies
/// move only where the sync moves them (MoveStatic, PlaceAttachments, Drive, Teleport), which refreshes
/// theirs there and then; the step keeps the awake bodies that Bullet itself moves.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isKinematicObject()) updateSingleAabb(body);
        }
    }
    /// Bullet's own empties the list of predictive contacts with clear(), which frees it, so every step
    /// with a fast body took a new one; resize(0) keeps it.
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
        m_predictiveManifolds.resize(0);
        if (m_nonStaticRigidBodies.size() > 0)
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
    }
};

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    PhysicsWorld::Impl& impl_;
};

inline ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<ObjectTag*>(o->getUserPointer());
}

/// The collider of a Bullet object that a contact point names (childIndex is the compound child).
ColliderRec* ColliderOf(const ObjectTag& tag, int childIndex);

inline WorldShape PlaceAt(const ShapeDims& dims, const btTransform& pose) {
    return PlaceShape(dims, ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
}

template <class T> inline void InsertById(std::vector<T*>& list, T* item) {
    auto at = std::lower_bound(list.begin(), list.end(), item, [](T* a, T* b) { return a->id < b->id; });
    list.insert(at, item);
}

template <class T> inline void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    using ColliderRec = physics_detail::ColliderRec;
    using BodyRec = physics_detail::BodyRec;
    using Handle = physics_detail::Handle;

    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    // Bullet's default sends spheres against boxes through its general convex test; the sphere-box test
    // gives the same rounded box exactly and halves a step of balls resting on crates.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld world;
    physics_detail::PairFilter filter;
    Vector3 gravity;
    float stepSeconds = 0.02f;

    // Records. Live lists are in registration order; Bullet objects are built in creation order.
    std::vector<std::unique_ptr<ColliderRec>> colliderSlots{1};
    std::vector<std::uint32_t> colliderGenerations{0};
    std::vector<std::uint32_t> freeColliderSlots;
    std::vector<ColliderRec*> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodySlots{1};
    std::vector<std::uint32_t> freeBodySlots;
    std::vector<BodyRec*> bodies;
    std::vector<std::unique_ptr<ColliderRec>>
        deadColliders; ///< solid members waiting for their body's rebuild
    struct BuildJob {
        std::uint64_t id;
        ColliderRec* rec;
        BodyRec* body;
    };
    std::vector<BuildJob> jobs;
    // A body's rebuild: its members while they are sorted, the compound's children's masses.
    std::vector<ColliderRec*> members;
    std::vector<btScalar> masses;
    bool structureDirty = false;
    bool ownersDirty = false;
    bool membersParked = false; ///< a member of a live body was parked: the body may have to drop it
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs; ///< sorted

    // Contacts.
    struct Entry {
        physics_detail::PairKey key;
        ColliderRec* lo;
        ColliderRec* hi;
        const btPersistentManifold* manifold;
        std::uint32_t seq;
        bool loIsBody0;
        bool firm; ///< a point overlaps (others are only near)
    };
    struct Pair {
        physics_detail::PairKey key;
        Handle lo, hi;
        std::uint32_t firstEntry = 0, entryCount = 0;
    };
    struct Event {
        physics_detail::PairKind kind;
        bool begin;
        Handle lo, hi;
        std::uint32_t firstPoint = 0, pointCount = 0;
        Vector3 relativeVelocity{0, 0, 0}; ///< hi's minus lo's
        std::uint32_t seq = 0;
    };
    struct EventPoint {
        Vector3 point, normal; ///< normal towards lo
        float separation;
    };
    std::vector<Entry> entries;
    std::vector<Pair> pairs, prevPairs;
    std::vector<Event> events;
    std::vector<EventPoint> eventPoints;
    Collision scratch;
    int contactPairCount = 0, triggerPairCount = 0;
    int fixedLeavesBalanced = 0; ///< leaves of the broadphase's tree of resting objects when last rebuilt
    std::size_t reservedFor = 0; ///< collider records the contact lists were last sized for

    // Queries.
    std::vector<std::pair<const btDbvtNode*, float>> stack;

    // Records.
    ColliderRec* Resolve(Handle h) const;
    BodyRec* BodyAt(std::uint32_t slot) const;
    void AddCollider(Collider& c);
    void RemoveCollider(ColliderRec* rec);
    void AddBody(Rigidbody& rb);
    void RemoveBody(BodyRec* b);
    void ParkCollider(ColliderRec* rec);
    void UnparkCollider(ColliderRec* rec);
    void ParkBody(BodyRec* b);
    void UnparkBody(BodyRec* b);
    void DropParkedMembers();
    void PurgePairs(const ColliderRec* rec);
    void Unlink();

    // Sync.
    void Poll();
    void PollCollider(ColliderRec* rec);
    void PollBody(BodyRec* b);
    void ApplyStructure();
    void ReserveForScene();
    BodyRec* FindOwner(const ColliderRec* rec);
    void MoveToOwner(ColliderRec* rec, BodyRec* owner);
    void Classify(ColliderRec* rec);
    void ReadCollider(ColliderRec* rec);
    void BuildStatic(ColliderRec* rec);
    void MoveStatic(ColliderRec* rec);
    void BuildBody(BodyRec* b);
    void RemoveFromWorld(ColliderRec* rec);
    void RemoveFromWorld(BodyRec* b);
    void PlaceAttachments(BodyRec* b);
    void Drive(BodyRec* b);
    void Teleport(BodyRec* b);
    void ApplyDamping(BodyRec* b);
    void ApplyGravity(BodyRec* b);
    void Refilter(ColliderRec* rec);
    btTransform ObjectPose(const BodyRec* b) const;
    std::uint64_t RelativeVersion(const ColliderRec* rec, const BodyRec* b) const;

    // Filtering.
    bool ObjectsMayPair(const physics_detail::ObjectTag& a, const physics_detail::ObjectTag& b) const;
    bool CollidersMayPair(const ColliderRec* a, const ColliderRec* b) const;
    bool PairIgnored(std::uint64_t a, std::uint64_t b) const;
    void SetPairIgnored(ColliderRec* a, ColliderRec* b, bool ignore);

    // Step.
    void Step(float dt);
    void WriteBack();
    void BalanceFixedTree();
    void GatherPairs();
    void Diff();
    void Deliver();
    void DeliverSide(const Event& e, bool toLo);
    bool Valid(const ColliderRec* rec) const {
        return rec && rec->collider && !rec->parked && rec->collider->IsAlive();
    }
    /// The collider's world shape, brought up to date with its body first.
    const physics_detail::WorldShape& ShapeOf(ColliderRec* rec) const;

    // Queries (physics_queries.cpp).
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                      bool hitTriggers);
    void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                    std::vector<RaycastHit>& out);
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         int layerMask, bool hitTriggers);
    void OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers,
                       std::vector<Collider*>& out);
};

} // namespace engine

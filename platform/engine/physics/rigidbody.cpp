/*
 * Lets game code read and drive one simulated body, whether or not a Bullet body stands behind it
 * yet. Most calls look the Bullet body up through the component's world link, building it on
 * demand, and work on it directly; without one, velocities live in the component's own fields.
 * Calls that push the body also wake it, since Bullet does not simulate a sleeping body. Placement
 * goes through the Transform instead and reaches Bullet with the world's next sync.
 */
#include "platform/engine/physics/rigidbody.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The Bullet body, built first if it is still waiting for the next sync.
btRigidBody* BulletBody(const Rigidbody& rb) {
    // Even a plain getter can trigger ApplyStructure, which applies the waiting structural
    // changes, so that a force or velocity given right after enabling has a body to act on.
    const WorldLink& link = Access::Link(rb);
    if (!link.world) return nullptr;
    auto& impl = link.world->GetImpl();
    BodyRec* b = impl.BodyAt(link.slot);
    if (b && !b->body) impl.ApplyStructure();
    return b ? b->body.get() : nullptr;
}

// Dynamic bodies only: forces and velocities mean nothing to a kinematic one.
btRigidBody* DynamicBody(const Rigidbody& rb) {
    btRigidBody* body = BulletBody(rb);
    // Tests the flag on the Bullet body, not the isKinematic field, so a changed field counts only
    // once the world has applied it.
    return body && !body->isKinematicObject() ? body : nullptr;
}

btVector3 InertiaTimes(const btRigidBody& body, const btVector3& v) {
    // World inertia times v, from the body's principal frame.
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    // The basis is orthonormal, so its transpose takes v into the principal frame, where inertia
    // is a plain diagonal.
    btVector3 local = basis.transpose() * v;
    const btVector3& inv = body.getInvInertiaDiagLocal();
    // Bullet stores inverses: an inverse of 0.5 means inertia 2, so a component of 3 becomes 6. A
    // zero inverse marks an axis that cannot turn and gives 0 instead of a division by zero.
    for (int a = 0; a < 3; ++a)
        local[a] = inv[a] != 0 ? local[a] / inv[a] : 0;
    return basis * local;
}

} // namespace

Rigidbody::Rigidbody() : creationId_(NextCreationId()) {}

// The copy gets its own creation id and starts with no world link. Velocities are read through the
// getters because a simulated source keeps its current ones in Bullet, not in its fields.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass(other.mass), drag(other.drag), angularDrag(other.angularDrag),
      useGravity(other.useGravity), isKinematic(other.isKinematic), sleepThreshold(other.sleepThreshold),
      creationId_(NextCreationId()), velocity_(other.Velocity()), angularVelocity_(other.AngularVelocity()) {}

Rigidbody::~Rigidbody() {
    if (link_.world) link_.world->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    // Parks rather than unregisters; only the destructor gives up the registration.
    if (link_.world) link_.world->Park(*this);
}

Vector3 Rigidbody::Velocity() const {
    if (btRigidBody* body = BulletBody(*this)) return ToVec(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (btRigidBody* body = BulletBody(*this)) {
        // A kinematic body's velocity follows from its placement, so a set value is dropped.
        if (body->isKinematicObject()) return;
        body->setLinearVelocity(ToBt(v));
        body->activate(true);
    } else {
        velocity_ = v;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* body = BulletBody(*this)) return ToVec(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (btRigidBody* body = BulletBody(*this)) {
        if (body->isKinematicObject()) return;
        body->setAngularVelocity(ToBt(w));
        body->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* body = DynamicBody(*this);
    if (!body) {
        // Outside a world only the immediate modes mean something.
        if (!link_.world && !isKinematic) {
            // An impulse of 10 on mass 2 adds 5 m/s; the floor on mass keeps a zero mass from
            // dividing by zero. Force and Acceleration need a step to act over, so they are
            // dropped here.
            if (mode == ForceMode::VelocityChange)
                velocity_ += force;
            else if (mode == ForceMode::Impulse)
                velocity_ += force / std::max(mass, 1e-7f);
        }
        return;
    }
    btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Dividing by the inverse mass multiplies by the mass, which Bullet's integration divides
        // out again: 3 m/s² at inverse mass 0.5 becomes 6 N.
        body->applyCentralForce(f / body->getInvMass());
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body->setLinearVelocity(body->getLinearVelocity() + f);
        break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Uses the object's rotation, not Bullet's, whose axes are the principal ones and may differ
    // from the object's.
    AddForce(transform.Rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    btRigidBody* body = DynamicBody(*this);
    if (!body) return;
    btVector3 f = ToBt(force);
    // Bullet wants the offset from the centre of mass, in world axes; the turning effect is this
    // offset crossed with the force.
    btVector3 r = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        body->applyForce(f, r);
        break;
    case ForceMode::Acceleration:
        body->applyForce(f / body->getInvMass(), r);
        break;
    case ForceMode::Impulse:
        body->applyImpulse(f, r);
        break;
    case ForceMode::VelocityChange:
        // Scaled by mass into an impulse, so the centre gains exactly the given velocity, while
        // the spin still depends on the inertia.
        body->applyImpulse(f / body->getInvMass(), r);
        break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* body = DynamicBody(*this);
    if (!body) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Scaling by the inertia cancels the inverse inertia Bullet applies later, leaving the
        // requested angular acceleration.
        body->applyTorque(InertiaTimes(*body, t));
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t);
        break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform.Rotation() * torque, mode);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* body = BulletBody(*this)) return ToVec(body->getCenterOfMassPosition());
    return transform.Position();
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (btRigidBody* body = BulletBody(*this))
        return ToVec(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
    // Without a Bullet body the object's origin stands in for the centre of mass. Spin (0, 2, 0)
    // at offset (1, 0, 0) adds (0, 0, -2).
    return velocity_ + Cross(angularVelocity_, worldPoint - transform.Position());
}

void Rigidbody::MovePosition(Vector3 position) {
    transform.SetPosition(position);
}
void Rigidbody::MoveRotation(Quaternion rotation) {
    transform.SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* body = BulletBody(*this);
    return body && !body->isActive();
}

void Rigidbody::Sleep() {
    btRigidBody* body = DynamicBody(*this);
    // A body barred from deactivation would ignore the state change below, so it returns before
    // its velocities are cleared.
    if (!body || body->getActivationState() == DISABLE_DEACTIVATION) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = BulletBody(*this)) body->activate(true);
}

} // namespace engine

#pragma once
// PhysicsWorld: the Bullet world of one engine, run as an engine system.
//
//     engine::Engine engine;
//     engine::PhysicsWorld physics(engine);   // registers itself; destroy it before the engine
//
// Each engine physics step it applies what changed (colliders and bodies added or removed, fields,
// placements moved by code), steps Bullet by exactly that step (one substep), writes dynamic bodies back
// to their Transforms, then delivers the contacts and triggers that began or ended, in this order:
// trigger exits, collision exits, trigger enters, collision enters, each by pair (lower creation id
// first). Callbacks go to every component, disabled behaviours included, of the objects of both
// colliders and of their bodies' objects, while those objects are active; a pair whose collider went
// away meanwhile is skipped. Nothing touches Bullet while it runs. Components find the world of the
// current engine through Current(); colliders and bodies already active when a world is made join it.
// Trigger pairs need a rigid body on at least one side; collision pairs need a dynamic body.

#include <cstdint>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/math/math.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current engine, or nullptr.
    static PhysicsWorld* Current();
    /// The world of an engine, or nullptr.
    static PhysicsWorld* Of(const Engine& engine);

    Engine& GetEngine() const { return engine_; }
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);
    /// Constraint solver iterations per step (10 by default).
    int SolverIterations() const;
    void SetSolverIterations(int iterations);

    void OnPhysicsStep(float stepSeconds) override;
    /// Applies placement and field changes now (a step does it first anyway).
    void SyncTransforms();

    /// Colliders and bodies taking part, and pairs touching after the last step (for tests and tools).
    int ColliderCount() const;
    int BodyCount() const;
    int ContactPairCount() const;
    int TriggerPairCount() const;

    /// Blocks Bullet has taken from the system heap in this process; steady play takes none.
    static std::uint64_t BulletSystemAllocations();

    /// Bullet's own world, for comparisons in benchmarks and tests only.
    btDiscreteDynamicsWorld& NativeWorld();

    // Used by the components and the queries.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    /// Takes a deactivated collider or body out of the simulation but keeps what was built for it, so
    /// that an object put to rest and woken again (a pooled shell) costs nothing to bring back.
    void Park(Collider& collider);
    void Park(Rigidbody& body);
    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

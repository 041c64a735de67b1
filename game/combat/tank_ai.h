#pragma once
// Enemy tanks: TankAI (on the turning part of a tank whose root carries the navigation agent and the
// waypoint-path follower) sets the agent's speed by the distance to its target, turns toward the target
// within sight, fires a shell every interval within attack range, counts hits from the player's "Weapon"
// shells on a world-space health bar, and at zero explodes, stops, shows its burned texture and raises
// OnDestroy. WaypointController turns an arrow toward the first enemy that still exists; Waypoint is a
// plain data marker.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/object_pool.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/selectables.h"

class TankAI : public Kv::Kv_Behaviour {
public:
    /// Main texture shown after destruction.
    engine::Ref<engine::Texture> Burned;
    /// What the tank looks at and shoots at (the player).
    engine::Ref<engine::Transform> target;
    /// Shell template with a rigid body.
    engine::Ref<engine::Transform> projectile;
    /// Muzzle: spawn point and firing direction.
    engine::Ref<engine::Transform> barrelOut;
    /// Moves the tank body; only its speed is set here.
    engine::Ref<engine::NavMeshAgent> agent;
    /// Inactive until destruction.
    engine::Ref<engine::GameObject> Explode;
    engine::Ref<engine::Slider> HeathBar;
    /// One point per hit.
    int Health = 0;
    /// The tank acts only while set; the scene sets it.
    bool IsAlive = false;
    float maximumLookDistance = 30;
    float maximumAttackDistance = 10;
    /// Has no effect.
    float minimumDistanceFromPlayer = 2;
    float rotationDamping = 2;
    float shotInterval = 0.5f;
    /// Game time of the last shot.
    float shotTime = 0;
    float bulletVelocity = 0;
    /// Shells kept for reuse; 0 sizes it from the shot interval (enough for 4 s of flight each).
    int shellPoolSize = 0;
    engine::Ref<engine::AudioClip> FireSound;
    /// Last measured distance to the target.
    float distance = 0;
    engine::SceneEvent OnDestroy;
    // Layout aids only: they draw the look and attack radii while levels are laid out.
    bool drawRadii = false;
    engine::Color lookRadiusColor = engine::Color::Yellow;
    engine::Color attackRadiusColor = engine::Color::Red;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// The agent's speed for a distance to the target.
    static float SpeedForDistance(float d);

    static void Reflect(engine::TypeBuilder<TankAI>& t);

private:
    void SpeedController();
    void LookAtTarget();
    void Shoot();
    int ShellPoolSize() const;

    engine::ObjectPool shells_;
};

class WaypointController : public Kv::Kv_Behaviour {
public:
    /// Not used by the behaviour.
    engine::Ref<engine::Transform> player;
    engine::List<engine::Ref<engine::Transform>> MYCuurrentEnemy;
    engine::Ref<engine::Transform> waypointArrow;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<WaypointController>& t);
};

/// Plain data; nothing acts on it.
class Waypoint : public Kv::Kv_Behaviour {
public:
    int radius = 0;
    engine::Ref<WaypointController> waypointController;
    int waypointNumber = 0;

    static void Reflect(engine::TypeBuilder<Waypoint>& t);
};

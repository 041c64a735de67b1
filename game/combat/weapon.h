#pragma once
// Weapon: one gun component for three kinds of gun (projectile launcher, hit-scan, bouncing beam), driven
// by the player's touch buttons ("Fire1", "Reload", "Cancel") or by an AI driver calling AIFiring each
// frame. Around the shot: ammunition and reloading, rate of fire, bursts, semi and full automatic, a
// warm-up charge, spread that grows per shot and recovers, recoil of the visible model, shells, muzzle and
// hit effects, bullet holes chosen by surface, and a four-bar crosshair in the immediate-mode GUI pass.
//
// Damage leaves in three ways: messages up from what was hit ("ChangeHealth", and "Damage" for AI
// shooters), direct calls on the first-person kit's NPC damage receiver and explosive object and on the
// body-part hit zone, and "MultiplyDamage" / "MultiplyInitialForce" to spawned projectiles.
//
// Effects, shells and bullet holes come from fixed rings (weapon_effects.h, the weapons kit's pools), so a
// shot in steady state allocates nothing. Frame order: docs/architecture.md, "One frame".

#include <memory>
#include <string>

#include "game/combat/weapon_effects.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/animator.h"
#include "platform/engine/render/renderers.h"
#include "platform/kits/weapons/bullet_hole_pool.h"

enum class WeaponType { Projectile = 0, Raycast = 1, Beam = 2 };
enum class Auto { Full = 0, Semi = 1 };
enum class BulletHoleSystem { Tag = 0, Material = 1, Physic_Material = 2 };

/// Which bullet-hole pool serves which surface.
struct SmartBulletHoleGroup {
    std::string tag = "Everything";
    engine::Ref<engine::Material> material;
    engine::Ref<engine::PhysicMaterial> physicMaterial;
    engine::Ref<kits::weapons::BulletHolePool> bulletHole;

    SmartBulletHoleGroup() = default;
    SmartBulletHoleGroup(std::string t, engine::Material* m, engine::PhysicMaterial* p,
                         kits::weapons::BulletHolePool* b)
        : tag(std::move(t)), material(m), physicMaterial(p), bulletHole(b) {}

    static void Reflect(engine::TypeBuilder<SmartBulletHoleGroup>& t);
};

class Weapon : public engine::Behaviour {
public:
    WeaponType type = WeaponType::Projectile;
    /// What an AI weapon keeps turning to face, every DurationWait seconds.
    engine::Ref<engine::Transform> Target;
    float DurationWait = 0;
    /// Also send "Damage" on each hit.
    bool shooterAIEnabled = false;
    /// Reflected as "auto" (a C++ keyword).
    Auto auto_ = Auto::Full;
    /// Reads the player's buttons and recoils; clear for AI drivers.
    bool playerWeapon = true;
    /// The visible model that recoils; its own object when empty at start.
    engine::Ref<engine::GameObject> weaponModel;
    /// Origin and forward of rays and beams; its own transform when empty at start.
    engine::Ref<engine::Transform> raycastStartSpot;
    /// AI only: seconds between announcing a shot and firing it.
    float delayBeforeFire = 0;

    // Warm-up.
    bool warmup = false;
    float maxWarmup = 2;
    bool multiplyForce = true;
    bool multiplyPower = false;
    float powerMultiplier = 1;
    float initialForceMultiplier = 1;
    bool allowCancel = false;
    /// Current charge, seconds.
    float heat = 0;

    // Projectile.
    engine::Ref<engine::GameObject> projectile;
    engine::Ref<engine::Transform> projectileSpawnSpot;

    // Beam.
    bool reflect = true;
    engine::Ref<engine::Material> reflectionMaterial;
    int maxReflections = 5;
    std::string beamTypeName = "laser_beam";
    float maxBeamHeat = 1;
    bool infiniteBeam = false;
    engine::Ref<engine::Material> beamMaterial;
    engine::Color beamColor = engine::Color::Red;
    float startBeamWidth = 0.5f;
    float endBeamWidth = 1;
    float beamHeat = 0;
    /// Locked until the heat is back at half of maxBeamHeat.
    bool coolingDown = false;
    /// The live beam object; empty when the beam is off.
    engine::Ref<engine::GameObject> beamGO;
    /// Beam ran since the last per-frame step.
    bool beaming = false;

    // Power and rate.
    float power = 80;
    float forceMultiplier = 10;
    float beamPower = 1;
    float range = 9999;
    /// Shots per second.
    float rateOfFire = 10;
    /// Seconds between shots, from rateOfFire at start; never 0.
    float actualROF = 0;
    /// Seconds since the last shot; negative while reloading.
    float fireTimer = 0;

    // Ammunition.
    bool infiniteAmmo = false;
    int ammoCapacity = 12;
    int shotPerRound = 1;
    int currentAmmo = 0;
    float reloadTime = 2;
    bool reloadAutomatically = true;

    // Accuracy (100: no spread).
    float accuracy = 80;
    float currentAccuracy = 0;
    float accuracyDropPerShot = 1;
    /// Blend factor per second back to accuracy.
    float accuracyRecoverRate = 0.1f;

    // Burst.
    int burstRate = 3;
    float burstPause = 0;
    int burstCounter = 0;
    float burstTimer = 0;

    // Recoil of the weapon model.
    bool recoil = true;
    float recoilKickBackMin = 0.1f;
    float recoilKickBackMax = 0.3f;
    /// Degrees.
    float recoilRotationMin = 0.1f;
    float recoilRotationMax = 0.25f;
    float recoilRecoveryRate = 0.01f;

    // Shells.
    bool spitShells = false;
    /// Must carry a rigid body.
    engine::Ref<engine::GameObject> shell;
    float shellSpitForce = 1;
    float shellForceRandom = 0.5f;
    float shellSpitTorqueX = 0;
    float shellSpitTorqueY = 0;
    float shellTorqueRandom = 1;
    engine::Ref<engine::Transform> shellSpitPosition;

    // Effects.
    bool makeMuzzleEffects = true;
    /// One picked at random per shot; empty slots spawn nothing.
    engine::List<engine::Ref<engine::GameObject>> muzzleEffects{engine::Ref<engine::GameObject>()};
    engine::Ref<engine::Transform> muzzleEffectsPosition;
    bool makeHitEffects = true;
    /// All spawned at each hit, up along the hit normal.
    engine::List<engine::Ref<engine::GameObject>> hitEffects{engine::Ref<engine::GameObject>()};
    /// Each hit-scan hit also shows the scene's impact for the surface struck (the kit's shot-effects
    /// hook: GunEffects), as the kit's own guns do; nothing without one.
    bool impactsBySurface = false;

    // Bullet holes.
    bool makeBulletHoles = true;
    BulletHoleSystem bhSystem = BulletHoleSystem::Tag;
    /// Scene object names; entry i fills bulletHoleGroups[i] at start (which must exist).
    engine::List<std::string> bulletHolePoolNames;
    /// Scene object names; entry i fills defaultBulletHoles[i] at start (which must exist).
    engine::List<std::string> defaultBulletHolePoolNames;
    engine::List<SmartBulletHoleGroup> bulletHoleGroups;
    /// Used when no group matches.
    engine::List<engine::Ref<kits::weapons::BulletHolePool>> defaultBulletHoles;
    /// Surfaces that never get holes.
    engine::List<SmartBulletHoleGroup> bulletHoleExceptions;

    // Crosshair.
    bool showCrosshair = true;
    /// An empty texture is made at start when none is set.
    engine::Ref<engine::Texture> crosshairTexture;
    int crosshairLength = 10;
    int crosshairWidth = 4;
    float startingCrosshairSize = 10;
    float currentCrosshairSize = 0;

    engine::Ref<engine::AudioClip> fireSound;
    engine::Ref<engine::AudioClip> reloadSound;
    engine::Ref<engine::AudioClip> dryFireSound;

    /// Cleared by a Semi shot, set again when "Fire1" is released.
    bool canFire = true;
    /// Found on the object or its children at start; receives the "Fire" trigger.
    engine::Ref<engine::Animator> anim;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    /// One hit-scan shot.
    void Fire();
    /// One projectile shot.
    void Launch();
    /// One frame of beam.
    void Beam();
    /// One frame of beam off: cool, silence, remove the line.
    void StopBeam();
    /// Refills the magazine at once and blocks firing for reloadTime.
    void Reload();
    void DryFire();
    /// Kicks the weapon model (player weapons only).
    void Recoil();
    /// The AI driver's trigger, pulled for this frame.
    void AIFiring();
    void RemoteFire() { AIFiring(); }
    /// Faces Target, then schedules itself again after DurationWait seconds.
    void LookToTarget();
    /// The player's per-frame input handling.
    void CheckForUserInput();
    engine::Routine DelayFire();
    engine::Routine DelayLaunch();
    /// The mesh renderer that stands for an object's surface, or nullptr.
    static engine::MeshRenderer* FindMeshRenderer(engine::GameObject& object);

    static void Reflect(engine::TypeBuilder<Weapon>& t);

private:
    bool ShotOpening();
    void AfterShot();
    void HitScanDamage(const engine::RaycastHit& hit, float damage, engine::Vector3 direction);
    void BulletHole(const engine::RaycastHit& hit);
    bool Matches(const SmartBulletHoleGroup& group, const engine::RaycastHit& hit) const;
    void SpawnHitEffects(engine::Vector3 point, engine::Vector3 normal);
    void SpawnMuzzleEffect(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent);
    void SpitShell();
    void BurstPause();
    void BeamCooling();
    void SendUp(const char* message);
    engine::AudioSource& Audio();

    /// What a copied weapon makes again for itself.
    struct Runtime {
        engine::Ref<engine::AudioSource> audio;
        /// The beam line's own material was copied from this one.
        const engine::Material* beamMaterialCopied = nullptr;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime runtime_;
    std::shared_ptr<engine::Texture> ownCrosshair_;
    combat_detail::EffectRings effects_;
    combat_detail::Scratch<kits::weapons::BulletHolePool*> candidates_;
    combat_detail::Scratch<engine::Vector3> beamPoints_;
};

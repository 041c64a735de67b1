#pragma once
// NPC soldiers: AI (watch, patrol, follow, notice and face a target), NPCAttack (shots at intervals with
// a hit chance that falls with distance) and CharacterDamage (hit points, death once, the on-die event).
//
// Factions: 0 none, 1 the player's side, 2 and 3 enemies. Enemies fight the player and faction 1;
// faction 1 fights enemies and never the player.

#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/kit_detail.h"

namespace kits::fps {

class AI;
class CharacterDamage;
class FPSPlayer;
class NPCAttack;
class PlayerWeapons;

/// What an NPC is after: the player or another NPC, with the point to aim at.
struct NpcTarget {
    engine::Ref<FPSPlayer> player;
    engine::Ref<AI> npc;
    explicit operator bool() const;
    engine::Transform& Placement() const;
    engine::Vector3 AimPoint() const;
};

/// An NPC soldier's behaviour; disabled when the NPC dies.
class AI : public engine::Behaviour {
public:
    int factionNum = 2;
    /// Stands still when no target is in sight; otherwise patrols.
    bool standWatch = true;
    /// Walks after the player (to followDistance), target or not.
    bool followPlayer = false;
    /// The NPC's damage receiver and attack; found on the same object when it wakes if not set.
    engine::Ref<CharacterDamage> characterDamage;
    engine::Ref<NPCAttack> npcAttack;
    /// The weapons manager whose player runs slow motion (and whom enemies fight); found in the scene
    /// when it starts if not set.
    engine::Ref<PlayerWeapons> playerWeapons;
    /// Patrol route, walked in order and round again.
    engine::List<engine::Ref<engine::Transform>> patrolPoints;
    float sightRange = 40;
    /// Layers that block sight (and shots).
    int sightMask = engine::Physics::DefaultRaycastLayers;
    /// Eye above the NPC's origin.
    engine::Vector3 eyeOffset{0, 0.6f, 0};
    float walkSpeed = 2.5f;
    /// Degrees per second.
    float turnSpeed = 360;
    float followDistance = 4;
    /// Seconds between looks for a target.
    float thinkInterval = 0.25f;
    int patrolIndex = 0;

    AI() = default;
    AI(const AI&) = default;
    /// Leaves the list of NPCs in play also when the engine frees it without callbacks.
    ~AI() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    /// The player this NPC reaches through playerWeapons, or nullptr.
    FPSPlayer* Player() const;
    /// The target in sight, if any (chosen every thinkInterval).
    const NpcTarget& Target() const { return target_; }
    engine::Vector3 EyePosition() const;
    /// Whether a ray from the eye reaches the target before anything else, within range.
    bool CanSee(const NpcTarget& target, float range);
    bool IsEnemyOf(int otherFaction) const;
    bool Alive() const;

    /// Living NPCs in play, in the order they were enabled.
    static const std::vector<AI*>& Active() { return active_; }

    static void Reflect(engine::TypeBuilder<AI>& t);

private:
    void Think();
    void TurnTowards(engine::Vector3 point);
    void WalkTowards(engine::Vector3 point, float stopDistance);
    NpcTarget target_;
    engine::Ref<FPSPlayer> player_;
    double nextThink_ = 0;
    detail::Scratch<engine::RaycastHit> hits_;
    static inline std::vector<AI*> active_;
};

/// An NPC's gun: shots at its target at intervals; a shot hits with a chance that falls with distance.
class NPCAttack : public engine::Behaviour {
public:
    float damage = 10;
    /// Seconds between shots.
    float fireRate = 1;
    /// Farthest shot.
    float range = 30;
    /// Hit chance at point blank and at `range`, linear between.
    float hitChanceNear = 0.9f;
    float hitChanceFar = 0.2f;
    /// Seconds after first seeing a target before the first shot.
    float reactionTime = 0.5f;
    engine::Ref<engine::AudioClip> fireSound;
    int shotsFired = 0;
    int shotsHit = 0;

    void Awake() override;
    void Update() override;
    /// The chance that a shot at this distance hits.
    float HitChance(float distance) const;
    /// One shot at the AI's current target, if it has one in range.
    void Shoot();

    static void Reflect(engine::TypeBuilder<NPCAttack>& t);

private:
    engine::Ref<AI> ai_;
    double nextShot_ = -1;
    bool hadTarget_ = false;
    detail::Scratch<engine::RaycastHit> hits_;
};

/// An NPC's damage receiver: hit points, death once, the on-die event.
class CharacterDamage : public engine::Behaviour {
public:
    float hitPoints = 100;
    /// One is played at death, by the game's death-sound player (FpsHooks) or at the body.
    std::vector<engine::Ref<engine::AudioClip>> dieSounds;
    /// Chance (0..1) that a killing shot by the player starts the player's slow-motion kill effect.
    float sloMoDeathChance = 0;
    /// Its game seconds.
    float sloMoDeathTime = 0.9f;
    /// Game seconds after death until the body is removed; negative keeps it.
    float removeBodyDelay = -1;
    bool dead = false;
    /// Raised once, when hit points first reach zero or below.
    engine::SceneEvent onDie;
    /// Found on the same object when it wakes if not set.
    engine::Ref<AI> aiComponent;

    void Awake() override;
    /// Tells the NPC observers (auto-aim) that this receiver is in play.
    void OnEnable() override;

    /// Lowers hit points; ignored once dead. hitBody (may be null) is pushed by bodyForce away from
    /// attackerPos when the NPC dies. attackDir is not used for the push: callers pass angles in it.
    void ApplyDamage(float damage, engine::Vector3 attackDir, engine::Vector3 attackerPos,
                     engine::Transform* attacker, bool isPlayer, bool isExplosion, engine::Rigidbody* hitBody,
                     float bodyForce);
    /// The same with only an amount (scene events and messages): no attacker, not the player.
    void ApplyDamageAmount(float damage);

    static void Reflect(engine::TypeBuilder<CharacterDamage>& t);

private:
    void Die(engine::Vector3 attackerPos, bool isPlayer, bool isExplosion, engine::Rigidbody* hitBody,
             float bodyForce);
};

} // namespace kits::fps

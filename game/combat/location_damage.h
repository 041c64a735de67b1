#pragma once
// LocationDamage: a body-part hit zone on each collider of an NPC (head, torso, limbs). It is the
// first-person kit's HitReceiver, so every damage source of the kit (the player's and NPCs' shots, blasts)
// and the game's own guns reach it by asking the hit collider's object. The player's damage is scaled by
// the part's multiplier; a killing player shot to a part with a head-shot sound plays it once and may
// start the kit's slow motion (whose event the results count as a head shot).

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/fps/npc.h"

class LocationDamage : public Kv::Kv_Behaviour, public kits::fps::HitReceiver {
public:
    /// The NPC this part belongs to; looked up on the parents (or the object itself) when enabled.
    engine::Ref<kits::fps::AI> AIComponent;
    /// Factor on the player's damage for this part (about 4 on the head, 1 on the torso, 0.5 on limbs).
    float damageMultiplier = 1;
    /// Push handed to the kit's receiver with the hit body; 0 once enabled.
    float damageForce = 2.75f;
    /// Set only on parts that count as the head.
    engine::Ref<engine::AudioClip> headShot;
    /// The head-shot effect has played for this part (until it is enabled again).
    bool headShotState = false;
    /// 0..1: chance that a head-shot kill starts slow motion.
    float sloMoKillChance = 0;
    /// Game seconds of that slow motion.
    float sloMoTime = 0.9f;
    engine::Ref<engine::Transform> myTransform;
    /// The part's own body, passed as the hit body; empty when it has none.
    engine::Ref<engine::Rigidbody> thisRigidBody;

    /// Tags the part "Flesh", finds its NPC and body, resets the head-shot flag and the push.
    void OnEnable() override;
    /// The one entry point for damage (the kit's HitReceiver). isPlayer false: unscaled, no head shot.
    void ApplyDamage(float damage, engine::Vector3 attackDir, engine::Vector3 attackerPos,
                     engine::Transform* attacker, bool isPlayer, bool isExplosion) override;
    /// Looks the NPC's AI component up again on the parents.
    void GetAIComponent();
    /// While the NPC lives: stops colliding for good with parts of dead NPCs.
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<LocationDamage>& t);
};

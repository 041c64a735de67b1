/*
 * Routes a hit to whatever should take it and tells blasts which colliders belong to the same
 * victim. The two functions look for the same kinds of receiver but in a different order:
 * DealDamage tries the hit zone first, DamageOwner last.
 */
#include "platform/kits/fps/damage.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/collider.h"
#include "platform/kits/fps/explosive.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"

namespace kits::fps {

engine::EngineObject* DealDamage(engine::Collider& hit, const HitInfo& info) {
    engine::GameObject& object = hit.gameObject;
    engine::EngineObject* taker = nullptr;
    if (HitReceiver* zone = object.TryGetComponent<HitReceiver>()) {
        zone->ApplyDamage(info.damage, info.attackDir, info.attackerPos, info.attacker, info.isPlayer,
                          info.isExplosion);
        // HitReceiver is not an EngineObject itself, so this is a cross-cast; it yields nullptr if
        // the implementing class is not one, although the damage was delivered.
        taker = dynamic_cast<engine::EngineObject*>(zone);
    } else if (CharacterDamage* npc = object.GetComponentInParent<CharacterDamage>().Get()) {
        taker = npc;
        // Only this branch passes on the body and force; the player and explosives receive just
        // the amount.
        npc->ApplyDamage(info.damage, info.attackDir, info.attackerPos, info.attacker, info.isPlayer,
                         info.isExplosion, info.hitBody, info.bodyForce);
    } else if (FPSPlayer* player = object.GetComponentInParent<FPSPlayer>().Get()) {
        taker = player;
        player->ApplyDamage(info.damage);
    } else if (ExplosiveObject* explosive = object.GetComponentInParent<ExplosiveObject>().Get()) {
        taker = explosive; // before the blast destroys it
        explosive->ApplyDamage(info.damage);
    }
    // The receiver may have destroyed the object (an explosive); a message to it would go nowhere.
    if (!object.IsDestroyed()) object.SendMessageUpwards("ChangeHealth", engine::Value(-info.damage));
    return taker;
}

engine::EngineObject* DamageOwner(engine::Collider& hit) {
    engine::GameObject& object = hit.gameObject;
    // Owners come before the zone so that several zones under one NPC all answer with that NPC,
    // and a blast counts it once.
    if (auto npc = object.GetComponentInParent<CharacterDamage>()) return npc.Get();
    if (auto player = object.GetComponentInParent<FPSPlayer>()) return player.Get();
    if (auto explosive = object.GetComponentInParent<ExplosiveObject>()) return explosive.Get();
    if (HitReceiver* zone = object.TryGetComponent<HitReceiver>())
        return dynamic_cast<engine::EngineObject*>(zone);
    return nullptr;
}

} // namespace kits::fps

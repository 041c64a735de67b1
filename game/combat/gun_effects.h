#pragma once
// GunEffects: what the first-person kit's shots look like, since the kit shows none itself. While enabled
// it takes the kit's shot-effects hook and spawns, from fixed rings: a muzzle flash and smoke at the
// shooter (the player's at the gun's muzzle, moving with it; an NPC's a little ahead of its eye along
// the shot), a shell thrown from the player's gun, and at each hit the impact chosen by the surface
// (dust, sparks, blood). One in the gameplay scene; empty templates spawn nothing.

#include <string>

#include "game/combat/weapon_effects.h"
#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/kits/fps/hooks.h"

/// One kind of surface and the impact it shows.
struct SurfaceImpact {
    /// Matches an object with this tag; empty matches every tag.
    std::string tag;
    /// Matches an object whose renderer wears this material; empty matches every material.
    engine::Ref<engine::Material> material;
    /// Spawned up along the hit normal; empty shows nothing on this surface.
    engine::Ref<engine::GameObject> effect;

    static void Reflect(engine::TypeBuilder<SurfaceImpact>& t);
};

class GunEffects : public Kv::Kv_Behaviour, public kits::fps::ShotEffects {
public:
    engine::Ref<engine::GameObject> muzzleFlash;
    engine::Ref<engine::GameObject> muzzleSmoke;
    /// Thrown from the player's gun on each shot.
    engine::Ref<engine::GameObject> shell;
    /// The player's muzzle; without it the player's shots show at their origin.
    engine::Ref<engine::Transform> playerMuzzle;
    /// Where the player's shells leave, in the muzzle's space.
    engine::Vector3 shellOffset{0.06f, 0.03f, -0.45f};
    /// Metres ahead of an NPC's eye along its shot, where its flash shows.
    float npcMuzzleDistance = 0.7f;
    /// The first entry that matches the hit object decides; none matching: defaultImpact.
    engine::List<SurfaceImpact> impacts;
    engine::Ref<engine::GameObject> defaultImpact;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The kit's hook is process-wide: leave it also when the engine frees this without callbacks.
    ~GunEffects() override;

    void ShotFired(engine::Vector3 origin, engine::Vector3 direction, bool isPlayer) override;
    void ShotHit(const engine::RaycastHit& hit, bool isPlayer) override;
    /// The impact template for what the hit struck, or nullptr.
    engine::GameObject* ImpactFor(const engine::RaycastHit& hit) const;

    static void Reflect(engine::TypeBuilder<GunEffects>& t);

private:
    combat_detail::EffectRings effects_;
};

#include "game/combat/gun_effects.h"

#include "game/combat/weapon.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace {
constexpr engine::Vector3 kUp{0, 1, 0};
} // namespace

void GunEffects::Start() {
    // Every effect's copies made while the level loads, not one by one in the first fight.
    for (const engine::Ref<engine::GameObject>* effect : {&muzzleFlash, &muzzleSmoke, &shell, &defaultImpact})
        if (engine::GameObject* e = effect->Get()) effects_.Prefill(*e);
    for (const SurfaceImpact& surface : impacts)
        if (engine::GameObject* e = surface.effect.Get()) effects_.Prefill(*e);
}

void GunEffects::OnEnable() {
    kits::fps::FpsHooks::SetShotEffects(this);
}

void GunEffects::OnDisable() {
    kits::fps::FpsHooks::ClearShotEffects(this);
}

GunEffects::~GunEffects() {
    kits::fps::FpsHooks::ClearShotEffects(this);
}

void GunEffects::ShotFired(engine::Vector3 origin, engine::Vector3 direction, bool isPlayer) {
    engine::Transform* muzzle = isPlayer ? playerMuzzle.Get() : nullptr;
    const engine::Vector3 at = muzzle     ? muzzle->Position()
                               : isPlayer ? origin
                                          : origin + direction * npcMuzzleDistance;
    const engine::Quaternion facing = muzzle ? muzzle->Rotation() : engine::LookRotation(direction, kUp);
    // The flash rides on the gun; the smoke stays in the air the shot left.
    if (engine::GameObject* flash = muzzleFlash.Get()) effects_.Spawn(*flash, at, facing, muzzle);
    if (engine::GameObject* smoke = muzzleSmoke.Get()) effects_.Spawn(*smoke, at, facing);
    if (!isPlayer) return;
    if (engine::GameObject* casing = shell.Get())
        effects_.Spawn(*casing, muzzle ? muzzle->TransformPoint(shellOffset) : at, facing);
}

void GunEffects::ShotHit(const engine::RaycastHit& hit, bool isPlayer) {
    (void)isPlayer; // a player's hits and an NPC's look alike
    if (engine::GameObject* impact = ImpactFor(hit))
        effects_.Spawn(*impact, hit.point, engine::FromToRotation(kUp, hit.normal));
}

engine::GameObject* GunEffects::ImpactFor(const engine::RaycastHit& hit) const {
    if (!hit.collider) return defaultImpact.Get();
    engine::GameObject& object = hit.collider->gameObject;
    const engine::Material* worn = nullptr;
    bool rendererLooked = false;
    for (const SurfaceImpact& surface : impacts) {
        if (!surface.tag.empty() && surface.tag != object.Tag()) continue;
        if (const engine::Material* wanted = surface.material.Get()) {
            if (!rendererLooked) {
                rendererLooked = true;
                if (engine::MeshRenderer* renderer = Weapon::FindMeshRenderer(object))
                    worn = renderer->SharedMaterial();
            }
            if (worn != wanted) continue;
        }
        return surface.effect.Get();
    }
    return defaultImpact.Get();
}

void SurfaceImpact::Reflect(engine::TypeBuilder<SurfaceImpact>& t) {
    t.Field("tag", &SurfaceImpact::tag)
        .Field("material", &SurfaceImpact::material)
        .Field("effect", &SurfaceImpact::effect);
}

void GunEffects::Reflect(engine::TypeBuilder<GunEffects>& t) {
    t.Field("muzzleFlash", &GunEffects::muzzleFlash)
        .Field("muzzleSmoke", &GunEffects::muzzleSmoke)
        .Field("shell", &GunEffects::shell)
        .Field("playerMuzzle", &GunEffects::playerMuzzle)
        .Field("shellOffset", &GunEffects::shellOffset)
        .Field("npcMuzzleDistance", &GunEffects::npcMuzzleDistance)
        .Field("impacts", &GunEffects::impacts)
        .Field("defaultImpact", &GunEffects::defaultImpact);
}

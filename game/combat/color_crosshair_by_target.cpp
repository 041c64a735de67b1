/*
 * Casts a ray along the camera's view in every LateUpdate and drives the crosshair from the first
 * hit that is not the player. The NPC's faction picks colour and sprite; a living enemy also
 * triggers the crosshair animation and, with auto-fire on, sends "Fire" to the current weapon.
 * Awake resolves the camera and player that LateUpdate dereferences. Auto-fire and the selected
 * gun are kept in the engine's settings, so the methods here share them through stored values, not
 * members.
 */
#include "game/combat/color_crosshair_by_target.h"

#include "game/flow/keys.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/graphics.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"

namespace {

/// The auto-fire setting's value when it is on.
constexpr int kAutoFireOn = 0;

// LateUpdate calls this every frame; comparing first means SetActive runs only on a real change.
void SetActiveIfChanged(engine::GameObject& object, bool active) {
    if (object.ActiveSelf() != active) object.SetActive(active);
}

engine::Image& ImageOn(const engine::Ref<engine::GameObject>& object) {
    engine::Ref<engine::Image> image = object->GetComponent<engine::Image>();
    return *image; // no image: an empty reference ends the callback
}

} // namespace

void ColorCrosshairByTarget::Awake() {
    // The first run stores 2, which is neither the toggle's on (0) nor its off (1). Every test
    // here compares with 0, so 2 counts as off.
    if (!engine::Settings::HasKey(keys::AutioFire)) engine::Settings::SetInt(keys::AutioFire, 2);
    if (engine::Settings::GetInt(keys::AutioFire, 2) == kAutoFireOn) ClickImage->SetActive(true);
    // By its tag: the main camera may be below this object and not enabled yet while this wakes.
    engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera");
    mainCamTransform = main ? &main->transform : nullptr;
    player = GetComponent<kits::fps::FPSPlayer>();
    UpdateCrossHair();
}

// The stored gun number indexes both lists, so each needs an entry for it. If gun 2 has an empty
// ZoomTarget entry, the inner crosshair is hidden but the outer picture still becomes
// OuterScope[2].
void ColorCrosshairByTarget::UpdateCrossHair() {
    const int gun = engine::Settings::GetInt(keys::CurrentSelectedGun, 0);
    if (const engine::Ref<engine::Sprite>& inner = ZoomTarget[gun]) {
        // The picture is set before the object is shown, so the previous gun's picture does not
        // appear with it.
        ImageOn(InnerCrossHair).sprite = inner;
        InnerCrossHair->SetActive(true);
    } else {
        InnerCrossHair->SetActive(false);
    }
    ImageOn(CrossHairObject).sprite = OuterScope[gun];
}

// From the initial 2, successive presses store 0, 1, 0 and so on; LateUpdate reads the new value
// on its next run.
void ColorCrosshairByTarget::FireAutio() {
    if (engine::Settings::GetInt(keys::AutioFire, 2) != kAutoFireOn) {
        engine::Settings::SetInt(keys::AutioFire, kAutoFireOn);
        ClickImage->SetActive(true);
    } else {
        engine::Settings::SetInt(keys::AutioFire, 1);
        ClickImage->SetActive(false);
    }
}

// Changes only the picture, not whether the object is shown, and lasts until UpdateCrossHair next
// picks one for the gun.
void ColorCrosshairByTarget::CustomCrossHair(engine::Ref<engine::Sprite> sprite) {
    ImageOn(InnerCrossHair).sprite = sprite;
}

void ColorCrosshairByTarget::CustomCrossHairOuter(engine::Ref<engine::Sprite> sprite) {
    ImageOn(CrossHairObject).sprite = sprite;
}

void ColorCrosshairByTarget::LateUpdate() {
    kits::fps::FPSPlayer& self = *player;
    const engine::Transform& cam = *mainCamTransform;
    const engine::Vector3 reference = self.transform.Position() + self.transform.Up() * 0.8f;
    const engine::Vector3 camPos = cam.Position();
    const engine::Vector3 forward = cam.Forward();
    // Starting the ray this far ahead skips whatever stands between camera and player. With the
    // camera 3 units away and a range of 50, the ray covers 3 to 53 units from the camera.
    const float d = engine::Distance(camPos, reference);

    float range = unarmedCrosshairRange;
    int mask = unarmedCrosshairMask;
    // A held weapon's own range and mask replace the unarmed values, so the crosshair reacts to
    // what that weapon is set to reach.
    if (const kits::fps::WeaponBehavior* held = self.HeldWeapon()) {
        range = held->range;
        mask = held->bulletMask;
    }

    // From a point level with the player in front of the camera; the player's own colliders (which a
    // ray starting inside them would hit at once) do not count.
    kits::fps::AI* npc = nullptr;
    const int n = engine::Physics::RaycastNonAlloc(camPos + forward * d, forward, hits_, range, mask,
                                                   engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
        if (!hit.collider || hit.collider->transform.IsChildOf(self.transform)) continue;
        // A collider without an NPC is remembered too, so resting on a wall does not repeat the
        // search. The result is kept until a different collider is hit.
        if (hit.collider != lastCollider_.Get()) {
            engine::GameObject& object = hit.collider->gameObject;
            lastCollider_ = hit.collider;
            lastNpc_ = object.GetComponentInChildren<kits::fps::AI>();
            // The hit collider may sit above or below the NPC component in the hierarchy, so
            // parents are tried after children.
            if (!lastNpc_) lastNpc_ = object.GetComponentInParent<kits::fps::AI>();
        }
        npc = lastNpc_.Get();
        // The first hit that is not the player decides, NPC or not, so a wall hit first hides an
        // enemy behind it.
        break;
    }
    // No NPC means faction 0. The number indexes both faction lists, so each needs an entry for
    // every faction in use; the default colours cover 0 to 3.
    const int faction = npc ? npc->factionNum : 0;
    lastFaction_ = faction;

    engine::Image& crosshair = *self.crosshairImage;
    crosshair.color = factionColor[faction];
    crosshair.sprite = factionSprite[faction];

    // The zoom display is updated before the early returns below, so it follows the player even
    // with no enemy in view.
    const bool zoomed = self.zoomed;
    SetActiveIfChanged(*CrossHairObject, zoomed);
    WeaponCam->SetEnabled(!zoomed);
    SetActiveIfChanged(*BlurObject, zoomed);

    if (!npc || faction < 2) return;
    kits::fps::PlayerWeapons* weapons = self.playerWeapons.Get();
    kits::fps::WeaponBehavior* current = weapons ? weapons->CurrentWeapon() : nullptr;
    if (!current) return;
    // Uses the NPC's own reference first and searches its object only when that is empty.
    const kits::fps::CharacterDamage* receiver = npc->characterDamage.Get();
    if (!receiver) receiver = npc->gameObject.TryGetComponent<kits::fps::CharacterDamage>();
    // A dead enemy still colours the crosshair, but neither triggers the animation nor draws fire.
    if (!receiver || !(receiver->hitPoints > 0)) return;
    CrossAnim->SetTrigger("Zoom");
    if (engine::Settings::GetInt(keys::AutioFire, 2) == kAutoFireOn)
        current->gameObject.SendMessage("Fire", engine::Value(), true);
}

void ColorCrosshairByTarget::Reflect(engine::TypeBuilder<ColorCrosshairByTarget>& t) {
    t.Field("factionSprite", &ColorCrosshairByTarget::factionSprite)
        .Field("factionColor", &ColorCrosshairByTarget::factionColor)
        .Field("ZoomTarget", &ColorCrosshairByTarget::ZoomTarget)
        .Field("OuterScope", &ColorCrosshairByTarget::OuterScope)
        .Field("WeaponCam", &ColorCrosshairByTarget::WeaponCam)
        .Field("CrossAnim", &ColorCrosshairByTarget::CrossAnim)
        .Field("CrossHairObject", &ColorCrosshairByTarget::CrossHairObject)
        .Field("InnerCrossHair", &ColorCrosshairByTarget::InnerCrossHair)
        .Field("BlurObject", &ColorCrosshairByTarget::BlurObject)
        .Field("unarmedCrosshairRange", &ColorCrosshairByTarget::unarmedCrosshairRange)
        .Field("unarmedCrosshairMask", &ColorCrosshairByTarget::unarmedCrosshairMask)
        .Field("mainCamTransform", &ColorCrosshairByTarget::mainCamTransform)
        .Field("player", &ColorCrosshairByTarget::player)
        .Field("ClickImage", &ColorCrosshairByTarget::ClickImage)
        .Method("UpdateCrossHair", &ColorCrosshairByTarget::UpdateCrossHair)
        .Method("FireAutio", &ColorCrosshairByTarget::FireAutio)
        .Method("CustomCrossHair", &ColorCrosshairByTarget::CustomCrossHair)
        .Method("CustomCrossHairOuter", &ColorCrosshairByTarget::CustomCrossHairOuter);
}

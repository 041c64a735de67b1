/*
 * Drives the gun choice inside a mission and paints the stored skin on the mission's gun models.
 * The stored CurrentSelectedGun key is the shared state: a grid button or an arrow works out an
 * index and hands it to SaveNewGun(int), which writes the key before updating the icon, the kit's
 * weapon and the crosshair. Test has to run before the panel is used, since it fills in the icons
 * and the lock state. Gameplay_TextureApply reads the same key once in Awake, so a gun chosen
 * later is painted only when ApplyTexture runs again.
 */
#include "game/shop/gun_selection.h"

#include <charconv>

#include <fmt/format.h>

#include "game/flow/keys.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/selectables.h"
#include "platform/kits/fps/weapons.h"
#include "platform/services/services.h"

using engine::Settings;

// --- GamePlayGunSelection -------------------------------------------------------------------------------

void GamePlayGunSelection::Test() {
    // Read with 0 as default here, unlike the kit's weapon set (4).
    const int gun = Settings::GetInt(keys::CurrentSelectedGun, 0);
    InGameGun->sprite = GunsSprite[gun];
    // Only the key's presence counts here, so the tutorial returns at each Test until
    // TutorialShown has written it.
    if (!Settings::HasKey(keys::SelectionUsed)) Tutorial->SetActive(true);
    if (Settings::GetInt(keys::LevelSelected, 0) == 3 && !Settings::HasKey(keys::TankTutorial))
        TankTutorial->SetActive(true);
    // A mirror of the stored gun; Next and Back step from the key, not from this field.
    CurrentGun = gun;
    CheckLockStatus();
    // GunsSprite needs at least as many entries as TargetGuns, because one index serves both
    // lists.
    for (int i = 0; i < TargetGuns.Length(); ++i)
        TargetGuns[i]->sprite = GunsSprite[i];
}

void GamePlayGunSelection::CheckLockStatus() {
    for (int i = 0; i < TargetGuns.Length(); ++i) {
        // A grid image without a Button stops the loop with an error naming its path, and the
        // buttons after it keep their previous state.
        engine::Button* button = TargetGuns[i]->gameObject.TryGetComponent<engine::Button>();
        if (!button)
            engine::ThrowScriptError(fmt::format("\"{}\" has no Button", TargetGuns[i]->gameObject.Path()));
        button->interactable = Settings::HasKey(keys::WeaponIsUnlock(i));
    }
}

void GamePlayGunSelection::SaveNewGun() {
    engine::EventSystem* events = engine::EventSystem::Current();
    // Without an event system the pointer is null too, so one check covers both cases.
    engine::GameObject* pressed = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!pressed) engine::ThrowScriptError("SaveNewGun: no pressed button is selected");
    const std::string& name = pressed->Name();
    int index = 0;
    // The whole name has to be consumed: "7" gives 7, while "7a" stops early at the letter and is
    // refused.
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        engine::ThrowScriptError(fmt::format("SaveNewGun: button name \"{}\" is not a gun index", name));
    SaveNewGun(index);
}

void GamePlayGunSelection::SaveNewGun(int index) {
    Settings::SetInt(keys::CurrentSelectedGun, index);
    InGameGun->sprite = GunsSprite[index];
    kits::fps::PlayerWeapons* weapons = engine::FindObjectOfType<kits::fps::PlayerWeapons>();
    if (!weapons) engine::ThrowScriptError("SaveNewGun: no PlayerWeapons in the scene");
    // The switch also picks the silenced or the normal fire sound by index + "HasSilencer".
    weapons->ChangeWeapon(index);
    // Kept last because an empty CrossHair field ends the callback, by which time the gun is
    // already stored and switched.
    RefreshCrossHair();
}

void GamePlayGunSelection::RefreshCrossHair() {
    // By name: the crosshair component offers "UpdateCrossHair"; an empty field ends the callback here.
    CrossHair->gameObject.SendMessage("UpdateCrossHair", {}, true);
}

void GamePlayGunSelection::Next() {
    int gun = Settings::GetInt(keys::CurrentSelectedGun, 0);
    // With ten buttons 8 goes to 9 and 9 wraps to 0; an empty grid also gives 0.
    gun = gun < TargetGuns.Length() - 1 ? gun + 1 : 0;
    CurrentGun = gun;
    SaveNewGun(gun);
}

void GamePlayGunSelection::Back() {
    int gun = Settings::GetInt(keys::CurrentSelectedGun, 0);
    // From 5 this gives 4, from 0 it gives 9. Next wraps by the list's length, so kLastGun has to
    // follow when the number of grid buttons changes.
    gun = gun <= 0 ? kLastGun : gun - 1;
    CurrentGun = gun;
    SaveNewGun(gun);
}

void GamePlayGunSelection::TutorialShown() {
    Settings::SetString(keys::SelectionUsed, keys::words::Done);
}

void GamePlayGunSelection::TankTutorialShown() {
    Settings::SetString(keys::TankTutorial, keys::words::Done);
}

void GamePlayGunSelection::Reflect(engine::TypeBuilder<GamePlayGunSelection>& t) {
    // SaveNewGun is overloaded, so its bare address would be ambiguous; lambdas pick the overload,
    // and the one taking an index gets a name of its own.
    t.Field("TargetGuns", &GamePlayGunSelection::TargetGuns)
        .Field("GunsSprite", &GamePlayGunSelection::GunsSprite)
        .Field("InGameGun", &GamePlayGunSelection::InGameGun)
        .Field("CurrentGun", &GamePlayGunSelection::CurrentGun)
        .Field("CrossHair", &GamePlayGunSelection::CrossHair)
        .Field("Tutorial", &GamePlayGunSelection::Tutorial)
        .Field("TankTutorial", &GamePlayGunSelection::TankTutorial)
        .Method("Test", &GamePlayGunSelection::Test)
        .Method("CheckLockStatus", &GamePlayGunSelection::CheckLockStatus)
        .Action("SaveNewGun", [](GamePlayGunSelection& s) { s.SaveNewGun(); })
        .Setter<int>("SaveNewGunIndex", [](GamePlayGunSelection& s, int index) { s.SaveNewGun(index); })
        .Range(0, kLastGun)
        .Method("Next", &GamePlayGunSelection::Next)
        .Method("Back", &GamePlayGunSelection::Back)
        .Method("TutorialShown", &GamePlayGunSelection::TutorialShown)
        .Method("TankTutorialShown", &GamePlayGunSelection::TankTutorialShown);
}

// --- Gameplay_TextureApply ------------------------------------------------------------------------------

void Gameplay_TextureApply::Awake() {
    ApplyTexture();
}

void Gameplay_TextureApply::ApplyTexture() {
    // Both read with 0 as default, like every mission reader of the gun.
    const int gun = Settings::GetInt(keys::CurrentSelectedGun, 0);
    // The store writes this key under the record's WeaponIndex, so the Guns list has to be ordered
    // by that same number.
    const int skin = Settings::GetInt(keys::CurrentTexture(gun), 0);
    GunData& data = Guns[gun];
    engine::Texture* texture = data.Textures[skin].Get();
    shop::PaintSharedMaterials(data.TargetRenderers, texture);
    // The skin's parameter is keyed by the gun's name, so each gun reports under its own key.
    services::AnalyticsEvent event("Gun");
    // For a gun named "A" with skin 2 the middle parameter is "A Texture " = 2, the trailing space
    // being part of the key.
    event.Add("GunIndex", gun).Add(data.GunName + " Texture ", skin).Add("GunName", data.GunName);
    services::Services::Analytics().CustomEvent(event);
}

void Gameplay_TextureApply::Reflect(engine::TypeBuilder<Gameplay_TextureApply>& t) {
    t.Field("Guns", &Gameplay_TextureApply::Guns).Method("ApplyTexture", &Gameplay_TextureApply::ApplyTexture);
}

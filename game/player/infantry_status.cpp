/*
 * Copies the player's placement, look angles, health and weapon number into one list entry, and
 * writes only the placement and look angles back. RecordData and ApplyData both work on the entry
 * that CurrentIndex names, so it has to be set before either call, while ApplyDataCustomIndex
 * takes its own index through the same Apply. The second class switches whole lists of objects and
 * sets the map's alpha in the same call, so controls and map change together.
 */
#include "game/player/infantry_status.h"

#include "platform/engine/core/engine.h"
#include "platform/kits/fps/weapons.h"

void Infantry_Status::PlayerData::Reflect(engine::TypeBuilder<PlayerData>& t) {
    t.Field("Name", &PlayerData::Name)
        .Field("hitPoints", &PlayerData::hitPoints)
        .Field("maximumHitPoints", &PlayerData::maximumHitPoints)
        .Field("currentWeapon", &PlayerData::currentWeapon)
        .Field("mouseLookX", &PlayerData::mouseLookX)
        .Field("mouseLookY", &PlayerData::mouseLookY)
        .Field("position", &PlayerData::position)
        .Field("rotation", &PlayerData::rotation);
}

// Overwrites the entry in place through a reference and leaves its Name alone. CurrentIndex must
// already name an existing entry, because the list is not grown here.
void Infantry_Status::RecordData() {
    PlayerData& entry = Locations[CurrentIndex];
    entry.position = m_player->transform.Position();
    entry.rotation = m_player->transform.Rotation();
    entry.mouseLookX = m_mouseLook->rotationX;
    entry.mouseLookY = m_mouseLook->rotationY;
    entry.hitPoints = m_player->hitPoints;
    entry.maximumHitPoints = m_player->maximumHitPoints;
    entry.currentWeapon = m_player->playerWeapons->currentWeapon;
}

void Infantry_Status::ApplyData() { Apply(CurrentIndex); }

void Infantry_Status::ApplyDataCustomIndex(int index) { Apply(index); }

// Shared by both public variants, so they differ only in the index used. The mover is looked up on
// the object that carries the look component, which need not be the player's own object.
void Infantry_Status::Apply(int index) {
    const PlayerData& entry = Locations[index];
    engine::GameObject& lookObject = m_mouseLook->gameObject;
    auto mover = lookObject.GetComponent<kits::fps::PlayerCharacter>();
    if (!mover) {
        // Only ever driven from here: it must not run on its own.
        mover = &lookObject.AddComponent<kits::fps::PlayerCharacter>();
        mover->SetEnabled(false);
    }
    // Runs on every restore, also for a mover that was already present. Both calls come before the
    // placement is written, so the recorded position and rotation have the last word here.
    mover->Initialize();
    mover->CancelMove();
    m_player->transform.SetPosition(entry.position);
    m_player->transform.SetRotation(entry.rotation);
    // The look component keeps its own angles, so they are restored together with the rotation
    // recorded beside them. Restoring one without the other would mix two moments.
    m_mouseLook->rotationX = entry.mouseLookX;
    m_mouseLook->rotationY = entry.mouseLookY;
}

void Infantry_Status::ChangeWeapon(int index) {
    // The kit's own routine slot runs the selection: it ends with the weapons if they go first.
    m_player->playerWeapons->ChangeWeapon(index);
}

void Infantry_Status::Reflect(engine::TypeBuilder<Infantry_Status>& t) {
    t.Field("m_player", &Infantry_Status::m_player)
        .Field("m_mouseLook", &Infantry_Status::m_mouseLook)
        .Field("CurrentIndex", &Infantry_Status::CurrentIndex)
        .Field("Locations", &Infantry_Status::Locations)
        .Method("RecordData", &Infantry_Status::RecordData)
        .Method("ApplyData", &Infantry_Status::ApplyData)
        .Method("ApplyDataCustomIndex", &Infantry_Status::ApplyDataCustomIndex)
        .Method("ChangeWeapon", &Infantry_Status::ChangeWeapon);
}

// An empty list is simply a no-op, but each reference in a filled list must be set, since it is
// dereferenced unchecked.
void UI_Transitions::SetAll(engine::List<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (auto& object : objects) object->SetActive(active);
}

void UI_Transitions::DisableInfantry() {
    SetAll(WeaponUI, false);
    SetAll(InfantryButtons, false);
    MapStatus(0);
}

void UI_Transitions::EnableInfantry() {
    SetAll(WeaponUI, true);
    SetAll(InfantryButtons, true);
    MapStatus(1);
}

// Leaves the on-foot lists as they are, so going from walking to the gun also takes
// DisableInfantry.
void UI_Transitions::EnableEW() {
    SetAll(HumveeShootButtons, true);
    MapStatus(0);
}

// Brings the map back to full opacity even while the on-foot controls are still off; whichever of
// these calls runs last decides the alpha.
void UI_Transitions::DisableEW() {
    SetAll(HumveeShootButtons, false);
    MapStatus(1);
}

void UI_Transitions::MapStatus(float value) { Map->alpha = value; }

void UI_Transitions::Reflect(engine::TypeBuilder<UI_Transitions>& t) {
    t.Field("HumveeShootButtons", &UI_Transitions::HumveeShootButtons)
        .Field("InfantryButtons", &UI_Transitions::InfantryButtons)
        .Field("WeaponUI", &UI_Transitions::WeaponUI)
        .Field("Map", &UI_Transitions::Map)
        .Method("DisableInfantry", &UI_Transitions::DisableInfantry)
        .Method("EnableInfantry", &UI_Transitions::EnableInfantry)
        .Method("EnableEW", &UI_Transitions::EnableEW)
        .Method("DisableEW", &UI_Transitions::DisableEW)
        .Method("MapStatus", &UI_Transitions::MapStatus);
}

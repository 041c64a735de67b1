/*
 * Switches the player between walking and two gunner positions by enabling or disabling one fixed
 * set of components. A transition may also change the transform the maps follow and the parent and
 * physics state of the player rig. CurrentLevel, worked out on waking, picks the vehicle from the
 * per-slot lists, so Awake must run before a transition. The component searches throw a script
 * error when nothing is found, which leaves the steps already taken in place.
 */
#include "game/player/player_state.h"

#include "game/flow/keys.h"
#include "game/mission/map_manager.h"
#include "game/player/infantry_status.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/minimap/minimap.h"

namespace {

/// The first behaviour of the type under `root` on active objects; a script error naming it when none.
template <class T>
T& Required(const engine::GameObject& root, const char* what) {
    auto found = root.GetComponentInChildren<T>();
    if (!found) engine::ThrowScriptError(std::string("no ") + what + " under " + root.Path());
    return *found;
}

/// The same by registered type name, for components of subsystems above this one.
engine::Behaviour& RequiredByName(const engine::GameObject& root, const char* typeName) {
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(typeName);
    engine::Behaviour* found = nullptr;
    if (type) {
        // Depth-first search, parent before children; it takes itself as an argument because a
        // lambda has no name to call. An inactive object hides its whole subtree, and the check of
        // found skips the remaining siblings after a hit.
        auto visit = [&](auto& self, const engine::GameObject& g) -> void {
            if (found || g.IsDestroyed() || !g.ActiveInHierarchy()) return;
            if (auto* c = dynamic_cast<engine::Behaviour*>(g.GetComponent(*type))) {
                found = c;
                return;
            }
            for (engine::Transform* child : g.transform.Children()) self(self, child->gameObject);
        };
        visit(visit, root);
    }
    if (!found) engine::ThrowScriptError(std::string("no ") + typeName + " under " + root.Path());
    return *found;
}

} // namespace

// Levels 4 and 9 share slots 0 and 1 with levels 0 and 1, so those vehicles need no list entries
// of their own.
int PlayerState::SlotOfLevel(int levelIndex) {
    if (levelIndex == 9) return 1;
    if (levelIndex == 4) return 0;
    return levelIndex;
}

// Read once, so a later change of the setting does not move the slot; with no setting saved, level
// 0 gives slot 0.
void PlayerState::Awake() { CurrentLevel = SlotOfLevel(engine::Settings::GetInt(keys::LevelSelected, 0)); }

engine::Transform& PlayerState::KitPlayerPlacement() const {
    return Required<kits::fps::FPSPlayer>(gameObject, "first-person player").transform;
}

void PlayerState::TrackPlayer(engine::Transform& placement) {
    MapManager::Instance()->SetPlayer(&placement);
    kits::minimap::MinimapController::Instance()->SetPlayer(&placement);
}

void PlayerState::SwitchOnFootSet(bool on) {
    Required<kits::fps::FPSPlayer>(gameObject, "first-person player").SetEnabled(on);
    Required<kits::fps::Ironsights>(gameObject, "aiming").SetEnabled(on);
    Required<kits::fps::FPSRigidBodyWalker>(gameObject, "movement").SetEnabled(on);
    Required<kits::fps::DragRigidbody>(gameObject, "object dragging").SetEnabled(on);
    RequiredByName(gameObject, "AutoAimOnTarget").SetEnabled(on);
    RequiredByName(gameObject, "ColorCrosshairByTarget").SetEnabled(on);
    // Gravity goes to the first rigid body found in the hierarchy, whereas the kinematic flag is
    // set on the one beside the kit player.
    auto body = gameObject.GetComponentInChildren<engine::Rigidbody>();
    if (!body) engine::ThrowScriptError("no rigid body under " + gameObject.Path());
    body->useGravity = on;
    Required<kits::fps::WeaponPivot>(gameObject, "weapon sway").SetEnabled(on);
    InfantryCamera->GetComponent<engine::Camera>()->SetEnabled(on);
    InfantryCamera->GetComponent<engine::AudioListener>()->SetEnabled(on);
    InfantryCamera->GetComponent<engine::FlareLayer>()->SetEnabled(on);
}

void PlayerState::TransitionToHeliGun() {
    // Uses CurrentLevel directly, so on level 6 the heli rig is entry 6 while the humvee lists are
    // read at entry 0.
    engine::Transform& rig = *HeliGunParent[CurrentLevel];
    TrackPlayer(rig);
    DisableState();
    rig.gameObject.SetActive(true);
    GoToCity->Play();
}

void PlayerState::TransitionToGround(int index) {
    TrackPlayer(KitPlayerPlacement());
    EnableState(index);
    HeliGunParent[CurrentLevel]->gameObject.SetActive(false);
}

void PlayerState::TransitionToHumvee() {
    const int slot = HumveeSlot();
    HumveeGun[slot]->SetActive(true);
    transform.SetParent(HumveeParent[slot].Get(), true);
    DisableInfantryMovement();
}

void PlayerState::DisableState() { SwitchOnFootSet(false); }

void PlayerState::DisableInfantryMovement() {
    // Kinematic because the rig now hangs under the vehicle: even without gravity, a dynamic body
    // would still answer to collisions and leftover speed and drift from the seat.
    KitPlayerPlacement().gameObject.GetComponent<engine::Rigidbody>()->isKinematic = true;
    SwitchOnFootSet(false);
}

void PlayerState::EnableState(int index) {
    KitPlayerPlacement().gameObject.GetComponent<engine::Rigidbody>()->isKinematic = false;
    SwitchOnFootSet(true);
    // Detached before the placement below, so that the vehicle no longer carries the rig along.
    transform.SetParent(nullptr, true);
    auto status = Infantry_Status::Instance();
    // ApplyData takes no index, so the entry has to be chosen before the call.
    status->CurrentIndex = index;
    status->ApplyData();
}

void PlayerState::Reflect(engine::TypeBuilder<PlayerState>& t) {
    // CurrentLevel is exposed, but Awake overwrites a value set in the scene.
    t.Field("CurrentLevel", &PlayerState::CurrentLevel)
        .Field("GoToCity", &PlayerState::GoToCity)
        .Field("InfantryCamera", &PlayerState::InfantryCamera)
        .Field("HeliGunParent", &PlayerState::HeliGunParent)
        .Field("HumveeParent", &PlayerState::HumveeParent)
        .Field("HumveeGun", &PlayerState::HumveeGun)
        .Method("TransitionToHeliGun", &PlayerState::TransitionToHeliGun)
        .Method("TransitionToGround", &PlayerState::TransitionToGround)
        .Method("TransitionToHumvee", &PlayerState::TransitionToHumvee)
        .Method("DisableState", &PlayerState::DisableState)
        .Method("DisableInfantryMovement", &PlayerState::DisableInfantryMovement)
        .Method("EnableState", &PlayerState::EnableState);
}

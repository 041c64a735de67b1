#pragma once
// Keeping the on-foot player consistent across vehicle segments: Infantry_Status records and restores
// the player's placement and view angles at location entries and switches its weapon; UI_Transitions
// switches the on-foot and humvee-gun control sets and the map panel's opacity.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/player.h"

class Infantry_Status : public Kv::Kv_Behaviour, public engine::GlobalInstance<Infantry_Status> {
public:
    /// One location entry (a plain record; designers fill the first values).
    struct PlayerData {
        /// For designers; nothing reads it.
        std::string Name;
        float hitPoints = 0;
        float maximumHitPoints = 0;
        int currentWeapon = 0;
        float mouseLookX = 0;
        float mouseLookY = 0;
        engine::Vector3 position{0, 0, 0};
        engine::Quaternion rotation{1, 0, 0, 0};

        static void Reflect(engine::TypeBuilder<PlayerData>& t);
    };

    engine::Ref<kits::fps::FPSPlayer> m_player;
    engine::Ref<kits::fps::SmoothMouseLook> m_mouseLook;
    int CurrentIndex = 0;
    engine::List<PlayerData> Locations;

    /// The player's placement, view angles, health and weapon into Locations[CurrentIndex].
    void RecordData();
    /// The player standing at Locations[CurrentIndex] with its view angles (health and weapon stay).
    void ApplyData();
    /// The same with Locations[index]; CurrentIndex is left as it is.
    void ApplyDataCustomIndex(int index);
    /// Starts the kit's weapon selection for weapon `index`.
    void ChangeWeapon(int index);

    static void Reflect(engine::TypeBuilder<Infantry_Status>& t);

private:
    void Apply(int index);
};

class UI_Transitions : public Kv::Kv_Behaviour, public engine::GlobalInstance<UI_Transitions> {
public:
    engine::List<engine::Ref<engine::GameObject>> HumveeShootButtons;
    engine::List<engine::Ref<engine::GameObject>> InfantryButtons;
    engine::List<engine::Ref<engine::GameObject>> WeaponUI;
    /// The map panel; only its opacity changes.
    engine::Ref<engine::CanvasGroup> Map;

    void DisableInfantry();
    void EnableInfantry();
    void EnableEW();
    void DisableEW();
    void MapStatus(float value);

    static void Reflect(engine::TypeBuilder<UI_Transitions>& t);

private:
    static void SetAll(engine::List<engine::Ref<engine::GameObject>>& objects, bool active);
};

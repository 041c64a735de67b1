#pragma once
// The mission's side of the shop.
//
// GamePlayGunSelection runs the in-mission gun panel: a grid of gun buttons (only guns owned in the
// weapon browser's record take clicks), next and back arrows over every gun, the HUD icon of the gun
// carried, and two first-time tutorials (gun selection, and on level index 3 the tank tutorial). A choice
// is stored, switches the first-person kit's weapon set at once and refreshes the crosshair.
//
// Gameplay_TextureApply paints the selected skin of the selected gun on the mission's gun models as the
// scene loads, and reports the choice in the "Gun" analytics event.

#include "game/framework/kv_behaviour.h"
#include "game/shop/catalogue.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/graphics.h"

class GamePlayGunSelection : public Kv::Kv_Behaviour {
public:
    /// Back from gun 0 goes here: the grid has 10 gun buttons.
    static constexpr int kLastGun = 9;

    /// One gun button per gun index, each object named with its index ("0", "1" ...).
    engine::List<engine::Ref<engine::Image>> TargetGuns;
    /// Gun icons by gun index.
    engine::List<engine::Ref<engine::Sprite>> GunsSprite;
    /// The HUD icon of the gun carried.
    engine::Ref<engine::Image> InGameGun;
    /// The last gun chosen through the arrows.
    int CurrentGun = 0;
    /// The crosshair, refreshed after every change ("UpdateCrossHair").
    engine::Ref<engine::Behaviour> CrossHair;
    engine::Ref<engine::GameObject> Tutorial;
    engine::Ref<engine::GameObject> TankTutorial;

    /// Sets the panel up; the scene calls it before the panel is used.
    void Test();
    /// A grid button takes clicks exactly when its gun is owned ("WeaponIsUnlock" + i).
    void CheckLockStatus();
    /// Every grid button: the gun is the number the pressed (selected) button's object is named.
    void SaveNewGun();
    /// Stores the gun, shows its icon, switches the kit's weapon and refreshes the crosshair.
    void SaveNewGun(int index);
    /// The arrows step through every gun index without looking at ownership.
    void Next();
    void Back();
    void TutorialShown();
    void TankTutorialShown();

    static void Reflect(engine::TypeBuilder<GamePlayGunSelection>& t);

private:
    void RefreshCrossHair();
};

class Gameplay_TextureApply : public Kv::Kv_Behaviour {
public:
    /// By gun index.
    engine::List<GunData> Guns;

    /// ApplyTexture.
    void Awake() override;
    /// Paints the stored skin of the stored gun, then sends the "Gun" event.
    void ApplyTexture();

    static void Reflect(engine::TypeBuilder<Gameplay_TextureApply>& t);
};

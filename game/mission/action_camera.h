#pragma once
// The kill cinematic and slow motion. HandleActionCamBehaviour runs three timed steps: the gun close-up
// (2.6 s of game time), the bullet's flight (2.6 s), then back to play. The weapons kit's health
// component with the action-camera flag starts it with its cut-scene index, through the kit's
// ActionCamStarter hook, which this component holds while enabled. The head-up display is left
// transparent: the scene restores it.
// SlowMotion holds the game at a quarter speed while Q is held.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/weapons/health.h"

class HandleActionCamBehaviour : public engine::Behaviour,
                                 public engine::GlobalInstance<HandleActionCamBehaviour>,
                                 public kits::weapons::ActionCamStarter {
public:
    ~HandleActionCamBehaviour() override { kits::weapons::WeaponsHooks::ClearActionCamStarter(this); }

    engine::Ref<engine::GameObject> GunCutScene;
    engine::List<engine::Ref<engine::GameObject>> BulletCutScene;
    engine::List<engine::Ref<engine::GameObject>> GunMesh;
    /// The first-person kit's camera object.
    engine::Ref<engine::GameObject> Infantry_Cam;
    int Index = 0;
    engine::Ref<kits::fps::FPSPlayer> player;
    engine::Ref<engine::CanvasGroup> Hud;
    engine::Ref<engine::CanvasGroup> UI;

    void OnEnable() override { kits::weapons::WeaponsHooks::SetActionCamStarter(this); }
    void OnDisable() override { kits::weapons::WeaponsHooks::ClearActionCamStarter(this); }

    void InitializeActionCam(int index) override;
    void ActiveBulletCam();
    void DeactiveBulletCam();

    static void Reflect(engine::TypeBuilder<HandleActionCamBehaviour>& t);
};

class SlowMotion : public engine::Behaviour {
public:
    bool enableSloMo = true;

    void Update() override;

    static void Reflect(engine::TypeBuilder<SlowMotion>& t);
};

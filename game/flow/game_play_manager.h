#pragma once
// GamePlayManager: the gameplay scene's flow: prepares the scene, pauses and resumes, shows one panel at a
// time, completes or fails the mission and leaves the scene. Mission rules live elsewhere: the tally,
// the map or a scene event calls GameComplete; the player's death (first-person kit, tank kit) or a
// scene event calls GameFailed. Nothing guards the transitions: every operation runs whenever called.
//
// Panels by index: 0 pause, 1 mission complete, 2 mission failed, 3 notice.

#include <vector>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/ui/graphics.h"

class GamePlayManager : public Kv::Kv_Behaviour, public engine::GlobalInstance<GamePlayManager> {
public:
    /// 0 pause, 1 complete, 2 failed, 3 notice; it may hold more.
    engine::List<engine::Ref<engine::GameObject>> Panel_Refrences;
    /// Where enemy death sounds play.
    engine::Ref<engine::AudioSource> DieSoundSource;
    /// The fill bar InitPlacement animates.
    engine::Ref<engine::Image> PlacementSlider;

    void Awake() override;
    void Start() override;

    /// Deactivates every panel, then activates this one.
    void EnablePanel(int index);
    void DisableAllPanel();
    void Pause();
    void Resume();
    /// The mission is won: unlock, achievement, analytics now; results and panel 2 s of game time later.
    void GameComplete();
    /// The delayed half of GameComplete.
    void Complete();
    /// The mission is lost: results, panel and ads; the time scale is left running.
    void GameFailed();
    /// Next level: sets the carried flag, stores the following level index and loads the menu.
    void Next();
    /// Hides the notice panel, then loads the scene with this build index.
    void LoadScene(int index);
    /// Loads the scene, then asks the menu to open on its gun panel.
    void LoadScene1(int index);
    /// The notice's close button.
    void Noticepanalcross();
    /// Fills the image (PlacementSlider when none is given) to 1 over 5 s.
    void InitPlacement(engine::Ref<engine::Image> image);
    /// The first-person kit's enemy death sound: one of the clips, chosen uniformly, on DieSoundSource.
    void PlayDieSound(const std::vector<engine::Ref<engine::AudioClip>>& clips);

    static void Reflect(engine::TypeBuilder<GamePlayManager>& t);
};

// The kill cinematic's three timed steps, how a health component starts it, and slow motion on Q.
#include <gtest/gtest.h>

#include "game/framework/framework_types.h"
#include "game/mission/action_camera.h"
#include "game/mission/mission_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/time.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/fps/fps_kit_types.h"
#include "platform/kits/touch/touch_controls.h"
#include "platform/kits/weapons/health.h"
#include "platform/kits/weapons/weapons_kit_types.h"

namespace {

// Fine enough to stop two frames either side of the 2.6 s step that the tests probe.
constexpr double kFrame = 0.05;

// Builds the objects the cinematic switches: the gun close-up, two bullet cuts, two gun meshes,
// the player, the camera and two canvas groups. Tests then start the sequence and step the clock.
class ActionCamWorld : public ::testing::Test {
public:
    ActionCamWorld() {
        engine::RegisterEngineTypes();
        kits::fps::RegisterFpsKitTypes();
        kits::weapons::RegisterWeaponsKitTypes();
        Kv::RegisterFrameworkTypes();
        RegisterMissionTypes();
        auto& camObject = engine.CreateObject("InfantryCam");
        camera = &camObject.AddComponent<engine::Camera>();
        // A recognisable value, so the test can tell that the original distance was restored after
        // the close-up cut it to 0.5.
        camera->farClipPlane = 250;
        auto& playerObject = engine.CreateObject("Player");
        player = &playerObject.AddComponent<kits::fps::FPSPlayer>();
        gunCut = &engine.CreateObject("GunCutScene");
        gunCut->SetActive(false);
        for (const char* name : {"BulletCut0", "BulletCut1"}) {
            auto& cut = engine.CreateObject(name);
            cut.SetActive(false);
            bulletCuts.push_back(&cut);
        }
        for (const char* name : {"Rifle", "Scope"}) meshes.push_back(&engine.CreateObject(name));
        hud = &engine.CreateObject("Hud").AddComponent<engine::CanvasGroup>();
        ui = &engine.CreateObject("UI").AddComponent<engine::CanvasGroup>();

        auto& director = engine.CreateObject("ActionCam");
        // Kept inactive while the references are filled in, so the component comes to life with
        // all of them set; activation and one frame follow at the end.
        director.SetActive(false);
        cam = &director.AddComponent<HandleActionCamBehaviour>();
        cam->GunCutScene = gunCut;
        for (auto* cut : bulletCuts) cam->BulletCutScene.push_back(cut);
        for (auto* mesh : meshes) cam->GunMesh.push_back(mesh);
        cam->Infantry_Cam = &camObject;
        cam->player = player;
        cam->Hud = hud;
        cam->UI = ui;
        director.SetActive(true);
        engine.StepFrames(1, kFrame);
    }

    // Not the negation of MeshesHidden: with one mesh on and the other off both return false, so a
    // half-applied switch fails either check.
    bool MeshesShown() const { return meshes[0]->ActiveSelf() && meshes[1]->ActiveSelf(); }
    bool MeshesHidden() const { return !meshes[0]->ActiveSelf() && !meshes[1]->ActiveSelf(); }

    // Declared before the engine, so it is constructed first and destroyed last and covers the
    // engine's whole life.
    engine::LogCapture log;
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    kits::fps::FPSPlayer* player = nullptr;
    engine::GameObject* gunCut = nullptr;
    std::vector<engine::GameObject*> bulletCuts, meshes;
    engine::CanvasGroup *hud = nullptr, *ui = nullptr;
    HandleActionCamBehaviour* cam = nullptr;
};

TEST_F(ActionCamWorld, ThreeStepsAndWhatTheyLeaveBehind) {
    // Set first so that the cinematic has a zoom to cancel.
    player->zoomed = true;
    cam->InitializeActionCam(1);
    EXPECT_TRUE(MeshesHidden());
    EXPECT_TRUE(gunCut->ActiveSelf());
    EXPECT_FLOAT_EQ(camera->farClipPlane, 0.5f);
    EXPECT_FALSE(player->zoomed);
    EXPECT_EQ(hud->alpha, 0);
    EXPECT_EQ(ui->alpha, 0);

    // 2.5 s is still inside the close-up; the next 0.2 s brings the total to 2.7 and past its end
    // at 2.6. The last run makes it 5.3 s, by which time the bullet cut is over too.
    engine.StepSeconds(2.5, kFrame);
    EXPECT_FALSE(bulletCuts[1]->ActiveSelf()) << "the close-up lasts 2.6 s";
    engine.StepSeconds(0.2, kFrame);
    EXPECT_TRUE(bulletCuts[1]->ActiveSelf());
    EXPECT_FALSE(bulletCuts[0]->ActiveSelf());
    EXPECT_FALSE(gunCut->ActiveSelf());
    EXPECT_TRUE(MeshesHidden());

    engine.StepSeconds(2.6, kFrame);
    EXPECT_FALSE(bulletCuts[1]->ActiveSelf());
    EXPECT_FALSE(gunCut->ActiveSelf());
    EXPECT_TRUE(MeshesShown());
    EXPECT_FLOAT_EQ(camera->farClipPlane, 250);
    // The scene brings the interface back, and the time scale was never the cinematic's.
    EXPECT_EQ(hud->alpha, 0);
    EXPECT_EQ(ui->alpha, 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(ActionCamWorld, APauseHoldsTheSequence) {
    cam->InitializeActionCam(0);
    engine::Time::SetTimeScale(0);
    // Ten seconds at time scale 0 add nothing to the sequence, so it still needs its full 2.6 s
    // once time runs again.
    engine.StepSeconds(10, kFrame);
    EXPECT_TRUE(gunCut->ActiveSelf());
    engine::Time::SetTimeScale(1);
    engine.StepSeconds(2.7, kFrame);
    EXPECT_TRUE(bulletCuts[0]->ActiveSelf());
}

TEST_F(ActionCamWorld, AKillWithTheFlagPlaysTheCutSceneInsteadOfTheDeath) {
    auto& target = engine.CreateObject("Target");
    auto& health = target.AddComponent<kits::weapons::Health>();
    health.useActionCam = true;
    health.actionCamIndex = 1;
    // Counts onDie calls: with the flag set, the kill is handed to the cinematic, the listener
    // stays silent and the target is not destroyed.
    int deaths = 0;
    health.onDie.AddListener([&] { ++deaths; });
    engine.StepFrames(1, kFrame);
    target.SendMessage("ChangeHealth", -500.0f);
    EXPECT_TRUE(gunCut->ActiveSelf());
    // The health component's actionCamIndex is passed on and picks the bullet cut.
    EXPECT_EQ(cam->Index, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(target.IsDestroyed());
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(ActionCamWorld, ADisabledCinematicTakesNoKills) {
    cam->SetEnabled(false);
    auto& target = engine.CreateObject("Target");
    auto& health = target.AddComponent<kits::weapons::Health>();
    health.useActionCam = true;
    engine.StepFrames(1, kFrame);
    target.SendMessage("ChangeHealth", -500.0f);
    EXPECT_FALSE(gunCut->ActiveSelf());
    EXPECT_EQ(log.Errors(), 1) << "a flagged kill with no cinematic to run is one error line";
}

TEST_F(ActionCamWorld, AMissingBulletCutSceneEndsTheSecondStepWithOneLine) {
    // Index 5 is beyond the two cuts. The first step does not use it and runs normally; the
    // failure comes at 2.6 s, within the 3 s run here.
    cam->InitializeActionCam(5);
    engine.StepSeconds(3, kFrame);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(gunCut->ActiveSelf()) << "the steps after the failing one do not run";
    EXPECT_TRUE(MeshesHidden());
}

// Runs SlowMotion alone with a scripted keyboard, so a test decides in which frame Q is down.
class SlowMotionWorld : public ::testing::Test {
public:
    SlowMotionWorld() {
        engine::RegisterEngineTypes();
        RegisterMissionTypes();
        engine.GetInput().SetDevice(&keys);
        engine.CreateObject("SloMo").AddComponent<SlowMotion>();
        engine.Step(kFrame);
    }
    engine::LogCapture log;
    engine::Engine engine;
    kits::touch::TouchControls controls{engine};
    engine::ScriptedInput keys;
};

TEST_F(SlowMotionWorld, QHoldsAQuarterSpeedWithFiftyPhysicsStepsPerRealSecond) {
    keys.Hold(engine::KeyCode::Q);
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    // The physics step shrinks with the time scale: 0.02 × 0.25 = 0.005. A real second then
    // advances 0.25 s of game time, which is again 50 steps.
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.005f);
    keys.Release(engine::KeyCode::Q);
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
}

TEST_F(SlowMotionWorld, WhileOnItOverridesEveryOtherTimeScaleThePauseToo) {
    // Q is up, so the component writes 1 during the step and the pause is lost.
    engine::Time::SetTimeScale(0);
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);

    // With enableSloMo off the component leaves the time scale alone, so the same pause now holds.
    engine.FindByName("SloMo")->GetComponent<SlowMotion>()->enableSloMo = false;
    engine::Time::SetTimeScale(0);
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
}

} // namespace

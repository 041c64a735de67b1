// The scripted levels from the menu: after the tank battle that levels 5 and 7 open with, the autopilot
// walks the objective chain, boards the helicopter or the humvee where the level's trigger puts it on the
// gun, fights from there, is put back on the ground by the ride's last signal and finishes on foot. Each
// is a locked level, reached by seeding its unlock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/mission/action_camera.h"
#include "game/mission/map_manager.h"
#include "game/player/convoy_camera.h"
#include "game/player/infantry_status.h"
#include "game/player/mounted_gun_aim.h"
#include "game/player/player_state.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/minimap/minimap.h"
#include "platform/kits/typewriter/type_text.h"
#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

using Strings = std::vector<std::string>;

// One level and what the timeline must have recorded by its end. The modes also steer the test: a
// first mode of "tank" brings in the battle checks, and an empty list, as for level 6, means there
// is no ride to check.
struct Case {
    int level;
    int checkpoints;
    // In the order played, with a return to the ground as its own entry "on foot".
    Strings modes;
};

// Holds no state of its own; each case builds its world in the test body, so no level sees
// another's store.
class ScriptedLevel : public ::testing::TestWithParam<Case> {};

// Follows one mission through up to three stages, each entered by waiting for the player component
// to be switched off or on again: the tank battle, the ride on the gun, and the rest on foot. The
// autopilot plays during every wait, so the checks between them look at the moment of a change.
// What the whole mission came to is read from the timeline at the end.
TEST_P(ScriptedLevel, TheAutopilotPlaysItThroughFromTheMenu) {
    const Case c = GetParam();
    runner::PilotOptions pilot;
    pilot.level = c.level;
    runner::PlayOptions options = Options(pilot);
    options.unlockToLevel = true;
    RunnerWorld w(options);
    ASSERT_TRUE(w.Until([&] { return w.InMission() && w.Player(); }));
    kits::fps::FPSPlayer& player = *w.Player();

    // Levels 5 and 7 open with their tank battle: the player is handed back on foot where it stood.
    std::size_t ride = 0;
    if (!c.modes.empty() && c.modes[0] == "tank") {
        // A copy taken while the player is still on foot, to compare with where the battle hands
        // control back.
        const engine::Vector3 stood = player.transform.Position();
        ASSERT_TRUE(w.Until([&] { return !player.Enabled() && w.PlayerTank() && w.Tally(); }));
        const std::string battle = "Levels/Level" + std::to_string(c.level) + "/TankBattle";
        // The boxes are measured once, before the fighting, and every later tank position is
        // compared with them.
        std::vector<engine::Bounds> cover;
        for (engine::Transform* block : w.Obj(battle + "/Cover")->transform.Children())
            cover.push_back(block->gameObject.GetComponent<engine::BoxCollider>()->GetBounds());
        // Held weakly: a lost battle unloads the scene.
        std::vector<engine::Ref<engine::GameObject>> tanks{
            engine::Ref<engine::GameObject>(&w.PlayerTank()->gameObject)};
        // The player's tank is already the first entry, so it has to go round the cover like the
        // enemies.
        for (engine::Transform* enemy : w.Obj(battle + "/Enemies")->transform.Children())
            tanks.emplace_back(&enemy->gameObject);
        // The objective line tells the battle, then the chain's first checkpoint once it is over.
        auto objective = [&] {
            // The line is typed out letter by letter, so the full text is asked for and not the
            // part shown so far.
            return w.Obj("Canvas/HUD/Objective")->GetComponent<engine::TypeText>()->FullText();
        };
        std::string battleObjective;
        // Adds one for each tank, block and check in which the tank's centre lies inside the block
        // seen from above; height is ignored. With a block centred at x = 10 and an extent of 2, a
        // tank at 11 is inside in x and one at 12 is not. A tank that is gone adds nothing, as its
        // reference is tested first.
        int throughCover = 0;
        ASSERT_TRUE(w.Until([&] {
            // Tested before anything else, because a lost battle unloads the scene and the player
            // with it. The wait then ends, and the ASSERT on InMission below reports the loss.
            if (!w.InMission()) return true;
            // Taken once, on the first check after two seconds of game time, and then kept, since
            // the line changes when the battle is over.
            if (battleObjective.empty() && w.GameTime() > 2) battleObjective = objective();
            for (const auto& tank : tanks)
                for (const engine::Bounds& b : cover)
                    throughCover += tank &&
                                    std::abs(tank->transform.Position().x - b.center.x) < b.extents.x &&
                                    std::abs(tank->transform.Position().z - b.center.z) < b.extents.z;
            return player.Enabled();
        }));
        EXPECT_EQ(throughCover, 0) << "every tank went round the battle's cover";
        ASSERT_TRUE(w.InMission()) << "the tank battle was lost";
        EXPECT_LT(engine::Distance(player.transform.Position(), stood), 0.5f);
        EXPECT_EQ(w.run.GetTimeline().Current()->kills, 3) << "the battle ends with its third tank";
        EXPECT_FALSE(w.Engine().FindObjectOfType<Convoy_Camera_Generic>()->isRendering);
        EXPECT_FALSE(w.Shown("Canvas/TankUI")) << "the view switches go with the tank";
        ASSERT_NE(w.PlayerTank(), nullptr);
        EXPECT_FALSE(w.PlayerTank()->gameObject.ActiveInHierarchy()) << "out of the tank";
        EXPECT_EQ(battleObjective, "Destroy the enemy tanks");
        EXPECT_EQ(objective(), MapManager::Instance()->CheckPoints[0].ObjectiveText);
        // Modes 0 and 1 were "tank" and "on foot", so the gun is at index 2.
        ride = 2;
    }
    // Level 10 enters with ride 0 and levels 5 and 7 with 2. Level 6 has no modes, so 0 < 0 skips
    // the whole part.
    if (ride < c.modes.size()) {
        ASSERT_TRUE(w.Until([&] { return !player.Enabled(); })) << "never got on a gun";
        w.Frames(1);
        // On the gun: its camera is the view, and the map and minimap follow what the player rides.
        MountedGunAim* gun = w.Engine().FindObjectOfType<MountedGunAim>();
        ASSERT_NE(gun, nullptr);
        ASSERT_NE(engine::Camera::Main(), nullptr);
        EXPECT_TRUE(engine::Camera::Main()->transform.IsChildOf(gun->transform));
        PlayerState& state = *PlayerState::Instance();
        engine::Transform* tracked = MapManager::Instance()->_player.Get();
        EXPECT_EQ(kits::minimap::MinimapController::Instance()->player.Get(), tracked);
        // The two rides are tracked differently. On the humvee the player's own transform is still
        // followed, as it is parented under the vehicle; on the helicopter the map follows the
        // gun's parent set for the level.
        if (c.modes[ride] == "humvee gun") {
            EXPECT_EQ(tracked, &player.transform);
            EXPECT_NE(player.transform.Parent(), nullptr) << "the rig rides under the seat";
        } else {
            EXPECT_EQ(tracked, state.HeliGunParent[state.CurrentLevel].Get());
        }
        ASSERT_TRUE(w.Until([&] { return player.Enabled(); })) << "never back on the ground";
        // The second of the listed places is where the ride sets the player down. The player must
        // also have no parent again, or it would go on moving with the ride.
        const engine::Vector3 landing = Infantry_Status::Instance()->Locations[1].position;
        EXPECT_LT(engine::Distance(player.transform.Position(), landing), 0.5f);
        EXPECT_EQ(player.transform.Parent(), nullptr);
        EXPECT_EQ(MapManager::Instance()->_player.Get(), &player.transform);
    }

    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.outcome, "completed");
    const runner::MissionRecord& mission = w.run.GetTimeline().Missions().front();
    EXPECT_EQ(mission.level, c.level);
    EXPECT_EQ(mission.kills, mission.enemies);
    EXPECT_EQ(mission.checkpoints, c.checkpoints) << "every checkpoint of the chain, in order";
    EXPECT_EQ(mission.modes, c.modes);
    EXPECT_EQ(w.capture.Errors(), 0);
}

// The last argument names each case after its level, so that one can be picked out by a filter
// ending in Level10. The names must differ, so a level can be listed only once.
INSTANTIATE_TEST_SUITE_P(Levels, ScriptedLevel,
                         ::testing::Values(Case{5, 2, {"tank", "on foot", "heli door gun", "on foot"}},
                                           Case{6, 5, {}},
                                           Case{7, 2, {"tank", "on foot", "humvee gun", "on foot"}},
                                           Case{10, 2, {"heli door gun", "on foot"}}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The autopilot plays up to the save, the level is reloaded by hand, and the autopilot then takes
// over again from the restored place and finishes the objectives.
TEST(ScriptedLevels, CrossingTheDepotYardSavesTheGameAndARetryResumesThere) {
    runner::PilotOptions pilot;
    pilot.level = 6;
    runner::PlayOptions options = Options(pilot);
    options.unlockToLevel = true;
    RunnerWorld w(options);
    ASSERT_TRUE(w.Until([&] { return w.InMission() && w.Player(); }));
    ASSERT_TRUE(w.Until([&] { return w.Has("6SavedGame"); })) << "the yard's checkpoint saves";
    EXPECT_EQ(MapManager::Instance()->CurrentPath, 4);
    // A copy, because the reload replaces the player. For the same reason the player and the map
    // are looked up anew after it.
    const engine::Vector3 saved = w.Player()->transform.Position();

    // A retry reloads the level; the start trigger restores the placement and the map's checkpoint. The
    // hands are off the controls meanwhile.
    for (const char* axis : {"Mouse X", "Mouse Y", "Joystick Move X", "Joystick Move Y"})
        w.run.Session().Touch().WriteAxis(axis, 0);
    ASSERT_TRUE(w.run.Session().LoadSceneNow(1));
    // Frames steps the session without the autopilot, so the player stays where the restore put it
    // and can be compared closely with the saved position.
    w.Frames(30);
    EXPECT_LT(engine::Distance(w.Player()->transform.Position(), saved), 0.1f);
    EXPECT_EQ(MapManager::Instance()->CurrentPath, 4);
    // After 30 frames the line is still being typed, so only its first three letters are compared.
    EXPECT_EQ(w.Obj("Canvas/HUD/Objective")->TryGetComponent<engine::Text>()->text.substr(0, 3), "Sec")
        << "typing the depot's objective";

    // Finishing the chain clears it.
    ASSERT_TRUE(w.Until([&] { return MapManager::Instance() && MapManager::Instance()->Done; }));
    EXPECT_FALSE(w.Has("6SavedGame"));
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(ScriptedLevels, TheDepotsAmmoDumpPlaysTheKillCinematicAndItsCameraBringsTheHudBack) {
    RunnerWorld w;
    // The setting counts from 0 while the level objects count from 1, so 5 selects Level6.
    engine::Settings::SetInt("LevelSelected", 5);
    ASSERT_TRUE(w.run.Session().LoadSceneNow(1));
    w.Frames(2);
    engine::GameObject* dump = w.Obj("Levels/Level6/Cover/AmmoDump");
    ASSERT_NE(dump, nullptr);
    HandleActionCamBehaviour& cam = *HandleActionCamBehaviour::Instance();
    engine::Camera& view = *w.Obj("Player/Camera")->TryGetComponent<engine::Camera>();
    engine::CanvasGroup& hud = *w.Obj("Canvas/HUD")->TryGetComponent<engine::CanvasGroup>();
    auto shown = [&](const char* path) { return w.Shown(path); };

    // The four checks after this run before any frame does: the message itself starts the
    // cinematic, hides the weapon and the HUD and shortens the view.
    dump->SendMessage("ChangeHealth", -100.0f);
    EXPECT_TRUE(shown("Player/Camera/GunCutScene"));
    EXPECT_FALSE(shown("Player/Camera/Weapons/Carbine/Model"));
    EXPECT_FLOAT_EQ(view.farClipPlane, 0.5f);
    EXPECT_EQ(hud.alpha, 0);
    // After 180 frames the first shot has given way to the dump's own camera. The dump is still
    // standing, so the damage alone did not remove it.
    w.Frames(60 * 3);
    EXPECT_TRUE(shown("Levels/Level6/DumpCam"));
    EXPECT_FALSE(shown("Player/Camera/GunCutScene"));
    EXPECT_TRUE(dump->ActiveSelf());
    w.Frames(60 * 3);
    EXPECT_FALSE(dump->ActiveSelf()) << "the dump went up on the bullet camera's signal";
    EXPECT_FALSE(shown("Levels/Level6/DumpCam"));
    EXPECT_TRUE(shown("Player/Camera/Weapons/Carbine/Model"));
    // Back from the 0.5 set during the cinematic; if it stayed there, almost nothing of the level
    // would be drawn.
    EXPECT_FLOAT_EQ(view.farClipPlane, 250);
    EXPECT_EQ(hud.alpha, 1) << "the scene's fader, not the cinematic, restores the HUD";
    EXPECT_EQ(cam.Index, 0);
    EXPECT_EQ(w.capture.Errors(), 0);
}

} // namespace
} // namespace runner_test

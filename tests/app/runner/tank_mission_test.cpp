// The tank levels played whole through the runner (level 8 and the survival mode): the autopilot presses
// through the tank guide, starts the engine from the dashboard, drives the tank round the cover along the
// navigation mesh and destroys every enemy tank with the gun; the tally completes the mission and the
// timeline tells it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/convoy_camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/path/path_follower.h"
#include "platform/kits/tank/tank_gun.h"
#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

struct TankLevelCase {
    int level; ///< one-based, as on the buttons
    const char* root;
    int enemies;
};
// The survival mode's tanks come one after another.
const TankLevelCase kTankLevels[] = {{8, "Level8", 6}, {11, "Survival", 7}};

/// Whether a point stands inside a collider's box, seen from above.
bool Inside(const engine::Bounds& b, engine::Vector3 p) {
    return std::abs(p.x - b.center.x) < b.extents.x && std::abs(p.z - b.center.z) < b.extents.z;
}

TEST(TankMission, TheAutopilotDrivesRoundTheCoverAndDestroysEveryEnemyTank) {
    for (const TankLevelCase& c : kTankLevels) {
        SCOPED_TRACE(c.root);
        const std::string root = std::string("Levels/") + c.root;
        runner::PilotOptions pilot;
        pilot.level = c.level;
        RunnerWorld w(Options(pilot));
        // Level 4 opens the survival mode.
        for (int level = 2; level <= 8; ++level)
            engine::Settings::SetString(std::to_string(level) + "Unlocked", "Done");
        ASSERT_TRUE(w.run.Session().LoadSceneNow(0)); // the menu as it opens with the level open
        ASSERT_TRUE(w.Until([&] { return w.InMission() && w.Tally() && w.PlayerTank(); }));
        kits::tank::TankController& tank = *w.PlayerTank();
        const engine::Vector3 start = tank.transform.Position();

        std::vector<engine::Bounds> cover;
        for (engine::Transform* block : w.Obj(root + "/Cover")->transform.Children())
            cover.push_back(block->gameObject.GetComponent<engine::BoxCollider>()->GetBounds());
        std::vector<engine::Transform*> movers{&tank.transform};
        for (const auto& enemy : w.Tally()->AllEnemy)
            movers.push_back(enemy->transform.Parent());
        float travelled = 0;
        int throughCover = 0;
        ASSERT_TRUE(w.Until([&] {
            travelled = std::max(travelled, engine::Distance(tank.transform.Position(), start));
            for (engine::Transform* mover : movers)
                for (const engine::Bounds& b : cover)
                    throughCover += Inside(b, mover->Position());
            return w.Shown("Canvas/CompletePanel");
        })) << "the tank level was not won";

        EXPECT_EQ(throughCover, 0) << "no tank ever stood inside a house, the barn or a wall";
        EXPECT_GT(travelled, 20) << "it drove to the fight";
        EXPECT_TRUE(tank.engineRunning) << "started from the dashboard";
        EXPECT_EQ(w.Player(), nullptr) << "played in the tank, not on foot";
        EXPECT_EQ(engine::Settings::GetString("TankUsed", ""), "Done")
            << "the guide was pressed through to its end";
        EXPECT_FALSE(w.Shown(root + "/TankCanvas/Guide"));
        for (const auto& enemy : w.Tally()->AllEnemy) {
            TankAI& ai = *enemy->TryGetComponent<TankAI>();
            EXPECT_FALSE(ai.IsAlive);
            EXPECT_TRUE(ai.Explode->ActiveSelf());
            EXPECT_TRUE(ai.transform.Parent()
                            ->gameObject.TryGetComponent<kits::path::WaypointPathFollower>()
                            ->stopped);
        }
        EXPECT_EQ(w.Tally()->AllEnemy.Length(), c.enemies);
        EXPECT_EQ(w.Tally()->CurrentlyKilled, c.enemies) << "each tank counted once";
        EXPECT_GE(tank.gameObject.TryGetComponent<kits::tank::TankGunController>()->shotsFired, 3);
        // The chase view leaves its parent to follow on its own.
        auto& follow = *w.Engine().FindObjectOfType<Convoy_Camera_Generic>();
        EXPECT_EQ(follow.playerCar.Get(), &tank);
        EXPECT_TRUE(follow.isRendering) << "the first view switch, a second in, turned the follow camera on";

        const auto& lines = w.run.GetTimeline().Lines();
        auto has = [&](const std::string& text) {
            for (const std::string& line : lines)
                if (line.find(text) != std::string::npos) return true;
            return false;
        };
        const std::string n = std::to_string(c.enemies);
        const std::string level = std::to_string(c.level);
        for (const std::string& expected :
             {"level " + level + " started: " + n + " enemies", "tank destroyed 1/" + n,
              "tank destroyed " + n + "/" + n, "mission complete (level " + level + ")"})
            EXPECT_TRUE(has(expected)) << expected;
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

// Every tank level, the two that open with a tank battle before their rides included: the level manager
// presses the first view switch one second of game time after the level comes on, and it turns on the
// follow camera behind the tank the level handed over.
TEST(TankMission, TheFirstTankViewIsPressedOneSecondIn) {
    for (const int level : {5, 7, 8, 11}) {
        SCOPED_TRACE(level);
        runner::PilotOptions pilot;
        pilot.level = level;
        pilot.holdStill = true;
        RunnerWorld w(Options(pilot));
        for (int n = 2; n <= 10; ++n)
            engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
        ASSERT_TRUE(w.run.Session().LoadSceneNow(0));
        ASSERT_TRUE(w.Until([&] { return w.InMission(); }));
        const double start = w.GameTime();
        auto& follow = *w.Engine().FindObjectOfType<Convoy_Camera_Generic>();
        ASSERT_TRUE(w.Until([&] { return w.GameTime() - start > 0.9; }));
        EXPECT_FALSE(follow.isRendering) << "not before the second is up";
        ASSERT_TRUE(w.Until([&] { return follow.isRendering; }, 60));
        EXPECT_NEAR(w.GameTime() - start, 1.0, 0.05);
        ASSERT_NE(w.PlayerTank(), nullptr);
        EXPECT_EQ(follow.playerCar.Get(), w.PlayerTank());
        EXPECT_TRUE(w.PlayerTank()->gameObject.ActiveInHierarchy());
        EXPECT_FALSE(w.Obj("TankCameras/Gunner")->TryGetComponent<engine::Camera>()->Enabled())
            << "the first view is the follow camera, not the gun view";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(TankMission, HoldingStillTheTankIsShotToItsLastHitAndTheMissionFailsOnce) {
    runner::PilotOptions pilot;
    pilot.level = 8;
    pilot.holdStill = true;
    RunnerWorld w(Options(pilot));
    for (int level = 2; level <= 8; ++level)
        engine::Settings::SetString(std::to_string(level) + "Unlocked", "Done");
    ASSERT_TRUE(w.run.Session().LoadSceneNow(0));
    ASSERT_TRUE(w.Until([&] { return w.InMission() && w.PlayerTank(); }));
    engine::Ref<kits::tank::TankCamera> camera = w.Engine().FindObjectOfType<kits::tank::TankCamera>();
    const int hits = camera->hits;
    // The enemy tanks' own shells, fired at it as it stands.
    ASSERT_TRUE(w.Until([&] { return w.Shown("Canvas/FailedPanel"); })) << "the last hit fails the mission";
    EXPECT_TRUE(camera->dead);
    EXPECT_EQ(camera->hits, 0);
    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.outcome, "failed");
    int hitLines = 0, failed = 0;
    for (const std::string& line : w.run.GetTimeline().Lines()) {
        hitLines += line.find("tank hit: ") != std::string::npos;
        failed += line.find("mission failed (level 8)") != std::string::npos;
    }
    EXPECT_EQ(hitLines, hits) << "each hit on the timeline";
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(w.run.GetTimeline().Missions().front().tankHits, hits);
}

// A gun that cannot bear on its target (here raised out of reach) never fires: in its fighting stance the
// autopilot must not sit there for good, but go another way round and drive on.
TEST(TankMission, TheAutopilotGettingNowhereWithItsTargetDrivesOn) {
    runner::PilotOptions pilot;
    pilot.level = 8;
    RunnerWorld w(Options(pilot));
    for (int level = 2; level <= 8; ++level)
        engine::Settings::SetString(std::to_string(level) + "Unlocked", "Done");
    ASSERT_TRUE(w.run.Session().LoadSceneNow(0));
    ASSERT_TRUE(w.Until([&] { return w.InMission() && w.PlayerTank(); }));
    kits::tank::TankController& tank = *w.PlayerTank();
    auto& gun = *tank.gameObject.TryGetComponent<kits::tank::TankGunController>();
    gun.minElevation = gun.maxElevation = 20;
    // The enemies wait where they stand, so the stance holds.
    for (const auto& enemy : w.Tally()->AllEnemy)
        enemy->transform.Parent()->gameObject.TryGetComponent<kits::path::WaypointPathFollower>()->stopped =
            true;
    // Into its stance: driven to the fight, then a second at a standstill.
    const engine::Vector3 start = tank.transform.Position();
    ASSERT_TRUE(w.Until([&] { return engine::Distance(tank.transform.Position(), start) > 15; }));
    int still = 0;
    ASSERT_TRUE(w.Until([&] { return (still = tank.Speed() < 0.2f ? still + 1 : 0) > 60; }));
    const engine::Vector3 stance = tank.transform.Position();
    float moved = 0;
    w.Until(
        [&] {
            moved = std::max(moved, engine::Distance(tank.transform.Position(), stance));
            return moved > 8 || w.Shown("Canvas/FailedPanel");
        },
        60 * 30);
    EXPECT_GT(moved, 8) << "it stayed where its gun could not bear";
    EXPECT_EQ(gun.shotsFired, 0);
}

} // namespace
} // namespace runner_test

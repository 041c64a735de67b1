// The tank level played whole through the runner: the autopilot presses through the tank guide, starts
// the engine from the dashboard, drives the tank round the cover along the navigation mesh and destroys
// every enemy tank with the gun; the tally completes the mission and the timeline tells it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/convoy_camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/kits/path/path_follower.h"
#include "platform/kits/tank/tank_gun.h"
#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

constexpr int kTankLevel = 8; // level index 7, button 8

/// Whether a point stands inside a collider's box, seen from above.
bool Inside(const engine::Bounds& b, engine::Vector3 p) {
    return std::abs(p.x - b.center.x) < b.extents.x && std::abs(p.z - b.center.z) < b.extents.z;
}

TEST(TankMission, TheAutopilotDrivesRoundTheCoverAndDestroysEveryEnemyTank) {
    runner::PilotOptions pilot;
    pilot.level = kTankLevel;
    RunnerWorld w(Options(pilot));
    for (int level = 2; level <= kTankLevel; ++level) engine::Settings::SetString(std::to_string(level) + "Unlocked", "Done");
    ASSERT_TRUE(w.run.Session().LoadSceneNow(0)); // the menu as it opens with the level open
    ASSERT_TRUE(w.Until([&] { return w.InMission() && w.Tally() && w.PlayerTank(); }));
    kits::tank::TankController& tank = *w.PlayerTank();
    const engine::Vector3 start = tank.transform.Position();

    std::vector<engine::Bounds> cover;
    for (engine::Transform* block : w.Obj("Levels/Level8/Cover")->transform.Children())
        cover.push_back(block->gameObject.GetComponent<engine::BoxCollider>()->GetBounds());
    std::vector<engine::Transform*> movers{&tank.transform};
    for (const auto& enemy : w.Tally()->AllEnemy) movers.push_back(enemy->transform.Parent());
    float travelled = 0;
    int throughCover = 0;
    ASSERT_TRUE(w.Until([&] {
        travelled = std::max(travelled, engine::Distance(tank.transform.Position(), start));
        for (engine::Transform* mover : movers)
            for (const engine::Bounds& b : cover) throughCover += Inside(b, mover->Position());
        return w.Shown("Canvas/CompletePanel");
    })) << "the tank level was not won";

    EXPECT_EQ(throughCover, 0) << "no tank ever stood inside a house, the barn or a wall";
    EXPECT_GT(travelled, 20) << "it drove to the fight";
    EXPECT_TRUE(tank.engineRunning) << "started from the dashboard";
    EXPECT_EQ(w.Player(), nullptr) << "played in the tank, not on foot";
    EXPECT_EQ(engine::Settings::GetString("TankUsed", ""), "Done") << "the guide was pressed through to its end";
    EXPECT_FALSE(w.Shown("Levels/Level8/TankCanvas/Guide"));
    for (const auto& enemy : w.Tally()->AllEnemy) {
        TankAI& ai = *enemy->TryGetComponent<TankAI>();
        EXPECT_FALSE(ai.IsAlive);
        EXPECT_TRUE(ai.Explode->ActiveSelf());
        EXPECT_TRUE(ai.transform.Parent()->gameObject.TryGetComponent<kits::path::WaypointPathFollower>()->stopped);
    }
    EXPECT_EQ(w.Tally()->CurrentlyKilled, 3) << "each tank counted once";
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
    for (const char* expected : {"level 8 started: 3 enemies", "tank destroyed 1/3", "tank destroyed 3/3",
                                 "mission complete (level 8)"})
        EXPECT_TRUE(has(expected)) << expected;
    EXPECT_EQ(w.capture.Errors(), 0);
}

} // namespace
} // namespace runner_test

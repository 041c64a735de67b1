// The waypoint-path follower: visits the laid-out points in order and round again, stops for good on
// Stop, and says once when it has nothing to follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/path/path_follower.h"
#include "platform/kits/path/path_kit_types.h"

using engine::Vector3;
using kits::path::WaypointPathFollower;

namespace {

// Steps a small world at 60 frames a second and checks a follower's route, its halt and its
// complaint about an empty list. The constructor registers the component types, then lays a ground
// under a navigation surface. A test gets its mover from Follower(), which fills the waypoint list
// before any step has run, and then reads the follower's index, its position or the captured log.
class PathWorld : public ::testing::Test {
protected:
    PathWorld() {
        engine::RegisterEngineTypes();
        kits::path::RegisterPathKitTypes();
        auto& level = engine.CreateObject("Level");
        auto& ground = engine.CreateObject("Ground");
        ground.transform.SetParent(&level.transform);
        // The box is 1 thick, so centring it at -0.5 puts its top at y = 0, the height of the
        // waypoints.
        ground.transform.SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {80, 1, 80};
        level.AddComponent<engine::NavMeshSurface>();
    }
    WaypointPathFollower& Follower(const std::vector<Vector3>& points) {
        auto& mover = engine.CreateObject("Mover");
        auto& agent = mover.AddComponent<engine::NavMeshAgent>();
        agent.speed = 8;
        agent.acceleration = 20;
        auto& follower = mover.AddComponent<WaypointPathFollower>();
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto& w = engine.CreateObject("Waypoint" + std::to_string(i));
            w.transform.SetPosition(points[i]);
            follower.waypoints.push_back(&w.transform);
        }
        return follower;
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            engine.Step(1.0 / 60);
    }
    // Declared before the engine, so it is built first and destroyed last, and engine and physics
    // messages fall within its life.
    engine::LogCapture capture;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
};

} // namespace

TEST_F(PathWorld, VisitsThePointsInOrderAndRoundAgain) {
    auto& follower = Follower({{10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    std::vector<int> visits;
    // Five entries need four legs: 10 + 10 + 10 + 14.1 = 44.1 units. At speed 8 that is about 5.5
    // s, so 20 s leaves ample room for slowing at corners.
    for (int i = 0; i < 60 * 20; ++i) {
        engine.Step(1.0 / 60);
        if (visits.empty() || visits.back() != follower.currentWaypoint) visits.push_back(follower.currentWaypoint);
    }
    ASSERT_GE(visits.size(), 5u);
    EXPECT_EQ((std::vector<int>(visits.begin(), visits.begin() + 5)), (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(PathWorld, StopHaltsTheAgentForGood) {
    auto& follower = Follower({{20, 0, 0}, {20, 0, 20}});
    Seconds(1);
    follower.Stop();
    Seconds(1); // brakes
    const Vector3 halted = follower.transform.Position();
    Seconds(2);
    EXPECT_LT(engine::Distance(halted, follower.transform.Position()), 0.01f);
    EXPECT_GT(halted.x, 2.0f) << "it had set off";
}

TEST_F(PathWorld, NothingToFollowIsOneErrorLine) {
    auto& follower = Follower({});
    Seconds(1);
    // Sixty steps have run, so a complaint repeated per step would count far more than one.
    EXPECT_EQ(capture.Errors(), 1);
    EXPECT_TRUE(capture.Contains("the waypoint list is empty"));
    EXPECT_EQ(follower.transform.Position(), (Vector3{0, 0, 0}));
}

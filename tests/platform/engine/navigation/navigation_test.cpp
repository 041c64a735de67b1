// Navigation: a mesh built from one level's static colliders (not from an inactive level's overlapping
// ground, not from bodies), paths around an obstacle, the agent's arrival at its stopping distance, and
// the error lines of a missing mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/physics/physics.h"

using engine::Vector3;

namespace {

// Each test builds its level from Root, Box and Level, puts a NavMeshSurface on a root, and then
// asks the surface or an agent for a path. The constructor body runs after the members are built,
// so the types are registered before a test creates its first object.
class NavWorld : public ::testing::Test {
protected:
    NavWorld() { engine::RegisterEngineTypes(); }

    engine::GameObject& Root(const std::string& name, bool active = true) {
        auto& g = engine.CreateObject(name);
        g.SetActive(active);
        return g;
    }
    // The centre is set after parenting and through SetPosition, so it is a world position, and
    // size is the full extent. The collider is returned so a test can turn it into a trigger or
    // add a body to its object.
    engine::BoxCollider& Box(engine::GameObject& parent, const std::string& name, Vector3 center, Vector3 size) {
        auto& g = engine.CreateObject(name);
        g.transform.SetParent(&parent.transform);
        g.transform.SetPosition(center);
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }
    /// A 60 m square ground with its top at y = 0 and a wall across x = 0 from z = -8 to 8.
    engine::GameObject& Level(const std::string& name, bool active = true, bool wall = true) {
        // The root is switched off before its children are attached, so in an inactive level the
        // ground and wall are out only through their parent.
        auto& root = Root(name, active);
        Box(root, name + "Ground", {0, -0.5f, 0}, {60, 1, 60});
        if (wall) Box(root, name + "Wall", {0, 1.5f, 0}, {1, 3, 16});
        return root;
    }
    engine::NavMeshAgent& Agent(Vector3 at) {
        auto& g = engine.CreateObject("Agent");
        g.transform.SetPosition(at);
        return g.AddComponent<engine::NavMeshAgent>();
    }
    // The count is cut down to whole steps: 0.5 s gives 30 steps and 1 s gives 60.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            engine.Step(1.0 / 60);
    }

    // Members are built in this order and destroyed in reverse: the capture spans the engine's
    // whole life, and the physics world goes before the engine it was given.
    engine::LogCapture capture;
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
};

// Tests the wall's footprint only, height ignored. The 0.5 and 8 are half of the 1 x 16 m base
// that Level gives the wall, so both must change together.
bool InsideWall(Vector3 p, float margin) {
    return std::abs(p.x) < 0.5f + margin && std::abs(p.z) < 8 + margin;
}

} // namespace

TEST_F(NavWorld, APathGoesAroundTheObstacleNotThroughIt) {
    auto& level = Level("Level");
    auto& surface = level.AddComponent<engine::NavMeshSurface>();
    // Built by hand, since this test never steps the engine.
    ASSERT_TRUE(surface.Rebuild());
    EXPECT_GT(surface.PolygonCount(), 0);

    engine::NavMeshPath path;
    ASSERT_TRUE(surface.CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_TRUE(path.complete);
    // Start and end are two corners, so a bend needs at least a third.
    ASSERT_GE(path.cornerCount, 3) << "a straight line would cross the wall";
    bool aroundTheEnd = false;
    for (int i = 0; i < path.cornerCount; ++i)
        aroundTheEnd |= std::abs(path.corners[static_cast<std::size_t>(i)].z) > 8;
    EXPECT_TRUE(aroundTheEnd);
    // The shortest way round the bare wall is 12.42 m to its end, 1 m across and 12.42 m back,
    // 25.84 m in all, so 25 is a lower bound for any valid detour.
    EXPECT_GT(path.Length(), 25.0f) << "the detour is longer than the 20 m straight line";
    EXPECT_NEAR(path.corners[0].y, 0, 0.3f) << "the path lies on the ground's top";
}

TEST_F(NavWorld, TheAgentWalksAroundAndStopsAtItsStoppingDistance) {
    Level("Level").AddComponent<engine::NavMeshSurface>();
    auto& agent = Agent({-10, 0, 0});
    agent.speed = 6;
    agent.acceleration = 10;
    agent.stoppingDistance = 2;
    // Neither Rebuild nor a step comes first, so the mesh must be there by the time the agent
    // asks.
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));

    float closestToWall = 1e9f;
    float topSpeed = 0;
    // Ends when the agent has arrived and is also nearly still, or after 1200 steps (20 s), so a
    // stuck agent fails the checks below instead of hanging the test.
    for (int i = 0; i < 60 * 20 && !(agent.HasArrived() && engine::Length(agent.Velocity()) < 0.01f); ++i) {
        engine.Step(1.0 / 60);
        const Vector3 p = agent.transform.Position();
        EXPECT_FALSE(InsideWall(p, 0.0f)) << "at " << p.x << ", " << p.z;
        closestToWall = std::min(closestToWall, std::abs(p.x) < 0.5f ? std::abs(p.z) - 8 : 1e9f);
        topSpeed = std::max(topSpeed, engine::Length(agent.Velocity()));
    }
    EXPECT_TRUE(agent.HasArrived());
    const float left = engine::Distance(agent.transform.Position(), Vector3{10, 0, 0});
    EXPECT_NEAR(left, 2.0f, 0.3f) << "stops at its stopping distance, not on the point";
    EXPECT_LE(topSpeed, 6.01f);
    // Proves the agent really got up to speed: from rest, 6 m/s at 10 m/s² takes 0.6 s.
    EXPECT_GT(topSpeed, 5.0f);
    EXPECT_NEAR(agent.transform.Position().y, 0, 0.3f);

    // Standing there it stays.
    const Vector3 rest = agent.transform.Position();
    Seconds(1);
    EXPECT_LT(engine::Distance(rest, agent.transform.Position()), 0.01f);
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(NavWorld, AnInactiveLevelsOverlappingGroundAndWallStayOut) {
    // The chosen level has an open ground; the other, inactive, one has a wall where the path goes.
    Level("Open", true, false).AddComponent<engine::NavMeshSurface>();
    Level("Other", false, true);
    auto& agent = Agent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    EXPECT_EQ(agent.Path().cornerCount, 2) << "a straight path: the inactive wall is not in the mesh";
}

TEST_F(NavWorld, BodiesAndTriggersAreNoObstacles) {
    auto& level = Level("Level", true, false);
    // The crate and the zone both span z = -15 to 15 across the straight line, so either one
    // counted as an obstacle would add corners to the path.
    Box(level, "Crate", {0, 1, 0}, {2, 2, 30}).gameObject.AddComponent<engine::Rigidbody>();
    Box(level, "Zone", {0, 1, 0}, {2, 2, 30}).isTrigger = true;
    auto& surface = level.AddComponent<engine::NavMeshSurface>();
    engine::NavMeshPath path;
    ASSERT_TRUE(surface.CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.cornerCount, 2);
}

TEST_F(NavWorld, WithoutAMeshTheAgentSaysSoOnceAndStandsStill) {
    Root("Empty");
    auto& agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent.SetDestination({6, 0, 0}));
    // Thirty steps with no path must neither move the agent nor log the error again.
    Seconds(0.5);
    EXPECT_EQ(agent.transform.Position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(capture.Errors(), 1);
    EXPECT_TRUE(capture.Contains("no navigation mesh here"));
}

TEST_F(NavWorld, ASurfaceWithNothingToBuildOnIsOneErrorLine) {
    auto& surface = Root("Bare").AddComponent<engine::NavMeshSurface>();
    engine.Step(1.0 / 60); // starts, tries to build
    engine::NavMeshPath path;
    EXPECT_FALSE(surface.CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    EXPECT_EQ(capture.Errors(), 1) << "tried once, not at every query";
}

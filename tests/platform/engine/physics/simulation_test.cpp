// The simulation seen from game code: contacts and triggers that begin and end once, filtering,
// kinematic bodies, determinism, contained errors. Bodies, forces, teleports, components coming and going
// and materials are in bodies_test.cpp.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/log/log.h"
#include "tests/platform/engine/physics/physics_test_support.h"

using namespace engine;
using physics_test::Calls;
using physics_test::ContactLog;
using physics_test::PhysicsFixture;
using physics_test::Place;
using Strings = std::vector<std::string>;

namespace {

// Drives a physics world in fixed steps of 0.02 s and compares what game code sees: callback
// lines, positions, contact data and query results. ContactLog components append to the
// process-wide list behind Calls(), which the fixture clears at the start and tests clear again
// before the phase they want to judge. A comparison with the whole list therefore also fails on
// repeated or unexpected callbacks. Tests that depend on creation order or need a fresh start per
// case build a local Engine first and then a PhysicsWorld on it, but still share that log. Lists
// are sorted where the order of callbacks is not the point.
class SimulationTest : public PhysicsFixture {};

TEST_F(SimulationTest, ContactBeginsAndEndsOnceForBothSides) {
    auto& ground = Ground();
    auto& ball = Ball("Ball", {0, 2, 0});
    Steps(100);
    EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"}));
    EXPECT_NEAR(ball.transform.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(world.ContactPairCount(), 1);

    // What the ball saw when it landed: the ground below, coming at it from below.
    const Collision& c = ball.gameObject.TryGetComponent<ContactLog>()->lastEnter;
    EXPECT_EQ(c.collider, &ground);
    // The ground has a collider but no Rigidbody, so the collision carries none and its transform
    // is the ground object's own.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, &ground.transform);
    // The sign is that of the other side's velocity minus the ball's own: the ground at 0 minus a
    // falling ball's negative y gives a positive value.
    EXPECT_GT(c.relativeVelocity.y, 4.0f) << "it fell 1.5 m";
    // Stops here on an empty list, because the loop below would pass without checking anything.
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(Distance(p.normal, {0, 1, 0}), 0, 1e-3) << "from the ground towards the ball";
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_LE(p.separation, 0);
        EXPECT_EQ(p.thisCollider, ball.gameObject.TryGetComponent<Collider>());
    }
    // The ground's record of the same landing is the mirror image: the other body is now the ball,
    // and the normal points down, away from the ball.
    const Collision& g = ground.gameObject.TryGetComponent<ContactLog>()->lastEnter;
    EXPECT_EQ(g.rigidbody, &ball);
    EXPECT_NEAR(Distance(g.contacts.at(0).normal, {0, -1, 0}), 0, 1e-3);

    // Drops the two Enter lines so that the next comparison holds nothing but what the teleport
    // causes.
    Calls().clear();
    ball.transform.SetPosition({0, 5, 0});
    // Starting again from rest, the ball falls a few centimetres in three steps (0.06 s), so it
    // cannot land again and add an Enter.
    ball.SetVelocity({0, 0, 0});
    Steps(3);
    EXPECT_EQ(Calls(), (Strings{"Ground.Exit:Ball", "Ball.Exit:Ground"}));
    EXPECT_EQ(world.ContactPairCount(), 0);
}

// Bullet's points under a rolling or resting ball hover around zero distance: that is one contact.
TEST_F(SimulationTest, RollingAndRestingBallsStayInContact) {
    Ground();
    // With its centre one radius above y = 0 the ball starts exactly touching, so no drop or
    // bounce can separate it from the ground. It rolls along z = 0 while the other ball rests at z
    // = 2, so the two never meet.
    auto& rolling = Ball("Rolling", {-5, 0.25f, 0}, 0.25f);
    rolling.SetVelocity({2, 0, 0});
    Ball("Resting", {5, 0.25f, 2}, 0.25f);
    // Over 4 s at no more than 2 m/s the ball covers at most 8 m, from x = -5 to x = 3, and stays
    // on the ground, which reaches x = 10. A contact that flickered would add Exit and further
    // Enter lines to the list.
    Steps(200);
    EXPECT_GT(rolling.transform.Position().x, -3.0f);
    Strings calls = Calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (Strings{"Ground.Enter:Resting", "Ground.Enter:Rolling", "Resting.Enter:Ground",
                              "Rolling.Enter:Ground"}));
}

// Bullet orders a pair by which object it built first, so a ball meets a crate through one test and a
// crate meets a ball through its mirror: both must push the ball out the same way.
TEST_F(SimulationTest, ABallOnACrateLandsOrIsPushedOutWhicheverWasMadeFirst) {
    // The start heights pick two ways into contact. From y = 2 the ball falls onto the top face.
    // At y = -0.2 its centre lies inside the crate, which spans y = -1 to 0, so the nearest way
    // out is 0.2 m up, against 0.8 m down and more than 9 m sideways.
    struct Case {
        const char* name;
        bool groundFirst;
        float startY;
    };
    const Case cases[] = {
        {"dropped, crate made first", true, 2},
        {"dropped, ball made first", false, 2},
        {"centre inside the crate, crate made first", true, -0.2f},
        {"centre inside the crate, ball made first", false, -0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and world per case, so that the order in which the ball and the ground are
        // made starts from nothing each time.
        Engine e;
        PhysicsWorld w{e};
        e.GetClock().fixedDeltaTime = 0.02f;
        Calls().clear();
        // Kept as a lambda so that the same ground can be made before or after the ball.
        auto ground = [&] {
            auto& g = e.CreateObject("Ground");
            g.transform.SetPosition({0, -0.5f, 0});
            g.AddComponent<BoxCollider>().size = {20, 1, 20};
            g.AddComponent<ContactLog>();
        };
        if (c.groundFirst) ground();
        auto& ball = e.CreateObject("Ball");
        ball.transform.SetPosition({0.3f, c.startY, -0.2f});
        ball.AddComponent<SphereCollider>().radius = 0.5f;
        auto& log = ball.AddComponent<ContactLog>();
        auto& body = ball.AddComponent<Rigidbody>();
        if (!c.groundFirst) ground();
        e.StepFrames(150, 0.02);
        Strings calls = Calls();
        // Which side is told first may depend on the creation order being varied, so the
        // comparison leaves it open.
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(calls, (Strings{"Ball.Enter:Ground", "Ground.Enter:Ball"}));
        EXPECT_NEAR(body.transform.Position().y, 0.5f, 0.02f) << "resting on top";
        EXPECT_NEAR(body.transform.Position().x, 0.3f, 0.05f) << "straight up, not sideways";
        ASSERT_FALSE(log.lastEnter.contacts.empty());
        EXPECT_NEAR(Distance(log.lastEnter.contacts[0].normal, {0, 1, 0}), 0, 1e-3) << "from the crate";
        EXPECT_EQ(w.ContactPairCount(), 1);
    }
}

// The zone spans y = 1.5 to 2.5 and the ball's radius is 0.5, so they overlap while the ball's
// centre is between y = 3 and y = 1. Starting at y = 4, the ball begins outside and has to cross
// the whole zone.
TEST_F(SimulationTest, TriggersReportEnterAndExitAndNeverPush) {
    auto& zone = Box("Zone", {{0, 2, 0}}, {4, 1, 4});
    zone.isTrigger = true;
    zone.gameObject.AddComponent<ContactLog>();
    auto& ball = Ball("Ball", {0, 4, 0});
    Steps(60); // falls 4 m and more: through the zone and on
    EXPECT_EQ(Calls(), (Strings{"Zone.TriggerEnter:Ball", "Ball.TriggerEnter:Zone", "Zone.TriggerExit:Ball",
                                "Ball.TriggerExit:Zone"}));
    EXPECT_LT(ball.transform.Position().y, 0.0f);
}

// A trigger on a child of a falling body goes with it, reports to the body's object too, and never
// triggers on its own body.
TEST_F(SimulationTest, TriggerCarriedByABody) {
    // The marker's near face is at x = 1.4. The drone's own ball reaches x = 0.5 and misses it,
    // while the sensor's radius of 1.5 reaches it in passing, so every callback here comes from
    // the sensor.
    auto& marker = Box("Marker", {{1.5f, 5, 0}}, {0.2f, 0.2f, 0.2f});
    marker.gameObject.AddComponent<ContactLog>();
    auto& body = Ball("Drone", {0, 10, 0});
    auto& sensor = Object("Sensor");
    sensor.transform.SetParent(&body.transform);
    // Object() placed the sensor at the world origin; a zero local position after parenting puts
    // it at the drone's centre, whatever SetParent did to its position.
    sensor.transform.SetLocalPosition({0, 0, 0});
    auto& field = sensor.AddComponent<SphereCollider>();
    field.radius = 1.5f;
    field.isTrigger = true;
    sensor.AddComponent<ContactLog>();
    Steps(100);
    EXPECT_LT(body.transform.Position().y, 0.0f) << "the marker is static and small: nothing stops the fall";
    Strings calls = Calls();
    std::sort(calls.begin(), calls.end());
    // The marker names the sensor, the object that holds the collider, and not the drone. A sensor
    // that triggered on its own body would add lines pairing Drone and Sensor.
    EXPECT_EQ(calls, (Strings{"Drone.TriggerEnter:Marker", "Drone.TriggerExit:Marker",
                              "Marker.TriggerEnter:Sensor", "Marker.TriggerExit:Sensor",
                              "Sensor.TriggerEnter:Marker", "Sensor.TriggerExit:Marker"}));
}

TEST_F(SimulationTest, KinematicBodyMovedByCodeThroughAStaticTrigger) {
    auto& zone = Box("Zone", {{5, 0, 0}}, {2, 2, 2});
    zone.isTrigger = true;
    zone.gameObject.AddComponent<ContactLog>();
    auto& player = Box("Player", {{0, 0, 0}});
    player.gameObject.AddComponent<ContactLog>();
    player.gameObject.AddComponent<Rigidbody>().isKinematic = true;
    // Step indices are kept instead of a count, so a callback that comes a step late or comes
    // twice changes the list.
    std::vector<int> enterSteps, exitSteps;
    for (int i = 0; i < 50; ++i) {
        // Set before the step, so step i already sees position i. The positions around the limits
        // are 3.4 and 3.6, then 6.4 and 6.6, so none lands on 3.5 or 6.5, where rounding would
        // decide.
        player.transform.SetPosition({0.2f * static_cast<float>(i), 0, 0});
        Calls().clear();
        Steps(1);
        for (const auto& call : Calls()) {
            if (call == "Player.TriggerEnter:Zone") enterSteps.push_back(i);
            if (call == "Player.TriggerExit:Zone") exitSteps.push_back(i);
        }
    }
    // Overlapping while |x - 5| < 1.5 (both half sizes): x = 3.6 first, x = 6.6 first free.
    EXPECT_EQ(enterSteps, (std::vector<int>{18}));
    EXPECT_EQ(exitSteps, (std::vector<int>{33}));
}

// Volumes at rest keep their broadphase boxes from step to step, so one moved or resized by code must get
// a new box there and then. A field large enough that the broadphase files its resting objects in a tree
// of their own; a kinematic probe visits the volume's old and new place, and a bystander in the field.
TEST_F(SimulationTest, TriggersMovedOrResizedAtRunTimeReportAtTheirNewPlace) {
    std::map<std::string, BoxCollider*> field;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            // The digits are the column and the row, 3 m apart: V55 is centred at x = 15, z = 15.
            // Both indices must stay below 10 for the names to remain unique.
            const std::string name = "V" + std::to_string(i) + std::to_string(j);
            auto& volume = Box(name, {{3.0f * static_cast<float>(i), 0, 3.0f * static_cast<float>(j)}});
            volume.isTrigger = true;
            volume.gameObject.AddComponent<ContactLog>();
            field[name] = &volume;
        }
    const Vector3 away{-20, 0, -20};
    // The probe waits well outside the field and has no logger, so the lines come from the volumes
    // alone.
    auto& probe = Box("Probe", {away}, {0.2f, 0.2f, 0.2f});
    probe.gameObject.AddComponent<Rigidbody>().isKinematic = true;
    Steps(5);
    // What the probe set off at a spot, and what a query finds there.
    auto visit = [&](Vector3 spot) {
        Calls().clear();
        probe.transform.SetPosition(spot);
        // One position is held over whole steps before the next is set; two moves without a step
        // between them would leave the world unaware of the visit.
        Steps(2);
        probe.transform.SetPosition(away);
        Steps(2);
        Strings seen = Calls();
        // By now the probe is back at its waiting place, so the query cannot find it. Finding the
        // volumes relies on queries hitting triggers, the setting the fixture restores after each
        // test.
        for (Collider* c : Physics::OverlapSphere(spot, 0.05f))
            seen.push_back("query:" + c->gameObject.Name());
        return seen;
    };
    auto reported = [](const std::string& name) {
        return Strings{name + ".TriggerEnter:Probe", name + ".TriggerExit:Probe", "query:" + name};
    };

    struct Case {
        const char* what;
        const char* volume;
        void (*change)(BoxCollider& volume);
        // Both spots must tell the old shape from the new one. V33 moves from x = 8.5..9.5 to
        // 9.7..10.7, so the probe at 9 meets just the old box and at 10.4 just the new one. V44
        // turned by 45 degrees reaches 0.707 m along the axes, so x = 12.65 is inside now and was
        // outside the unturned edge at 12.5.
        Vector3 vacated, now; // the probe there: nothing; the volume
    };
    const Case cases[] = {
        {"unmoved", "V55", [](BoxCollider&) {}, {16.5f, 0, 15}, {15.3f, 0, 15}},
        {"moved out of the field", "V22", [](BoxCollider& v) { v.transform.SetPosition({40, 0, 40}); },
         {6, 0, 6}, {40, 0, 40}},
        {"moved a little", "V33", [](BoxCollider& v) { v.transform.SetPosition({10.2f, 0, 9}); }, {9, 0, 9},
         {10.4f, 0, 9}},
        {"made longer and thinner", "V77", [](BoxCollider& v) { v.size = {4, 1, 0.4f}; }, {21, 0, 21.4f},
         {22.6f, 0, 21}},
        {"turned", "V44", [](BoxCollider& v) { v.transform.SetEulerAngles({0, 45, 0}); }, {12.5f, 0, 12.5f},
         {12.65f, 0, 12}},
    };
    // The cases share one world and earlier changes stay in place, so each case needs a volume of
    // its own and V55 must remain where it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*field.at(c.volume));
        Steps(3); // long enough to be filed with the resting objects again
        EXPECT_EQ(visit(c.vacated), Strings{});
        EXPECT_EQ(visit(c.now), reported(c.volume));
        EXPECT_EQ(visit({15, 0, 15}), reported("V55")) << "a volume nobody touched";
    }
}

// A volume moved onto a body that has fallen asleep takes it in and holds it while it sleeps there.
TEST_F(SimulationTest, TriggerMovedOntoASleepingBody) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    auto& zone = Box("Zone", {{10, 1, 0}}, {3, 3, 3});
    zone.isTrigger = true;
    zone.gameObject.AddComponent<ContactLog>();
    Steps(200);
    // Without sleep the rest would merely repeat the case of an awake body, so the test stops here
    // if 4 s were not enough.
    ASSERT_TRUE(ball.IsSleeping());
    Calls().clear();
    // The zone now reaches down to y = -0.5 and overlaps the ground as well. Both are static and
    // the ground has a logger, so the exact list below also shows that such a pair stays silent.
    zone.transform.SetPosition({0, 1, 0});
    // Two seconds rather than a step or two, so that an overlap dropped while the ball sleeps
    // would show up as an extra Exit.
    Steps(100);
    EXPECT_EQ(Calls(), (Strings{"Ball.TriggerEnter:Zone", "Zone.TriggerEnter:Ball"}));
    Calls().clear();
    zone.transform.SetPosition({10, 1, 0});
    Steps(2);
    EXPECT_EQ(Calls(), (Strings{"Ball.TriggerExit:Zone", "Zone.TriggerExit:Ball"}));
}

// Switched at run time, the way a level script does it in Start.
class MakeTrigger : public Behaviour {
public:
    // The lookup is not checked, so the object must have its collider before Start runs.
    void Start() override { gameObject.TryGetComponent<Collider>()->isTrigger = true; }
};

TEST_F(SimulationTest, ColliderTurnedIntoATriggerAtStart) {
    auto& floor = Ground("Floor");
    floor.gameObject.AddComponent<MakeTrigger>();
    auto& ball = Ball("Ball", {0, 1, 0});
    Steps(60);
    EXPECT_LT(ball.transform.Position().y, -1.0f) << "fell through";
    EXPECT_EQ(Calls(), (Strings{"Floor.TriggerEnter:Ball", "Ball.TriggerEnter:Floor",
                                "Floor.TriggerExit:Ball", "Ball.TriggerExit:Floor"}));

    // And back: the next ball lands on it.
    floor.isTrigger = false;
    Calls().clear();
    // Dropped 3 m to the side, clear of the first ball, which is still falling below the floor.
    auto& second = Ball("Second", {3, 1, 0});
    Steps(60);
    EXPECT_NEAR(second.transform.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(Calls(), (Strings{"Floor.Enter:Second", "Second.Enter:Floor"}));
}

TEST_F(SimulationTest, IgnoredPairsAndLayersPassThroughSilently) {
    // Each case changes the filtering, and in some the speed, before the first step. At 40 m/s the
    // ball covers 0.8 m per step, more than its radius.
    struct Case {
        const char* why;
        void (*ignore)(Collider& ground, Collider& ball);
        bool passesThrough;
    };
    const Case cases[] = {
        {"nothing ignored", [](Collider&, Collider&) {}, false},
        {"the pair", [](Collider& g, Collider& b) { Physics::IgnoreCollision(g, b); }, true},
        {"the layers",
         [](Collider& g, Collider& b) {
             g.gameObject.SetLayer(9);
             b.gameObject.SetLayer(8);
             Physics::IgnoreLayerCollision(8, 9);
         },
         true},
        {"the layers, falling fast enough for continuous detection",
         [](Collider& g, Collider& b) {
             g.gameObject.SetLayer(9);
             b.gameObject.SetLayer(8);
             Physics::IgnoreLayerCollision(8, 9);
             b.AttachedRigidbody()->SetVelocity({0, -40, 0});
         },
         true},
        {"the pair, falling fast",
         [](Collider& g, Collider& b) {
             Physics::IgnoreCollision(g, b);
             b.AttachedRigidbody()->SetVelocity({0, -40, 0});
         },
         true},
        {"ignored, then not",
         [](Collider& g, Collider& b) {
             Physics::IgnoreCollision(g, b);
             Physics::IgnoreCollision(g, b, false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine e;
        PhysicsWorld w(e);
        e.GetClock().fixedDeltaTime = 0.02f;
        auto& g = e.CreateObject("Ground");
        g.transform.SetPosition({0, -0.5f, 0});
        auto& ground = g.AddComponent<BoxCollider>();
        ground.size = {20, 1, 20};
        g.AddComponent<ContactLog>();
        auto& b = e.CreateObject("Ball");
        b.transform.SetPosition({0, 1, 0});
        auto& ball = b.AddComponent<SphereCollider>();
        b.AddComponent<Rigidbody>();
        b.AddComponent<ContactLog>();
        c.ignore(ground, ball);
        Calls().clear();
        e.StepFrames(50, 0.02);
        // The ground's underside is at y = -1, so a ball below that has gone through it and not
        // just sunk in.
        EXPECT_EQ(b.transform.Position().y < -1, c.passesThrough);
        EXPECT_EQ(Calls().empty(), c.passesThrough);
        // The case name takes part in the check: names that begin with "the pair" expect the pair
        // itself to be marked. Layer cases must leave that mark unset, so renaming a case can
        // change what is expected.
        EXPECT_EQ(Physics::GetIgnoreCollision(ground, ball), std::string(c.why).starts_with("the pair"));
        // The layer table is process-wide and outlives this case's engine, so the entry is undone
        // before the next case.
        Physics::IgnoreLayerCollision(8, 9, false);
    }
    Physics::IgnoreLayerCollision(3, 7);
    // Set as 3 and 7 but read as 7 and 3: the table is symmetric, and layer 3 still collides with
    // itself.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
}

// A shell moving several times its size per step still hits a thin wall, once, and stays on this side.
TEST_F(SimulationTest, FastShellHitsAThinWall) {
    auto& wall = Box("Wall", {{0, 0, 10}}, {10, 10, 0.2f});
    wall.gameObject.AddComponent<ContactLog>();
    auto& shell = Ball("Shell", {0, 0, 0}, 0.1f);
    shell.useGravity = false;
    // The shell would stand at z = 9 and then 12, while it overlaps the wall only between 9.8 and
    // 10.2. Testing just the end positions of steps would miss it.
    shell.SetVelocity({0, 0, 150}); // 3 m per step
    Steps(30);
    EXPECT_LT(shell.transform.Position().z, 9.9f);
    // Counts the hit instead of comparing the list, which leaves the shell free to bounce off and
    // log an Exit.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Shell.Enter:Wall"), 1);
}

// A touching pair that becomes ignored ends like any other contact.
TEST_F(SimulationTest, IgnoringATouchingPairEndsItsContact) {
    auto& ground = Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    Calls().clear();
    // Nothing is moved here, so the Exit lines must come from the changed filter alone.
    Physics::IgnoreCollision(ground, *ball.gameObject.TryGetComponent<Collider>());
    Steps(30);
    EXPECT_EQ(Calls(), (Strings{"Ground.Exit:Ball", "Ball.Exit:Ground"}));
    EXPECT_LT(ball.transform.Position().y, 0.0f);
}

TEST_F(SimulationTest, KinematicChildRidesItsMovingParent) {
    auto& vehicle = Box("Vehicle", {{0, 0, 0}}, {4, 1, 4});
    vehicle.gameObject.AddComponent<Rigidbody>().isKinematic = true;
    vehicle.gameObject.AddComponent<ContactLog>();
    auto& player = Object("Player");
    player.transform.SetParent(&vehicle.transform);
    player.transform.SetLocalPosition({0, 1.5f, 0});
    auto& capsule = player.AddComponent<CapsuleCollider>();
    auto& body = player.AddComponent<Rigidbody>();
    body.isKinematic = true;
    player.AddComponent<ContactLog>();
    auto& crate = Box("Crate", {{4, 0, 0}});
    auto& crateBody = crate.gameObject.AddComponent<Rigidbody>();
    // There is no ground in this scene; with gravity the crate would fall out of the vehicle's
    // path.
    crateBody.useGravity = false;

    for (int i = 1; i <= 25; ++i) {
        // Only the parent is written. Moving 0.1 m per step amounts to 5 m/s, and the vehicle's
        // front, 2 m ahead of its centre, meets the crate's face at x = 3.5 once its centre is at
        // 1.5.
        vehicle.transform.SetPosition({0.1f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(Distance(body.WorldCenterOfMass(), {2.5f, 1.5f, 0}), 0, 1e-5);
    auto hit = Physics::Raycast({2.5f, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The ray meets the capsule at y = 2.5, 1 m above its centre, so its lower end is at y = 0.5,
    // level with the vehicle's top. The two touch throughout the ride, yet no line may name the
    // player.
    EXPECT_EQ(hit->collider, &capsule);
    EXPECT_NEAR(hit->distance, 10 - 2.5f, 1e-4);
    // The vehicle pushed the free crate ahead of it; kinematic bodies do not touch each other.
    EXPECT_GT(crate.transform.Position().x, 4.4f);
    EXPECT_GT(crateBody.Velocity().x, 1.0f);
    for (const auto& call : Calls())
        EXPECT_EQ(call.find(":Player"), std::string::npos) << call;
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "Vehicle.Enter:Crate"), Calls().end());
}

std::vector<float> RunScenario() {
    Engine e;
    // Declared after the engine, so it is destroyed first, while the engine it refers to still
    // exists.
    PhysicsWorld w(e);
    e.GetClock().fixedDeltaTime = 0.02f;
    auto& g = e.CreateObject("Ground");
    g.transform.SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {20, 1, 20};
    std::vector<Rigidbody*> bodies;
    // Spheres and boxes alternate in a loose, tilted column with small sideways offsets, so they
    // strike each other and topple. Small differences in solving would grow into different end
    // states.
    for (int i = 0; i < 12; ++i) {
        auto& o = e.CreateObject("Body");
        o.transform.SetPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                 0.2f * static_cast<float>(i % 2)});
        o.transform.SetEulerAngles({10.0f * static_cast<float>(i), 0, 5});
        if (i % 2)
            o.AddComponent<BoxCollider>();
        else
            o.AddComponent<SphereCollider>();
        bodies.push_back(&o.AddComponent<Rigidbody>());
    }
    e.StepFrames(200, 0.02);
    // Plain numbers, seven per body, copied out because the bodies go away with the engine on
    // return.
    std::vector<float> state;
    for (Rigidbody* b : bodies) {
        Vector3 p = b->transform.Position();
        Quaternion q = b->transform.Rotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return state;
}

TEST_F(SimulationTest, SameInputsGiveTheSameResults) {
    std::vector<float> a = RunScenario();
    std::vector<float> b = RunScenario();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, not values within a tolerance, so even a difference in the last digit fails.
    // The size check above keeps the comparison within both arrays.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(SimulationTest, CallbackErrorsAreContained) {
    class Throws : public Behaviour {
    public:
        void OnCollisionEnter(const Collision&) override { ThrowScriptError("boom"); }
    };
    // Has to exist before the steps run, or the error would be logged unheard. An exception that
    // got out of the callback would leave Steps and fail the test before the checks.
    LogCapture capture;
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    ball.gameObject.AddComponent<Throws>();
    Steps(3);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_TRUE(capture.Contains("OnCollisionEnter"));
    EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"})) << "the others still hear it";
}

} // namespace

// Runs without the fixture, so it registers the types itself. It follows the path data takes: find
// the type by name, create the asset from it, then set a field by its name.
TEST(PhysicMaterialAsset, DataCanDeclareItByTypeName) {
    engine::RegisterCoreTypes();
    engine::RegisterAssetTypes();
    engine::RegisterPhysicsTypes();
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("PhysicMaterial");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(engine::IsCreatableAssetType(*type));
    std::unique_ptr<engine::Asset> asset = engine::CreateAsset(*type);
    auto* material = dynamic_cast<engine::PhysicMaterial*>(asset.get());
    ASSERT_NE(material, nullptr);
    // The setter works on the pointer that self makes from the object; reading the member back
    // through the typed pointer shows that the write reached the real field.
    type->FindField("bounciness")->set(type->self(material), engine::Value(0.5f));
    EXPECT_FLOAT_EQ(material->bounciness, 0.5f);
}

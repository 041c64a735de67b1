// The simulation seen from game code: contacts and triggers that begin and end once, filtering,
// kinematic bodies, forces, teleports, components coming and going, determinism.

#include <algorithm>
#include <cstring>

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
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, &ground.transform);
    EXPECT_GT(c.relativeVelocity.y, 4.0f) << "it fell 1.5 m";
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(Distance(p.normal, {0, 1, 0}), 0, 1e-3) << "from the ground towards the ball";
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_LE(p.separation, 0);
        EXPECT_EQ(p.thisCollider, ball.gameObject.TryGetComponent<Collider>());
    }
    const Collision& g = ground.gameObject.TryGetComponent<ContactLog>()->lastEnter;
    EXPECT_EQ(g.rigidbody, &ball);
    EXPECT_NEAR(Distance(g.contacts.at(0).normal, {0, -1, 0}), 0, 1e-3);

    Calls().clear();
    ball.transform.SetPosition({0, 5, 0});
    ball.SetVelocity({0, 0, 0});
    Steps(3);
    EXPECT_EQ(Calls(), (Strings{"Ground.Exit:Ball", "Ball.Exit:Ground"}));
    EXPECT_EQ(world.ContactPairCount(), 0);
}

// Bullet's points under a rolling or resting ball hover around zero distance: that is one contact.
TEST_F(SimulationTest, RollingAndRestingBallsStayInContact) {
    Ground();
    auto& rolling = Ball("Rolling", {-5, 0.25f, 0}, 0.25f);
    rolling.SetVelocity({2, 0, 0});
    Ball("Resting", {5, 0.25f, 2}, 0.25f);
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
        Engine e;
        PhysicsWorld w{e};
        e.GetClock().fixedDeltaTime = 0.02f;
        Calls().clear();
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
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(calls, (Strings{"Ball.Enter:Ground", "Ground.Enter:Ball"}));
        EXPECT_NEAR(body.transform.Position().y, 0.5f, 0.02f) << "resting on top";
        EXPECT_NEAR(body.transform.Position().x, 0.3f, 0.05f) << "straight up, not sideways";
        ASSERT_FALSE(log.lastEnter.contacts.empty());
        EXPECT_NEAR(Distance(log.lastEnter.contacts[0].normal, {0, 1, 0}), 0, 1e-3) << "from the crate";
        EXPECT_EQ(w.ContactPairCount(), 1);
    }
}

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
    auto& marker = Box("Marker", {{1.5f, 5, 0}}, {0.2f, 0.2f, 0.2f});
    marker.gameObject.AddComponent<ContactLog>();
    auto& body = Ball("Drone", {0, 10, 0});
    auto& sensor = Object("Sensor");
    sensor.transform.SetParent(&body.transform);
    sensor.transform.SetLocalPosition({0, 0, 0});
    auto& field = sensor.AddComponent<SphereCollider>();
    field.radius = 1.5f;
    field.isTrigger = true;
    sensor.AddComponent<ContactLog>();
    Steps(100);
    EXPECT_LT(body.transform.Position().y, 0.0f) << "the marker is static and small: nothing stops the fall";
    Strings calls = Calls();
    std::sort(calls.begin(), calls.end());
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
    std::vector<int> enterSteps, exitSteps;
    for (int i = 0; i < 50; ++i) {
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

// Switched at run time, the way a level script does it in Start.
class MakeTrigger : public Behaviour {
public:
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
    auto& second = Ball("Second", {3, 1, 0});
    Steps(60);
    EXPECT_NEAR(second.transform.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(Calls(), (Strings{"Floor.Enter:Second", "Second.Enter:Floor"}));
}

TEST_F(SimulationTest, IgnoredPairsAndLayersPassThroughSilently) {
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
        EXPECT_EQ(b.transform.Position().y < -1, c.passesThrough);
        EXPECT_EQ(Calls().empty(), c.passesThrough);
        EXPECT_EQ(Physics::GetIgnoreCollision(ground, ball), std::string(c.why).starts_with("the pair"));
        Physics::IgnoreLayerCollision(8, 9, false);
    }
    Physics::IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
}

// A shell moving several times its size per step still hits a thin wall, once, and stays on this side.
TEST_F(SimulationTest, FastShellHitsAThinWall) {
    auto& wall = Box("Wall", {{0, 0, 10}}, {10, 10, 0.2f});
    wall.gameObject.AddComponent<ContactLog>();
    auto& shell = Ball("Shell", {0, 0, 0}, 0.1f);
    shell.useGravity = false;
    shell.SetVelocity({0, 0, 150}); // 3 m per step
    Steps(30);
    EXPECT_LT(shell.transform.Position().z, 9.9f);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Shell.Enter:Wall"), 1);
}

// A touching pair that becomes ignored ends like any other contact.
TEST_F(SimulationTest, IgnoringATouchingPairEndsItsContact) {
    auto& ground = Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    Calls().clear();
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
    crateBody.useGravity = false;

    for (int i = 1; i <= 25; ++i) {
        vehicle.transform.SetPosition({0.1f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(Distance(body.WorldCenterOfMass(), {2.5f, 1.5f, 0}), 0, 1e-5);
    auto hit = Physics::Raycast({2.5f, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &capsule);
    EXPECT_NEAR(hit->distance, 10 - 2.5f, 1e-4);
    // The vehicle pushed the free crate ahead of it; kinematic bodies do not touch each other.
    EXPECT_GT(crate.transform.Position().x, 4.4f);
    EXPECT_GT(crateBody.Velocity().x, 1.0f);
    for (const auto& call : Calls())
        EXPECT_EQ(call.find(":Player"), std::string::npos) << call;
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "Vehicle.Enter:Crate"), Calls().end());
}

TEST_F(SimulationTest, GravityCanBeSwitchedOff) {
    struct Case {
        const char* why;
        bool useGravity;
        Vector3 worldGravity;
        float expectedVy; ///< after 1 s
    };
    const Case cases[] = {
        {"falls", true, {0, -9.81f, 0}, -9.81f},
        {"body ignores gravity", false, {0, -9.81f, 0}, 0},
        {"world without gravity", true, {0, 0, 0}, 0},
        {"other gravity", true, {0, -2, 0}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto& body = Ball(c.why, {0, 100, 0});
        body.useGravity = c.useGravity;
        world.SetGravity(c.worldGravity);
        Steps(50);
        EXPECT_NEAR(body.Velocity().y, c.expectedVy, 1e-3);
        if (c.expectedVy == 0) {
            EXPECT_EQ(body.transform.Position().y, 100);
        }
        Destroy(body.gameObject);
    }
    world.SetGravity({0, -9.81f, 0});
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
}

TEST_F(SimulationTest, ForcesGiveTheExpectedVelocity) {
    struct Case {
        const char* why;
        ForceMode mode;
        bool relative;
        Vector3 at1Step; ///< velocity after one 0.02 s step, for 10 N (or its kin) along x on 2 kg
        bool atOnce;     ///< the velocity changes before the step
    };
    const Case cases[] = {
        {"impulse / mass", ForceMode::Impulse, false, {5, 0, 0}, true},
        {"velocity change", ForceMode::VelocityChange, false, {10, 0, 0}, true},
        {"force * step / mass", ForceMode::Force, false, {0.1f, 0, 0}, false},
        {"acceleration * step", ForceMode::Acceleration, false, {0.2f, 0, 0}, false},
        {"relative impulse on a turned body", ForceMode::Impulse, true, {0, 0, -5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto& body = Ball(c.why, {0, 50, 0});
        body.mass = 2;
        body.useGravity = false;
        body.angularDrag = 0;
        body.transform.SetEulerAngles({0, 90, 0}); // its x is the world's -z
        Steps(1);
        if (c.relative)
            body.AddRelativeForce({10, 0, 0}, c.mode);
        else
            body.AddForce({10, 0, 0}, c.mode);
        if (c.atOnce) {
            EXPECT_NEAR(Distance(body.Velocity(), c.at1Step), 0, 1e-5);
        }
        Steps(1);
        EXPECT_NEAR(Distance(body.Velocity(), c.at1Step), 0, 1e-5);
        Steps(1);
        EXPECT_NEAR(Distance(body.Velocity(), c.at1Step), 0, 1e-5) << "a force lasts one step";
        Destroy(body.gameObject);
    }
}

TEST_F(SimulationTest, TorqueAndDragOnAFreeBody) {
    auto& body = Ball("Spinner", {0, 50, 0});
    body.useGravity = false;
    body.angularDrag = 0;
    body.mass = 2; // sphere of radius 0.5: inertia 0.4 * 2 * 0.25 = 0.2
    Steps(1);
    body.AddTorque({0, 1, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.AngularVelocity().y, 5, 1e-4);
    body.SetAngularVelocity({0, 0, 0});
    body.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.AngularVelocity().y, 3, 1e-4);
    body.SetAngularVelocity({0, 0, 0});
    body.AddTorque({0, 10, 0}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().y, 0.2f, 1e-4);

    body.SetAngularVelocity({0, 0, 0});
    body.SetVelocity({10, 0, 0});
    body.drag = 5; // each step: v / (1 + 5 * 0.02) = v / 1.1
    Steps(2);
    EXPECT_NEAR(body.Velocity().x, 10 / 1.21f, 1e-3);
}

TEST_F(SimulationTest, DynamicBodyPlacedByCodeContinuesFromThere) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(20);
    ball.transform.SetPosition({50, 10, 0});
    Steps(1);
    Vector3 p = ball.transform.Position();
    EXPECT_NEAR(p.x, 50, 1e-4);
    EXPECT_LT(p.y, 10);
    EXPECT_GT(p.y, 9.9f);
    EXPECT_NEAR(Distance(ball.WorldCenterOfMass(), p), 0, 1e-5);
    Steps(100);
    EXPECT_LT(ball.transform.Position().y, 0) << "no ground out there";
    EXPECT_NEAR(ball.transform.Position().x, 50, 1e-3);
}

// A component that takes things out of the world from inside a callback.
class DestroyOnContact : public Behaviour {
public:
    bool destroyOther = false;
    void OnCollisionEnter(const Collision& c) override {
        Calls().push_back(gameObject.Name() + ".Destroying");
        Destroy(destroyOther ? *c.gameObject : gameObject);
    }
};

TEST_F(SimulationTest, DestroyedBodyLeavesNoCallbacksBehind) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    ASSERT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"}));
    Calls().clear();
    Destroy(ball.gameObject);
    Steps(10);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.ColliderCount(), 1);

    // Taken out from inside the callback: the other side of that very pair hears nothing.
    auto& second = Ball("Second", {2, 0.5f, 0});
    second.gameObject.AddComponent<DestroyOnContact>();
    auto& third = Ball("Third", {-2, 0.5f, 0});
    third.gameObject.AddComponent<DestroyOnContact>().destroyOther = true; // destroys the ground
    Steps(10);
    EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Second", "Second.Enter:Ground", "Second.Destroying",
                                "Ground.Enter:Third", "Third.Enter:Ground", "Third.Destroying"}));
    EXPECT_EQ(world.ColliderCount(), 1);
}

// Switches colliders off from inside a callback, then queries (which tidies the world up).
class SwitchOffOnContact : public Behaviour {
public:
    bool own = true;
    void OnCollisionEnter(const Collision& c) override {
        Calls().push_back(gameObject.Name() + ".SwitchingOff");
        (own ? *gameObject.TryGetComponent<Collider>() : *c.collider).SetEnabled(false);
        Physics::Raycast({0, 10, 0}, {0, -1, 0});
    }
};

TEST_F(SimulationTest, CollidersSwitchedOffInsideACallbackHearNothingMore) {
    struct Case {
        const char* why;
        bool own;
        Strings calls;
    };
    const Case cases[] = {
        {"the ground switches itself off", true, {"Ground.SwitchingOff"}},
        {"the ground switches the ball off", false, {"Ground.SwitchingOff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Calls().clear();
        Engine e;
        PhysicsWorld w(e);
        e.GetClock().fixedDeltaTime = 0.02f;
        auto& g = e.CreateObject("Ground");
        g.transform.SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {20, 1, 20};
        g.AddComponent<SwitchOffOnContact>().own = c.own;
        g.AddComponent<ContactLog>(); // after the switch: must not hear of it
        auto& b = e.CreateObject("Ball");
        b.transform.SetPosition({0, 0.5f, 0});
        b.AddComponent<SphereCollider>();
        b.AddComponent<Rigidbody>();
        b.AddComponent<ContactLog>();
        e.StepFrames(5, 0.02);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(SimulationTest, DeactivatedAndDisabledCollidersEndSilentlyAndComeBack) {
    auto& ground = Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    struct Case {
        const char* why;
        void (*off)(Collider& ground, Rigidbody& ball);
        void (*on)(Collider& ground, Rigidbody& ball);
    };
    const Case cases[] = {
        {"ball deactivated", [](Collider&, Rigidbody& b) { b.gameObject.SetActive(false); },
         [](Collider&, Rigidbody& b) { b.gameObject.SetActive(true); }},
        {"ground collider disabled", [](Collider& g, Rigidbody&) { g.SetEnabled(false); },
         [](Collider& g, Rigidbody&) { g.SetEnabled(true); }},
        {"ball collider disabled",
         [](Collider&, Rigidbody& b) { b.gameObject.TryGetComponent<Collider>()->SetEnabled(false); },
         [](Collider&, Rigidbody& b) { b.gameObject.TryGetComponent<Collider>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ball.transform.SetPosition({0, 0.5f, 0});
        ball.SetVelocity({0, 0, 0});
        Steps(2);
        Calls().clear();
        c.off(ground, ball);
        Steps(1);
        EXPECT_TRUE(Calls().empty());
        c.on(ground, ball);
        ball.transform.SetPosition({0, 0.5f, 0});
        ball.SetVelocity({0, 0, 0});
        Steps(2);
        EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"}));
    }
}

// Two child colliders make one body: each touching pair reports, to the part and to the body's object.
TEST_F(SimulationTest, ChildCollidersMoveAsOneBody) {
    Ground();
    auto& root = Object("Cart", {{0, 2, 0}});
    auto& body = root.AddComponent<Rigidbody>();
    root.AddComponent<ContactLog>();
    for (float x : {-1.0f, 1.0f}) {
        auto& wheel = Object(x < 0 ? "Left" : "Right");
        wheel.transform.SetParent(&root.transform);
        wheel.transform.SetLocalPosition({x, 0, 0});
        wheel.AddComponent<SphereCollider>();
        auto& log = wheel.AddComponent<ContactLog>();
        log.SetEnabled(false); // disabled behaviours still hear contacts
    }
    Steps(100);
    Strings calls = Calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (Strings{"Cart.Enter:Ground", "Cart.Enter:Ground", "Ground.Enter:Left",
                              "Ground.Enter:Right", "Left.Enter:Ground", "Right.Enter:Ground"}));
    EXPECT_NEAR(body.WorldCenterOfMass().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.WorldCenterOfMass().x, 0, 1e-3);
    EXPECT_NEAR(root.transform.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(world.BodyCount(), 1);
}

TEST_F(SimulationTest, BodiesAddedRemovedAndSwitchedAtRunTime) {
    Ground();
    auto& crate = Box("Crate", {{0, 3, 0}});
    Steps(10);
    EXPECT_EQ(crate.transform.Position().y, 3) << "static without a body";
    auto& body = crate.gameObject.AddComponent<Rigidbody>();
    body.isKinematic = true;
    Steps(10);
    EXPECT_EQ(crate.transform.Position().y, 3) << "kinematic";
    body.isKinematic = false;
    Steps(100);
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.02f) << "fell once dynamic";
    Destroy(body);
    Steps(1);
    EXPECT_EQ(world.BodyCount(), 0);
    crate.transform.SetPosition({0, 3, 0});
    Steps(10);
    EXPECT_EQ(crate.transform.Position().y, 3) << "static again";
    EXPECT_EQ(crate.AttachedRigidbody(), nullptr);
}

// A building's parts are static until they become debris, each its own body; then they go away.
TEST_F(SimulationTest, BuildingPartsBecomeDebris) {
    Ground();
    auto& building = Object("Building", {{0, 3, 0}});
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
        auto& part = Object("Part" + std::to_string(i));
        part.transform.SetParent(&building.transform);
        part.transform.SetLocalPosition({3.0f * static_cast<float>(i - 1), 0, 0});
        part.AddComponent<BoxCollider>();
        parts.push_back(&part);
    }
    Steps(5);
    EXPECT_EQ(world.BodyCount(), 0);
    for (GameObject* part : parts)
        part->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_EQ(world.BodyCount(), 3);
    for (GameObject* part : parts)
        EXPECT_NEAR(part->transform.Position().y, 0.5f, 0.02f) << part->Name();
    EXPECT_NEAR(parts[2]->transform.Position().x, 3, 1e-3);
    EXPECT_EQ(building.transform.Position().y, 3) << "the parts fell, not their parent";
    EXPECT_EQ(Calls().size(), 3u) << "the ground heard each part land once";
    Calls().clear();
    Destroy(building);
    Steps(3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.ColliderCount(), 1);
}

// A collider put under a body joins it; taken out again it is static.
TEST_F(SimulationTest, ReparentingMovesAColliderBetweenStaticAndABody) {
    auto& cart = Object("Cart", {{0, 5, 0}});
    auto& body = cart.AddComponent<Rigidbody>();
    body.useGravity = false;
    cart.AddComponent<SphereCollider>();
    auto& plank = Box("Plank", {{10, 5, 0}});
    Steps(1);
    EXPECT_EQ(plank.AttachedRigidbody(), nullptr);
    plank.transform.SetParent(&cart.transform);
    plank.transform.SetLocalPosition({2, 0, 0});
    Steps(1);
    EXPECT_EQ(plank.AttachedRigidbody(), &body);
    body.SetAngularVelocity({0, 0, 3.14159265f}); // half a turn in a second, about the centre of mass
    Steps(50);
    auto hit = Physics::Raycast(cart.transform.TransformPoint({2, 0, 0}) + Vector3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &plank) << "the plank turns with the cart";
    plank.transform.SetParent(nullptr);
    Vector3 left = plank.transform.Position();
    Steps(20);
    EXPECT_EQ(plank.transform.Position(), left) << "static again";
}

// Shells are copies of a template: each copy is its own body.
TEST_F(SimulationTest, InstantiatedCopiesAreTheirOwnBodies) {
    Ground();
    auto& shell = engine.CreateTemplate("Shell");
    shell.AddComponent<SphereCollider>().radius = 0.25f;
    auto& rb = shell.AddComponent<Rigidbody>();
    rb.mass = 3;
    shell.AddComponent<physics_test::ContactLog>();
    auto& a = Instantiate(rb, {-2, 2, 0}, QuaternionIdentity());
    auto& b = Instantiate(rb, {2, 4, 0}, QuaternionIdentity());
    a.SetVelocity({1, 0, 0});
    Steps(100);
    EXPECT_EQ(world.BodyCount(), 2);
    EXPECT_EQ(b.mass, 3);
    EXPECT_NEAR(a.transform.Position().y, 0.25f, 0.02f);
    EXPECT_GT(a.transform.Position().x, -1.5f);
    EXPECT_NEAR(b.transform.Position().x, 2, 1e-3);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Shell.Enter:Ground"), 2);
}

TEST_F(SimulationTest, WorldMadeLaterTakesInWhatIsActive) {
    Engine e;
    auto& g = e.CreateObject("Box");
    g.AddComponent<BoxCollider>();
    auto& off = e.CreateObject("Off");
    off.AddComponent<BoxCollider>();
    off.SetActive(false);
    PhysicsWorld w(e);
    EXPECT_EQ(w.ColliderCount(), 1);
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}));
    EXPECT_THROW(PhysicsWorld again(e), std::logic_error);
}

TEST_F(SimulationTest, FieldsSetThroughReflection) {
    const TypeInfo* type = TypeRegistry::Get().Find("BoxCollider");
    ASSERT_NE(type, nullptr);
    for (const char* name : {"isTrigger", "material", "center", "size"})
        EXPECT_NE(type->FindField(name), nullptr) << name;
    const TypeInfo* rb = TypeRegistry::Get().Find("Rigidbody");
    ASSERT_NE(rb, nullptr);
    for (const char* name : {"mass", "drag", "angularDrag", "useGravity", "isKinematic"})
        EXPECT_NE(rb->FindField(name), nullptr) << name;
    for (const char* name : {"SphereCollider", "CapsuleCollider", "PhysicMaterial"})
        EXPECT_NE(TypeRegistry::Get().Find(name), nullptr) << name;
    const EnumInfo* mode = TypeRegistry::Get().FindEnum("ForceMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Find("Impulse"), 1);

    // Scene data would do this: add by type, set fields by name.
    auto& floor = Object("Floor", {{0, -0.5f, 0}});
    auto& box = floor.AddComponent(*type);
    type->FindField("size")->set(type->self(&box), Value(Vector3(20, 1, 20)));
    const FieldInfo* isTrigger = type->FindField("isTrigger");
    isTrigger->set(isTrigger->owner->self(&box), Value(true));
    auto& ball = Object("Ball", {{0, 1, 0}});
    ball.AddComponent(*TypeRegistry::Get().Find("SphereCollider"));
    auto& body = ball.AddComponent(*rb);
    rb->FindField("useGravity")->set(rb->self(&body), Value(false));
    Steps(20);
    EXPECT_EQ(ball.transform.Position().y, 1);
    rb->FindField("useGravity")->set(rb->self(&body), Value(true));
    Steps(50);
    EXPECT_LT(ball.transform.Position().y, -1) << "the floor became a trigger";
}

TEST_F(SimulationTest, BouncyMaterialBounces) {
    PhysicMaterial rubber("Rubber");
    rubber.bounciness = 1;
    rubber.bounceCombine = PhysicMaterialCombine::Maximum;
    Ground();
    auto& ball = Ball("Ball", {0, 3, 0});
    ball.gameObject.TryGetComponent<Collider>()->material = &rubber;
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        float y = ball.transform.Position().y;
        if (y < 0.6f) landed = true;
        if (landed) highest = std::max(highest, y);
    }
    EXPECT_GT(highest, 2.0f) << "a lossless bounce comes back up most of the way";
}

std::vector<float> RunScenario() {
    Engine e;
    PhysicsWorld w(e);
    e.GetClock().fixedDeltaTime = 0.02f;
    auto& g = e.CreateObject("Ground");
    g.transform.SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {20, 1, 20};
    std::vector<Rigidbody*> bodies;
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
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(SimulationTest, CallbackErrorsAreContained) {
    class Throws : public Behaviour {
    public:
        void OnCollisionEnter(const Collision&) override { ThrowScriptError("boom"); }
    };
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
    type->FindField("bounciness")->set(type->self(material), engine::Value(0.5f));
    EXPECT_FLOAT_EQ(material->bounciness, 0.5f);
}

// Bodies seen from game code: gravity, forces, torque and drag, teleports, bodies and colliders destroyed,
// switched off (put to rest and woken again), added, reparented or instantiated at run time, a world made
// late, fields set through reflection, materials.

#include <algorithm>
#include <cstring>

#include <btBulletDynamicsCommon.h>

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

// The tests set up bodies with the fixture's helpers, advance the world in fixed steps of 0.02 s
// (50 steps are a second) and check transforms, velocities and counts. Contact callbacks append
// lines such as "Ground.Enter:Ball" to the one list behind Calls(), in the order they arrive, so a
// test clears it before the part it wants to check.
class BodiesTest : public PhysicsFixture {};

TEST_F(BodiesTest, GravityCanBeSwitchedOff) {
    struct Case {
        const char* why;
        bool useGravity;
        Vector3 worldGravity;
        // Starting from rest, the velocity after one second equals the gravity that acts on the
        // body.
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
        // Without gravity the body must not drift at all, so the height is compared exactly.
        if (c.expectedVy == 0) {
            EXPECT_EQ(body.transform.Position().y, 100);
        }
        // The next case puts its ball in the same place, so this one has to go first.
        Destroy(body.gameObject);
    }
    world.SetGravity({0, -9.81f, 0});
    // The static Physics call reads the same gravity that was set on the fixture's world.
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
}

TEST_F(BodiesTest, ForcesGiveTheExpectedVelocity) {
    struct Case {
        const char* why;
        ForceMode mode;
        bool relative;
        // With 10 along x, mass 2 and a 0.02 s step: Impulse 10 / 2 = 5, VelocityChange 10, Force
        // 10 x 0.02 / 2 = 0.1, Acceleration 10 x 0.02 = 0.2. The two velocity-like modes ignore
        // the mass.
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
        // Drag would wear the spin down; none is wanted while velocities are compared to 1e-5.
        body.angularDrag = 0;
        body.transform.SetEulerAngles({0, 90, 0}); // its x is the world's -z
        Steps(1);
        if (c.relative)
            body.AddRelativeForce({10, 0, 0}, c.mode);
        else
            body.AddForce({10, 0, 0}, c.mode);
        // Impulse and VelocityChange act in the call itself; Force and Acceleration are collected
        // and only show after the next step.
        if (c.atOnce) {
            EXPECT_NEAR(Distance(body.Velocity(), c.at1Step), 0, 1e-5);
        }
        Steps(1);
        EXPECT_NEAR(Distance(body.Velocity(), c.at1Step), 0, 1e-5);
        // If the force were kept, the Force case would now read 0.2 instead of 0.1.
        Steps(1);
        EXPECT_NEAR(Distance(body.Velocity(), c.at1Step), 0, 1e-5) << "a force lasts one step";
        Destroy(body.gameObject);
    }
}

TEST_F(BodiesTest, TorqueAndDragOnAFreeBody) {
    auto& body = Ball("Spinner", {0, 50, 0});
    body.useGravity = false;
    body.angularDrag = 0;
    body.mass = 2; // sphere of radius 0.5: inertia 0.4 * 2 * 0.25 = 0.2
    Steps(1);
    // An angular impulse is divided by the inertia: 1 / 0.2 = 5 rad/s.
    body.AddTorque({0, 1, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.AngularVelocity().y, 5, 1e-4);
    // Without angular drag the spin would last, so it is set back to zero before each mode is
    // measured.
    body.SetAngularVelocity({0, 0, 0});
    // Taken as it is, with no division by inertia: 3 stays 3.
    body.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.AngularVelocity().y, 3, 1e-4);
    body.SetAngularVelocity({0, 0, 0});
    // Works over the step and ignores the inertia: 10 x 0.02 = 0.2 rad/s.
    body.AddTorque({0, 10, 0}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().y, 0.2f, 1e-4);

    body.SetAngularVelocity({0, 0, 0});
    body.SetVelocity({10, 0, 0});
    body.drag = 5; // each step: v / (1 + 5 * 0.02) = v / 1.1
    // Two steps divide by 1.1 twice, so 10 becomes 10 / 1.21, about 8.26.
    Steps(2);
    EXPECT_NEAR(body.Velocity().x, 10 / 1.21f, 1e-3);
}

TEST_F(BodiesTest, DynamicBodyPlacedByCodeContinuesFromThere) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(20);
    // Writing the transform of a dynamic body is a teleport: the physics must take the new place
    // over rather than write its old one back.
    ball.transform.SetPosition({50, 10, 0});
    Steps(1);
    Vector3 p = ball.transform.Position();
    EXPECT_NEAR(p.x, 50, 1e-4);
    EXPECT_LT(p.y, 10);
    // One step of falling is about 9.81 x 0.02² = 0.004 m, so the ball is just under 10: it goes
    // on falling from the new place.
    EXPECT_GT(p.y, 9.9f);
    EXPECT_NEAR(Distance(ball.WorldCenterOfMass(), p), 0, 1e-5);
    Steps(100);
    EXPECT_LT(ball.transform.Position().y, 0) << "no ground out there";
    EXPECT_NEAR(ball.transform.Position().x, 50, 1e-3);
}

// A component that takes things out of the world from inside a callback.
class DestroyOnContact : public Behaviour {
public:
    // False destroys this object, true the one it touched.
    bool destroyOther = false;
    void OnCollisionEnter(const Collision& c) override {
        // Logged before the destruction, so the list shows where in the callback order it
        // happened.
        Calls().push_back(gameObject.Name() + ".Destroying");
        Destroy(destroyOther ? *c.gameObject : gameObject);
    }
};

TEST_F(BodiesTest, DestroyedBodyLeavesNoCallbacksBehind) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    // For one pair the ground is told before the ball; the tests below rely on that order.
    ASSERT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"}));
    Calls().clear();
    Destroy(ball.gameObject);
    Steps(10);
    // Destroying a touching ball does not report the end of the contact to the ground.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.ColliderCount(), 1);

    // Taken out from inside the callback: the other side of that very pair hears nothing.
    auto& second = Ball("Second", {2, 0.5f, 0});
    // Added to a ball that already logs its contacts, so its own Enter line comes before the
    // Destroying line.
    second.gameObject.AddComponent<DestroyOnContact>();
    auto& third = Ball("Third", {-2, 0.5f, 0});
    third.gameObject.AddComponent<DestroyOnContact>().destroyOther = true; // destroys the ground
    Steps(10);
    EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Second", "Second.Enter:Ground", "Second.Destroying",
                                "Ground.Enter:Third", "Third.Enter:Ground", "Third.Destroying"}));
    // Third's own collider is the one left, as Second and the ground are both gone.
    EXPECT_EQ(world.ColliderCount(), 1);
}

// Switches colliders off from inside a callback, then queries (which tidies the world up).
class SwitchOffOnContact : public Behaviour {
public:
    // True switches off the first collider on this object, false the collider it touched.
    bool own = true;
    void OnCollisionEnter(const Collision& c) override {
        Calls().push_back(gameObject.Name() + ".SwitchingOff");
        (own ? *gameObject.TryGetComponent<Collider>() : *c.collider).SetEnabled(false);
        // The query comes while contacts are still being reported, so the world has to apply the
        // change without upsetting the reports in progress.
        Physics::Raycast({0, 10, 0}, {0, -1, 0});
    }
};

TEST_F(BodiesTest, CollidersSwitchedOffInsideACallbackHearNothingMore) {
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
        // Uses its own engine and world, so that the order of the components on the ground can be
        // chosen: the switch first, the log after it.
        Engine e;
        PhysicsWorld w(e);
        e.GetClock().fixedDeltaTime = 0.02f;
        auto& g = e.CreateObject("Ground");
        g.transform.SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {20, 1, 20};
        g.AddComponent<SwitchOffOnContact>().own = c.own;
        g.AddComponent<ContactLog>(); // after the switch: must not hear of it
        auto& b = e.CreateObject("Ball");
        // A ball of radius 0.5 at this height just touches the ground's top at y = 0, so contact
        // starts within the five steps.
        b.transform.SetPosition({0, 0.5f, 0});
        b.AddComponent<SphereCollider>();
        b.AddComponent<Rigidbody>();
        b.AddComponent<ContactLog>();
        e.StepFrames(5, 0.02);
        // One line in both cases: once either collider is off, neither the later component on the
        // ground nor the ball hears of the pair.
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(BodiesTest, DeactivatedAndDisabledCollidersEndSilentlyAndComeBack) {
    auto& ground = Ground();
    auto& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    struct Case {
        const char* why;
        // Captureless lambdas convert to these plain function pointers, so each case carries its
        // own way off and its way back.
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
        // Every case starts from the same resting contact, whatever the one before left behind.
        ball.transform.SetPosition({0, 0.5f, 0});
        ball.SetVelocity({0, 0, 0});
        Steps(2);
        Calls().clear();
        c.off(ground, ball);
        Steps(1);
        // Switching off ends a contact without a callback to either side.
        EXPECT_TRUE(Calls().empty());
        c.on(ground, ball);
        // In the cases that leave the body without support it has begun to fall, so it is put back
        // into touch before contact is expected.
        ball.transform.SetPosition({0, 0.5f, 0});
        ball.SetVelocity({0, 0, 0});
        Steps(2);
        // The contact counts as new after the return, so both sides get Enter again.
        EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"}));
    }
}

// A body put to rest keeps its Bullet body and comes back at rest where its object then is; a collider
// switched off alone on a body that stays leaves the body; one destroyed while at rest goes cleanly.
TEST_F(BodiesTest, BodiesPutToRestComeBackAtRestWithWhatWasBuiltForThem) {
    Ground();
    auto& ball = Ball("Ball", {0, 5, 0});
    ball.SetVelocity({3, 0, 0});
    Steps(5);
    // A reference to Bullet's live array, so the later reads through it see bodies leave and
    // return.
    const btCollisionObjectArray& objects = world.NativeWorld().getCollisionObjectArray();
    const int inWorld = objects.size();
    // The ball was added after the ground, so its Bullet object is the last entry; the pointer is
    // kept to recognise it later.
    const btCollisionObject* built = objects[inWorld - 1];
    ball.gameObject.SetActive(false);
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.NativeWorld().getCollisionObjectArray().size(), inWorld - 1) << "out of Bullet's world";
    Steps(5);
    // Moved while it is out of the world: on its return the body must take this place and not the
    // one it left.
    ball.transform.SetPosition({4, 2, 0});
    ball.gameObject.SetActive(true);
    EXPECT_EQ(world.NativeWorld().getCollisionObjectArray().size(), inWorld);
    EXPECT_EQ(objects[inWorld - 1], built) << "the same Bullet body, not a new one";
    EXPECT_EQ(ball.Velocity(), Vector3(0, 0, 0)) << "no motion left from before its rest";
    Calls().clear();
    // 1.2 s is ample: the fall from 2 to 0.5 takes about 0.55 s. With the old 3 m/s it would have
    // drifted off x = 4.
    Steps(60);
    EXPECT_NEAR(ball.transform.Position().x, 4, 1e-3) << "fell straight from where it was put";
    EXPECT_NEAR(ball.transform.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(Calls(), (Strings{"Ground.Enter:Ball", "Ball.Enter:Ground"}));

    auto& cart = Object("Cart", {{0, 3, 0}});
    auto& body = cart.AddComponent<Rigidbody>();
    body.useGravity = false;
    // Kept so that one wheel can be switched off while the body and the other wheel stay active.
    Collider* wheels[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto& wheel = Object(i == 0 ? "Left" : "Right");
        wheel.transform.SetParent(&cart.transform);
        wheel.transform.SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        wheels[i] = &wheel.AddComponent<SphereCollider>();
    }
    Steps(1);
    // Two equal spheres at x = -1 and 1 balance at 0. Without the left one the centre moves to 1,
    // which shows that the body's shape was made anew.
    EXPECT_NEAR(body.WorldCenterOfMass().x, 0, 1e-3);
    wheels[0]->SetEnabled(false);
    Steps(1);
    EXPECT_NEAR(body.WorldCenterOfMass().x, 1, 1e-3) << "the body is its right wheel alone";
    wheels[0]->SetEnabled(true);
    Steps(1);
    EXPECT_NEAR(body.WorldCenterOfMass().x, 0, 1e-3) << "and both again";

    // Destroyed while out of the world, which must also release what was kept for its return.
    ball.gameObject.SetActive(false);
    Destroy(ball.gameObject);
    Steps(2);
    // The cart is the one body left.
    EXPECT_EQ(world.BodyCount(), 1);
    cart.SetActive(false); // the world closes with it at rest
}

// Two child colliders make one body: each touching pair reports, to the part and to the body's object.
TEST_F(BodiesTest, ChildCollidersMoveAsOneBody) {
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
    // The order in which the two wheels' pairs arrive is not part of the check, so the lines are
    // sorted.
    std::sort(calls.begin(), calls.end());
    // Each of the two pairs gives three lines: the ground names the wheel it touched, the wheel
    // hears it, and the cart hears it as owner of the body.
    EXPECT_EQ(calls, (Strings{"Cart.Enter:Ground", "Cart.Enter:Ground", "Ground.Enter:Left",
                              "Ground.Enter:Right", "Left.Enter:Ground", "Right.Enter:Ground"}));
    EXPECT_NEAR(body.WorldCenterOfMass().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.WorldCenterOfMass().x, 0, 1e-3);
    // The root follows its body, although it has no collider of its own.
    EXPECT_NEAR(root.transform.Position().y, 0.5f, 0.02f);
    EXPECT_EQ(world.BodyCount(), 1);
}

TEST_F(BodiesTest, BodiesAddedRemovedAndSwitchedAtRunTime) {
    Ground();
    auto& crate = Box("Crate", {{0, 3, 0}});
    Steps(10);
    EXPECT_EQ(crate.transform.Position().y, 3) << "static without a body";
    // The same collider passes from static to a body; as kinematic it still does not fall.
    auto& body = crate.gameObject.AddComponent<Rigidbody>();
    body.isKinematic = true;
    Steps(10);
    EXPECT_EQ(crate.transform.Position().y, 3) << "kinematic";
    // Changed on a live body, and must take effect without adding the component again.
    body.isKinematic = false;
    Steps(100);
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.02f) << "fell once dynamic";
    // Removes only the Rigidbody component; the object and its collider stay and turn static.
    Destroy(body);
    Steps(1);
    EXPECT_EQ(world.BodyCount(), 0);
    crate.transform.SetPosition({0, 3, 0});
    Steps(10);
    EXPECT_EQ(crate.transform.Position().y, 3) << "static again";
    EXPECT_EQ(crate.AttachedRigidbody(), nullptr);
}

// A building's parts are static until they become debris, each its own body; then they go away.
TEST_F(BodiesTest, BuildingPartsBecomeDebris) {
    Ground();
    auto& building = Object("Building", {{0, 3, 0}});
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
        auto& part = Object("Part" + std::to_string(i));
        part.transform.SetParent(&building.transform);
        // Places the parts at x = -3, 0 and 3, far enough apart for 1 m boxes not to touch as they
        // fall.
        part.transform.SetLocalPosition({3.0f * static_cast<float>(i - 1), 0, 0});
        part.AddComponent<BoxCollider>();
        parts.push_back(&part);
    }
    Steps(5);
    EXPECT_EQ(world.BodyCount(), 0);
    // A body on each part, and none on the building, makes three separate bodies.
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
    // Destroying the parent takes its parts along, with no callback for the contacts they had with
    // the ground.
    Destroy(building);
    Steps(3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(world.BodyCount(), 0);
    EXPECT_EQ(world.ColliderCount(), 1);
}

// A collider put under a body joins it; taken out again it is static.
TEST_F(BodiesTest, ReparentingMovesAColliderBetweenStaticAndABody) {
    auto& cart = Object("Cart", {{0, 5, 0}});
    auto& body = cart.AddComponent<Rigidbody>();
    body.useGravity = false;
    cart.AddComponent<SphereCollider>();
    auto& plank = Box("Plank", {{10, 5, 0}});
    Steps(1);
    EXPECT_EQ(plank.AttachedRigidbody(), nullptr);
    // The collider joins the body of its nearest parent that has one, which the next step brings
    // into effect.
    plank.transform.SetParent(&cart.transform);
    plank.transform.SetLocalPosition({2, 0, 0});
    Steps(1);
    EXPECT_EQ(plank.AttachedRigidbody(), &body);
    body.SetAngularVelocity({0, 0, 3.14159265f}); // half a turn in a second, about the centre of mass
    Steps(50);
    // The spin is about the shared centre of mass, so the cart itself has moved as well. The
    // plank's place is therefore worked out from the cart's transform, and the ray starts 5 m
    // above it.
    auto hit = Physics::Raycast(cart.transform.TransformPoint({2, 0, 0}) + Vector3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &plank) << "the plank turns with the cart";
    plank.transform.SetParent(nullptr);
    // Read after the detaching, so the comparison shows whether the cart still drags the plank
    // along.
    Vector3 left = plank.transform.Position();
    Steps(20);
    EXPECT_EQ(plank.transform.Position(), left) << "static again";
}

// Shells are copies of a template: each copy is its own body.
TEST_F(BodiesTest, InstantiatedCopiesAreTheirOwnBodies) {
    Ground();
    // The template itself is not simulated: two copies give two bodies, not three.
    auto& shell = engine.CreateTemplate("Shell");
    shell.AddComponent<SphereCollider>().radius = 0.25f;
    auto& rb = shell.AddComponent<Rigidbody>();
    rb.mass = 3;
    shell.AddComponent<physics_test::ContactLog>();
    auto& a = Instantiate(rb, {-2, 2, 0}, QuaternionIdentity());
    auto& b = Instantiate(rb, {2, 4, 0}, QuaternionIdentity());
    // Only the first copy gets a velocity; the second must still be at x = 2, so the copies share
    // no motion.
    a.SetVelocity({1, 0, 0});
    Steps(100);
    EXPECT_EQ(world.BodyCount(), 2);
    EXPECT_EQ(b.mass, 3);
    EXPECT_NEAR(a.transform.Position().y, 0.25f, 0.02f);
    EXPECT_GT(a.transform.Position().x, -1.5f);
    EXPECT_NEAR(b.transform.Position().x, 2, 1e-3);
    // Copies keep the template's name, so both landings log the same line and are told apart only
    // by the count.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Shell.Enter:Ground"), 2);
}

TEST_F(BodiesTest, WorldMadeLaterTakesInWhatIsActive) {
    Engine e;
    auto& g = e.CreateObject("Box");
    g.AddComponent<BoxCollider>();
    auto& off = e.CreateObject("Off");
    off.AddComponent<BoxCollider>();
    off.SetActive(false);
    // Made after the objects, so it has to pick up colliders that exist already; the inactive one
    // is left out of the count.
    PhysicsWorld w(e);
    EXPECT_EQ(w.ColliderCount(), 1);
    // The fixture's own world holds nothing here, so the hit comes from the world just made.
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}));
    // An engine takes one physics world; a second one for the same engine throws.
    EXPECT_THROW(PhysicsWorld again(e), std::logic_error);
}

TEST_F(BodiesTest, FieldsSetThroughReflection) {
    const TypeInfo* type = TypeRegistry::Get().Find("BoxCollider");
    ASSERT_NE(type, nullptr);
    // The lookup by name has to find every one of these, wherever in the type's hierarchy the
    // field is declared.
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
    // A setter works on a pointer to the type that declares the field, so the object is converted
    // through the field's owner rather than through the type it was looked up on.
    isTrigger->set(isTrigger->owner->self(&box), Value(true));
    auto& ball = Object("Ball", {{0, 1, 0}});
    ball.AddComponent(*TypeRegistry::Get().Find("SphereCollider"));
    auto& body = ball.AddComponent(*rb);
    rb->FindField("useGravity")->set(rb->self(&body), Value(false));
    Steps(20);
    // Exact, because a body without gravity and at rest must not move.
    EXPECT_EQ(ball.transform.Position().y, 1);
    rb->FindField("useGravity")->set(rb->self(&body), Value(true));
    // In one second it falls about 4.9 m, through the floor's whole thickness from 0 to -1, as a
    // trigger does not hold it up.
    Steps(50);
    EXPECT_LT(ball.transform.Position().y, -1) << "the floor became a trigger";
}

TEST_F(BodiesTest, BouncyMaterialBounces) {
    PhysicMaterial rubber("Rubber");
    rubber.bounciness = 1;
    // The larger bounciness of the two surfaces counts, so the ground's own material cannot damp
    // the bounce.
    rubber.bounceCombine = PhysicMaterialCombine::Maximum;
    Ground();
    auto& ball = Ball("Ball", {0, 3, 0});
    ball.gameObject.TryGetComponent<Collider>()->material = &rubber;
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        float y = ball.transform.Position().y;
        // Below 0.6 the centre of the 0.5 m ball is practically on the ground. Heights count only
        // from then on, or the starting height of 3 would pass the test without a bounce.
        if (y < 0.6f) landed = true;
        if (landed) highest = std::max(highest, y);
    }
    EXPECT_GT(highest, 2.0f) << "a lossless bounce comes back up most of the way";
}

} // namespace

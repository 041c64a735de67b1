// The tank kit on real physics: the tank rests on its suspension, drives, reverses, turns on the spot by
// skid steering, climbs a slope and holds on it; the engine switch, the touch axes and the joystick's
// movement ranges decide what moves it; the turret and gun follow the aim at their rates; shells fly
// ballistically, carry the "Weapon" tag and burst once; the main camera counts hits to one destroyed event.
//
// Contents: driving · controls · gun and shells · main camera
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/kits/tank/tank_world.h"

using engine::Vector3;
using namespace kits::tank;
using tank_test::TankWorld;

namespace {

// Runs tanks on a stepped engine and checks where they go, what their guns hit and what the camera
// counts. A typical test builds a world, lays the ground, makes a tank, writes touch axes or
// component fields, steps the clock and reads transforms and counters. Order matters: a tank is
// placed a little above its resting height, so it gets time to settle before it is measured, and a
// written axis stays in force until it is written again. Damage is observed through a logging
// behaviour put on a target box.
float Yaw(const engine::Transform& t) {
    const Vector3 f = t.Forward();
    // Passing x before z makes +z read 0 and +x read 90. The result lies between -180 and 180, so
    // a difference of two yaws may need 360 added.
    return std::atan2(f.x, f.z) * engine::Rad2Deg;
}

/// Logs the damage messages it takes.
class DamageLog : public engine::Behaviour {
public:
    // Amounts in order of arrival, signed as health changes: 40 damage is logged as -40.
    std::vector<float> taken;
    void ChangeHealth(float amount) { taken.push_back(amount); }
    // Makes the method reachable by name, since the kit's shells cannot know this test's type.
    static void Reflect(engine::TypeBuilder<DamageLog>& t) { t.Method("ChangeHealth", &DamageLog::ChangeHealth); }
};

} // namespace

// --- Driving -----------------------------------------------------------------------------------------

TEST(TankDriving, RestsOnItsSuspensionThenDrivesAndReverses) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    w.Seconds(2);
    EXPECT_EQ(tank.controller->GroundedWheels(), 8) << "every road wheel on the ground";
    const float restY = tank.Root().Position().y;
    EXPECT_GT(restY, 0.05f) << "the hull rides on its springs, above the ground";
    EXPECT_LT(std::abs(tank.Root().Position().z), 0.05f) << "parked, it stays";
    EXPECT_NEAR(tank.controller->Compression(0, 0), 0.25f, 0.08f) << "sprung to rest at half travel";

    tank.controller->StartEngine();
    w.controls.WriteAxis("TankThrottle", 1);
    w.Seconds(5);
    // 45 km/h is 12.5 m/s, or 62 m in 5 s; the bound of 30 m leaves room for the run-up.
    EXPECT_GT(tank.Root().Position().z, 30.0f);
    EXPECT_NEAR(tank.controller->Speed(), 45.0f, 2.0f) << "top speed, km/h";
    EXPECT_EQ(tank.controller->Direction(), 1);
    EXPECT_LT(std::abs(tank.Root().Position().x), 0.2f) << "straight ahead";
    EXPECT_LT(std::abs(Yaw(tank.Root())), 1.0f);

    w.controls.WriteAxis("TankThrottle", -1);
    // The tank is still going forward at top speed here, so the 5 s must cover braking to a stop
    // as well as gathering speed backwards.
    w.Seconds(5);
    EXPECT_EQ(tank.controller->Direction(), -1);
    // Speed() is a magnitude: in reverse it reads 15, not -15, and Direction() carries the sign.
    EXPECT_NEAR(tank.controller->Speed(), 15.0f, 1.0f) << "reverse top speed";

    w.controls.WriteAxis("TankThrottle", 0);
    w.Seconds(2);
    EXPECT_LT(tank.controller->Speed(), 0.5f) << "brakes without throttle";
    EXPECT_EQ(tank.controller->Direction(), -1) << "the last direction is kept at a standstill";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(TankDriving, TurnsOnTheSpotAndInArcsBySkidSteering) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    tank.controller->StartEngine();
    w.Seconds(1);
    w.controls.WriteAxis("TankSteer", 1);
    w.Seconds(1);
    const float yaw = Yaw(tank.Root());
    // Track difference 3.5 m/s over 2.6 m: 77 degrees per second.
    EXPECT_GT(yaw, 50.0f) << "positive steer turns right";
    // One second at the full 77 degrees per second stays under 85, while the lower bound of 50
    // allows for the time taken to start turning.
    EXPECT_LT(yaw, 85.0f);
    EXPECT_LT(engine::Length(Vector3{tank.Root().Position().x, 0, tank.Root().Position().z}), 0.3f)
        << "on the spot";

    // The steer axis still holds 1 from before, so adding throttle gives an arc and not a straight
    // run.
    w.controls.WriteAxis("TankThrottle", 1);
    w.Seconds(2);
    const Vector3 p = tank.Root().Position();
    EXPECT_GT(engine::Length(Vector3{p.x, 0, p.z}), 8.0f) << "drives off in an arc";
    // Adds 360 once the yaw has wrapped past 180. Going from 70 to -150, for example, gives -220 +
    // 360 = 140 degrees turned.
    EXPECT_GT(Yaw(tank.Root()) - yaw + (Yaw(tank.Root()) < yaw ? 360 : 0), 60.0f) << "still turning";
}

TEST(TankDriving, ClimbsASlopeAndHoldsOnItWithTheEngineOff) {
    TankWorld w;
    w.Ground();
    w.Ramp(15, 10);
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    tank.controller->StartEngine();
    w.controls.WriteAxis("TankThrottle", 1);
    // The run has to end on the slope. The foot is at z = 10 and the 40 m slab ends near z = 10 +
    // 40 cos 15 = 48.6, so a much longer drive would go over the top.
    w.Seconds(4.5);
    const Vector3 up = tank.Root().Position();
    EXPECT_GT(up.y, 3.0f) << "well up the ramp";
    EXPECT_GT(tank.controller->Speed(), 30.0f) << "keeps its speed on the climb";
    // Nose-up is a negative pitch, and Euler angles here read from 0 to 360, so -15 shows as 345.
    EXPECT_NEAR(tank.Root().EulerAngles().x, 345, 3) << "pitched nose-up with the ramp";

    w.controls.WriteAxis("TankThrottle", 0);
    tank.controller->StopEngine();
    // Time to brake to a halt, so that the reference position is taken at rest and the next 2 s
    // measure creeping alone.
    w.Seconds(3);
    const Vector3 held = tank.Root().Position();
    w.Seconds(2);
    EXPECT_LT(engine::Distance(held, tank.Root().Position()), 0.1f) << "braked, it does not roll back";
    EXPECT_GT(held.y, 3.0f);
}

// --- Controls ----------------------------------------------------------------------------------------

TEST(TankControls, TheEngineSwitchAndTheControlFlagsDecideWhatMovesIt) {
    // One row of switches with the expected outcome. externalThrottle is used only in rows where
    // external is set.
    struct Case {
        const char* why;
        bool engineOn, canControl, external;
        float externalThrottle;
        bool moves;
    };
    const Case cases[] = {
        {"engine off: the throttle does nothing", false, true, false, 0, false},
        {"engine on, player input", true, true, false, 0, true},
        {"not controllable: touch input ignored", true, false, false, 0, false},
        {"driven from outside: touch ignored, SetInput drives", true, true, true, 1, true},
        {"driven from outside with no input", true, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh world per row keeps the position, speed and axes of one case out of the next.
        TankWorld w;
        w.Ground();
        auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
        tank.controller->engineRunning = c.engineOn;
        tank.controller->canControl = c.canControl;
        tank.controller->externalController = c.external;
        w.Seconds(1);
        // Written in every row, including those where it must be ignored. In the last row the
        // touch throttle is 1 while SetInput gives 0, so any movement would mean that touch had
        // leaked through.
        w.controls.WriteAxis("TankThrottle", 1);
        if (c.external) tank.controller->SetInput(c.externalThrottle, 0);
        w.Seconds(2);
        // Five metres separates driving from the small shifts of a tank settling on its springs.
        EXPECT_EQ(tank.Root().Position().z > 5, c.moves) << tank.Root().Position().z;
    }
}

TEST(TankControls, TheJoysticksRangesNarrowScriptedInputToOneAxis) {
    TankWorld w;
    w.Ground();
    auto& stick = w.Object("Stick").AddComponent<TankJoystick>();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    tank.controller->StartEngine();
    w.Frames(1);
    w.controls.WriteStick("TankMove", {1, 1});
    w.Frames(2);
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankSteer"), 1);
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankThrottle"), 1);

    // The stick stays at {1, 1} for the rest of the test, so the changes in the axes below come
    // from the range alone.
    stick.SetMovementRange({0, 70});
    w.Frames(2);
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankSteer"), 0) << "only the throttle is taught";
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankThrottle"), 1);
    stick.movementRange = {-70, 0}; // written as a field; the sign does not matter
    w.Frames(2);
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankSteer"), 1);
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankThrottle"), 0) << "only the steering is taught";
    stick.SetMovementRange({35, 70});
    w.Frames(2);
    // 70 gave a full axis above, so a limit of 35 gives 35 / 70 = 0.5.
    EXPECT_FLOAT_EQ(w.controls.AxisRaw("TankSteer"), 0.5f) << "a shorter travel limit scales the axis";
}

TEST(TankControls, HeadlightsFollowTheirFlag) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    auto& lamp = w.Object("Lamp", {0, 1, 3}, &tank.Root());
    tank.controller->headlights.push_back(&lamp);
    // Nothing in the test switches the lamp off, so this frame shows the controller imposing its
    // flag, which starts off.
    w.Frames(1);
    EXPECT_FALSE(lamp.ActiveSelf());
    tank.controller->ToggleHeadlights();
    w.Frames(1);
    EXPECT_TRUE(lamp.ActiveSelf());
    tank.controller->ToggleHeadlights();
    w.Frames(1);
    EXPECT_FALSE(lamp.ActiveSelf());
}

// --- Gun and shells ----------------------------------------------------------------------------------

TEST(TankGun, TheTurretAndGunFollowTheAimAtTheirRates) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    w.Seconds(1);
    // The point is level with the barrel and off to +x, which asks for a yaw of 90 and no
    // elevation.
    tank.gun->AimAt(tank.barrel->Position() + Vector3{100, 0, 0});
    EXPECT_NEAR(tank.gun->aimYaw, 90, 1);
    w.Seconds(1);
    EXPECT_NEAR(tank.gun->TurretYaw(), 45, 2) << "45 degrees per second";
    EXPECT_FALSE(tank.gun->OnTarget());
    // 90 degrees at 45 per second takes 2 s; with the second already run this makes 2.2 s, just
    // enough to arrive.
    w.Seconds(1.2);
    EXPECT_TRUE(tank.gun->OnTarget());
    EXPECT_NEAR(Yaw(*tank.turret), 90, 1.5f);

    // Far above: the gun stops at its top elevation; the touch axes move the aim while driven by the player.
    tank.gun->AimAt(tank.barrel->Position() + Vector3{10, 100, 0});
    // The direction asked for is atan(100 / 10), about 84 degrees up. The limit is applied to the
    // stored aim itself, before the gun has moved.
    EXPECT_FLOAT_EQ(tank.gun->aimElevation, 20);
    w.Seconds(1.5);
    EXPECT_NEAR(tank.gun->GunElevation(), 20, 0.1f);
    EXPECT_NEAR(tank.muzzle->Forward().y, std::sin(20 * engine::Deg2Rad), 0.02f) << "the muzzle points up";
    w.controls.WriteAxis("TurretYaw", -1);
    w.Seconds(0.5);
    // From 90, half a second at 60 degrees per second to the left leaves 90 - 30 = 60.
    EXPECT_NEAR(tank.gun->aimYaw, 60, 1) << "60 degrees per second at full stick";
}

TEST(TankGun, AShellFliesBallisticallyTaggedWeaponAndBurstsOnce) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    auto& explosion = w.engine.CreateTemplate("Burst");
    auto* shell = tank.gun->ammunition[0].shell.Get();
    // Set on the template before the first shot, so that the shell made from it has the explosion.
    shell->GetComponent<TankShell>()->explosion = &explosion;
    tank.gun->ammunition[0].muzzleVelocity = 60;
    tank.gun->ammunition[0].damage = 40;
    engine::TypeRegistry::Get().Register<DamageLog, engine::Behaviour>("DamageLog");
    // The near face is at z = 39.5 and the muzzle at about z = 4.2, so at 60 m/s the shell arrives
    // after roughly 0.59 s. The mid-air check at 0.5 s depends on that gap.
    auto& target = w.Box("Target", {0, 2, 40}, {20, 4, 1});
    auto& log = target.gameObject.AddComponent<DamageLog>();
    w.Seconds(1);

    ASSERT_TRUE(tank.gun->Fire());
    // No step runs between the two calls, so no reload time has passed. The refused call must not
    // count as a shot either, as the last check shows.
    EXPECT_FALSE(tank.gun->Fire()) << "reloading";
    engine::Ref<engine::GameObject> flying = engine::GameObject::FindWithTag("Weapon");
    ASSERT_TRUE(flying) << "the shell carries the player's Weapon tag";
    const Vector3 start = flying->transform.Position();
    const double t0 = engine::Time::GameTime();
    w.Seconds(0.5); // a 1.2 m drop: still in the air
    // Measured from the game clock, so the expected distance and drop use the time that really
    // passed and not the nominal 0.5 s.
    const float t = static_cast<float>(engine::Time::GameTime() - t0);
    const Vector3 p = flying->transform.Position();
    EXPECT_NEAR(p.z - start.z, 60 * t, 1.0f) << "constant speed along the line of fire";
    EXPECT_NEAR(p.y - start.y, -0.5f * 9.81f * t * t, 0.25f) << "falls under gravity";

    w.Seconds(2);
    EXPECT_EQ(engine::GameObject::FindWithTag("Weapon"), nullptr) << "gone at its burst";
    ASSERT_EQ(log.taken.size(), 1u);
    EXPECT_FLOAT_EQ(log.taken[0], -40) << "the ammunition's damage, once";
    EXPECT_NE(engine::GameObject::Find("Burst"), nullptr) << "the burst is shown";
    EXPECT_EQ(tank.gun->shotsFired, 1);
}

// A pool of one: the same shell goes out again after its burst, and again taken back in flight. Each
// flight must start like a new shell's: at the muzzle, at muzzle velocity, tagged, unspent, with the
// damage of the shot that sent it.
TEST(TankGun, AShellFromThePoolFliesAndHitsLikeANewOne) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    // A reference into the gun's own list, so that later writes to kind.damage reach the gun.
    TankAmmunition& kind = tank.gun->ammunition[0];
    kind.muzzleVelocity = 60;
    kind.damage = 40;
    kind.reloadTime = 0.2f;
    // Set before the first shot, with one shell in the pool, so that the following shots have to
    // reuse it.
    tank.gun->shellPoolSize = 1;
    engine::TypeRegistry::Get().Register<DamageLog, engine::Behaviour>("DamageLog");
    auto& target = w.Box("Target", {0, 2, 40}, {20, 4, 1});
    auto& log = target.gameObject.AddComponent<DamageLog>();
    w.Seconds(1);

    ASSERT_TRUE(tank.gun->Fire());
    engine::Ref<engine::GameObject> first = engine::GameObject::FindWithTag("Weapon");
    ASSERT_TRUE(first);
    w.Seconds(1.5);
    EXPECT_FALSE(first->ActiveSelf()) << "at rest after its burst";
    // Flight takes about 0.59 s, so after 1.5 s the shell has landed and the log holds its single
    // hit.
    ASSERT_EQ(log.taken, std::vector<float>{-40});

    // Changed after the pooled shell has already flown with 40. The reused shell must take its
    // damage from the new shot and not keep the old value.
    kind.damage = 25;
    struct Shot {
        double after; ///< seconds since the last shot
        const char* why;
    };
    // 0.25 s lies between the 0.2 s reload and the 0.59 s flight: the gun may fire again while its
    // one shell is still about 15 m out.
    const Shot shots[] = {{0, "after a burst: spent before"}, {0.25, "taken back in flight"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.why);
        w.Seconds(shot.after);
        // Read before firing, to compare with the shell's position before any step has moved it.
        const Vector3 muzzle = tank.muzzle->Position();
        ASSERT_TRUE(tank.gun->Fire());
        engine::Ref<engine::GameObject> again = engine::GameObject::FindWithTag("Weapon");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Id(), first->Id()) << "the pool's one shell";
        EXPECT_LT(engine::Distance(again->transform.Position(), muzzle), 0.01f);
        EXPECT_FALSE(again->GetComponent<TankShell>()->spent);
        EXPECT_FLOAT_EQ(again->GetComponent<TankShell>()->damage, 25);
        w.Frames(1);
        const Vector3 v = again->GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_NEAR(v.z, 60, 0.5f) << "no speed left over from the last flight";
        // One frame of gravity from rest: 9.81 / 60 is about 0.16 m/s downwards. A fall speed kept
        // from the earlier flight would be larger.
        EXPECT_NEAR(v.y, -9.81f / 60, 0.2f);
    }
    w.Seconds(1.5);
    // Three shots but two hits: the second shot's shell was taken back in flight to serve the
    // third, so it did no damage.
    EXPECT_EQ(log.taken, (std::vector<float>{-40, -25})) << "one hit each for the flights that landed";
    EXPECT_EQ(tank.gun->shotsFired, 3);

    // A shell that meets nothing rests at the end of its life, ready to go again.
    first->GetComponent<TankShell>()->lifeTime = 0.5f;
    // The target lies ahead, so the gun is turned away from it. A half turn at 45 degrees per
    // second needs 4 s; the 2.5 s given bring it to about 112 degrees, which is already enough to
    // miss.
    tank.gun->AimAt(tank.muzzle->Position() + Vector3{0, 0, -100});
    w.Seconds(2.5);
    ASSERT_TRUE(tank.gun->Fire());
    // Just past the 0.5 s life. In that life the shell drops about 1.2 m from a muzzle more than
    // 1.8 m up, so it ends by age and not on the ground.
    w.Seconds(0.6);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(log.taken.size(), 2u);
}

TEST(TankGun, AmmunitionKindsCycleAndEachHasItsOwnReload) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    // A copy, so the new name and reload leave the first kind alone, while both kinds use the same
    // shell template.
    TankAmmunition he = tank.gun->ammunition[0];
    he.name = "HE";
    he.reloadTime = 0.2f;
    tank.gun->ammunition.push_back(he);
    w.Frames(1);
    tank.gun->ChangeAmmunition();
    EXPECT_EQ(tank.gun->currentAmmunition, 1);
    EXPECT_TRUE(tank.gun->Fire());
    w.Seconds(0.3);
    EXPECT_TRUE(tank.gun->Fire()) << "the short reload of the second kind";
    tank.gun->ChangeAmmunition();
    EXPECT_EQ(tank.gun->currentAmmunition, 0) << "round the list";
    // The same 0.3 s that was enough for HE, now with the first kind selected.
    w.Seconds(0.3);
    EXPECT_FALSE(tank.gun->Fire()) << "the first kind's longer reload";

    // A gun without a shell template is a script error, contained.
    tank.gun->ammunition[0].shell = nullptr;
    // Lets the reload finish first, so that Fire() gets as far as the missing shell and does not
    // merely return false.
    w.Seconds(2);
    // Contain() gives false when the call inside it fails, and the failure becomes a single error
    // line.
    EXPECT_FALSE(engine::Engine::Contain(tank.gun, "Fire", [&] { tank.gun->Fire(); }));
    EXPECT_EQ(w.capture.Errors(), 1);
}

TEST(TankGun, TheFireButtonFiresOnlyForThePlayersTank) {
    TankWorld w;
    w.Ground();
    auto mine = w.MakeTank("Mine", {0, 0.6f, 0});
    auto theirs = w.MakeTank("Theirs", {20, 0.6f, 0});
    // Both tanks share one set of touch controls, so this flag is what keeps the held button from
    // firing the second gun.
    theirs.controller->externalController = true;
    w.Seconds(1);
    w.script.Hold("TankFire", 1);
    w.Frames(3);
    EXPECT_EQ(mine.gun->shotsFired, 1);
    EXPECT_EQ(theirs.gun->shotsFired, 0);
}

// --- Main camera -------------------------------------------------------------------------------------

TEST(TankMainCamera, HitsCountDownToOneDestroyedEvent) {
    TankWorld w;
    auto& cam = w.Object("MainCamera").AddComponent<TankCamera>();
    cam.hits = 3;
    int destroyed = 0;
    cam.onTankDestroyed.AddListener([&] { ++destroyed; });
    // The count runs 3, 2, 1, 0, and the third hit raises the event. The fourth and fifth must
    // neither raise it again nor take the count below 0.
    for (int i = 0; i < 5; ++i)
        cam.RegisterHit();
    EXPECT_EQ(destroyed, 1) << "the hit that reaches zero, and no later one";
    EXPECT_TRUE(cam.dead);
    EXPECT_EQ(cam.hits, 0);
}

TEST(TankMainCamera, ShakesForAMomentAndSwitchesToTheGunPoint) {
    TankWorld w;
    w.Ground();
    auto tank = w.MakeTank("Tank", {0, 0.6f, 0});
    auto& camObject = w.Object("MainCamera", {0, 10, -10});
    auto& lens = camObject.AddComponent<engine::Camera>();
    auto& cam = camObject.AddComponent<TankCamera>();
    cam.tank = tank.controller;
    w.Frames(1);
    EXPECT_FALSE(lens.Enabled()) << "the orbit view is the follow camera's";

    cam.Shake();
    // Three frames are 0.05 s, inside the shake; the 0.4 s that follow take it past its end.
    w.Frames(3);
    EXPECT_TRUE(cam.Shaking());
    EXPECT_GT(engine::Length(cam.ShakeOffset()), 0.0f);
    w.Seconds(0.4);
    EXPECT_FALSE(cam.Shaking());
    EXPECT_EQ(cam.ShakeOffset(), (Vector3{0, 0, 0}));

    cam.ChangeView();
    w.Frames(1);
    EXPECT_TRUE(lens.Enabled());
    auto* point = tank.Root().gameObject.GetComponentInChildren<Armour_GunCamera>().Get();
    // The camera object itself is moved to the marked point on the turret, so the two positions
    // must agree.
    EXPECT_LT(engine::Distance(camObject.transform.Position(), point->transform.Position()), 1e-3f);
    cam.ChangeView();
    w.Frames(1);
    EXPECT_FALSE(lens.Enabled());
}

TEST(TankMainCamera, AHandedOverTankTakesTheGunViewWithIt) {
    TankWorld w;
    w.Ground();
    auto first = w.MakeTank("First", {0, 0.6f, 0});
    auto second = w.MakeTank("Second", {20, 0.6f, 0});
    auto& camObject = w.Object("MainCamera");
    auto& lens = camObject.AddComponent<engine::Camera>();
    auto& cam = camObject.AddComponent<TankCamera>();
    cam.tank = first.controller;
    cam.SetGunView(true);
    cam.SetGunView(true);
    w.Frames(1);
    EXPECT_TRUE(lens.Enabled()) << "asking twice for the gun view is no toggle";
    // Takes the tank's game object, and the gun view stays on across the change. The tanks stand
    // 20 m apart, so the first tank's point could not pass the distance check.
    cam.SetTank(second.Root().gameObject);
    w.Frames(1);
    auto* point = second.Root().gameObject.GetComponentInChildren<Armour_GunCamera>().Get();
    EXPECT_LT(engine::Distance(camObject.transform.Position(), point->transform.Position()), 1e-3f);
    cam.SetGunView(false);
    // No frame runs in between: SetGunView(false) switches the lens off at once.
    EXPECT_FALSE(lens.Enabled());
}

TEST(TankMainCamera, TheGunViewWithoutAMarkedPointIsAScriptError) {
    TankWorld w;
    auto& cam = w.Object("MainCamera").AddComponent<TankCamera>();
    // With no tank there is no gun point to go to, so ChangeView() fails inside Contain(), which
    // returns false and logs it.
    EXPECT_FALSE(engine::Engine::Contain(&cam, "ChangeView", [&] { cam.ChangeView(); }));
    EXPECT_EQ(w.capture.Errors(), 1) << "no tank set";
}

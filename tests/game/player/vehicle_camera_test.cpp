// The vehicle follow camera on a real tank-kit tank (first frame, speed shrink, the view cycle, the
// obstacle tests, the collision shake, a missing target or settings), the dashboard buttons with and
// without vehicles, and the camera-mode switch.
//
// Contents: follow camera · dashboard · camera modes · orbit views
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game_types.h"
#include "game/player/convoy_camera.h"
#include "game/player/orbit_cameras.h"
#include "game/player/simple_controllers.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/script_error.h"
#include "platform/kits/car/car_kit.h"
#include "tests/platform/kits/fps/alloc_count.h"
#include "tests/platform/kits/tank/tank_world.h"

using engine::Vector3;

namespace {

// Borrowed pointers to components that the CameraWorld's objects hold, so a Rig is usable only as
// long as the world that made it.
struct Rig {
    Convoy_Camera_Generic* follow = nullptr;
    engine::Camera* lens = nullptr;
};

// Each test, and often each case inside a test, builds its own world, so the error count in
// capture and the state of tanks and cameras do not carry over from one case to the next.
class CameraWorld : public tank_test::TankWorld {
public:
    // Passing false leaves out the CarSettings object; the misconfiguration test uses that to
    // provoke the error the follow camera reports when it wakes.
    explicit CameraWorld(bool settings = true) {
        RegisterGameTypes();
        Ground();
        if (settings) Object("CarSettings").AddComponent<kits::car::CarSettings>();
    }

    /// The player's tank, settled on its suspension; with the hood and wheel points when asked.
    tank_test::Tank Vehicle(bool hood, bool wheel) {
        tank_test::Tank t = MakeTank("Player", {0, 0.5f, 0});
        if (hood) Object("Hood", {0, 1.6f, 1.5f}, &t.Root()).AddComponent<kits::car::CarHoodCamera>();
        if (wheel) Object("Wheel", {1.6f, 0.5f, 1}, &t.Root()).AddComponent<kits::car::CarWheelCamera>();
        // The tank is placed at a height of 0.5 and needs time to come to rest. The tests still
        // measure from its current position, not from the spawn point, because the settled height
        // is not a fixed number.
        Seconds(1.5);
        return t;
    }

    /// The rig as a level lays it out: follow camera, shake pivot, camera; set up while inactive.
    Rig MakeRig() {
        Rig r;
        auto& root = Object("FollowCamera", {0, 10, -30});
        // Held inactive while the parts are joined, so that the follow component wakes at
        // SetActive(true) below with its pivot already assigned.
        root.SetActive(false);
        auto& pivot = Object("Pivot", {0, 0, 0}, &root.transform);
        r.lens = &Object("Lens", {0, 0, 0}, &pivot.transform).AddComponent<engine::Camera>();
        // Starts 5 degrees above the 55 that the chase view wants at standstill, which gives the
        // easing test a distance to watch.
        r.lens->fieldOfView = 60;
        r.follow = &root.AddComponent<Convoy_Camera_Generic>();
        r.follow->pivot = &pivot;
        root.SetActive(true);
        return r;
    }
};

// Pitch in degrees, positive when looking down. Forward is a unit vector, so its y is the sine of
// the elevation: y = -0.122 gives about 7.
float Pitch(const engine::Transform& t) {
    const Vector3 f = t.Forward();
    return -std::asin(f.y) * engine::Rad2Deg;
}

} // namespace

// --- Follow camera -----------------------------------------------------------------------------------

TEST(ConvoyCamera, FirstFrameSixBehindTwoAbovePitchedSevenDownEasingTowardFiftyFive) {
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(false, false);
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    w.Frames(1);

    const Vector3 car = t.Root().Position();
    const Vector3 at = r.follow->transform.Position();
    // Built from the tank's own heading, so the check holds even if settling turned it slightly.
    // Only x and z are compared with this point; the height is checked on its own against car.y +
    // 2.
    const Vector3 back = car - t.Root().Forward() * 6.0f;
    EXPECT_NEAR(at.x, back.x, 0.05f);
    EXPECT_NEAR(at.z, back.z, 0.05f);
    EXPECT_NEAR(at.y, car.y + 2, 0.05f);
    EXPECT_NEAR(Pitch(r.follow->transform), 7, 0.5f);
    EXPECT_FLOAT_EQ(r.follow->targetFieldOfView, 55) << "50 + 5 cos 0 at standstill";
    // Two samples show the easing: after ten frames the lens must still be above 55, and two
    // seconds later it must be within 0.1 of it. A lens that jumped to its target would fail the
    // first.
    w.Frames(10);
    const float easing = r.lens->fieldOfView;
    EXPECT_GT(easing, 55) << "it eases, it does not jump";
    EXPECT_LT(easing, 60.5f);
    w.Seconds(2);
    EXPECT_NEAR(r.lens->fieldOfView, 55, 0.1f);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(ConvoyCamera, ChasingADrivingTankRoundAWallAllocatesNothingPerFrame) {
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(true, true);
    // Stands behind the tank's starting place, so the camera's obstacle test has something to hit
    // while the tank pulls away.
    w.Box("Wall", {0, 2, -4}, {10, 6, 0.5f});
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    t.controller->StartEngine();
    // The test does the driving itself here, through SetInput.
    t.controller->externalController = true;
    t.controller->SetInput(0.6f, 0.3f);
    w.Seconds(1); // the first frames size the hit buffers
    // Only the difference between the two counts matters; whatever the world, the tank and the
    // first second allocated is already in this number.
    const std::size_t before = fps_test::AllocationCount();
    w.Seconds(2);
    EXPECT_EQ(fps_test::AllocationCount() - before, 0u) << "tank, physics and follow camera together";
    // Guards the zero above: a tank standing still would exercise much less of the code and could
    // pass for the wrong reason.
    EXPECT_GT(t.controller->Speed(), 1.0f) << "it was moving";
}

TEST(ConvoyCamera, ConfigOnTheVehicleSetsTheChaseDistanceAndHeight) {
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(false, false);
    // Added before SetTarget, so the configuration is already on the tank when the camera takes it
    // as its target.
    auto& config = t.Root().gameObject.AddComponent<kits::car::CarCameraConfig>();
    config.distance = 10;
    config.height = 4;
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    w.Frames(1);
    const Vector3 offset = r.follow->transform.Position() - t.Root().Position();
    // The horizontal length does not depend on which way the tank faces, so 10 is compared with
    // the distance alone and the height separately.
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 10, 0.1f);
    EXPECT_NEAR(offset.y, 4, 0.1f);
}

TEST(ConvoyCamera, TheCycleVisitsOnlyTheViewsTheVehicleHas) {
    // The seen list holds the mode expected after each successive press, counted from the chase
    // view the rig starts in. With hood and wheel the fourth press is FPS again, which proves the
    // wrap; with neither, each press ends on TPS.
    struct Case {
        bool hood, wheel;
        std::vector<Convoy_Camera_Generic::CameraMode> seen;
    };
    using M = Convoy_Camera_Generic::CameraMode;
    const Case cases[] = {
        {true, true, {M::FPS, M::WHEEL, M::TPS, M::FPS}},
        {true, false, {M::FPS, M::TPS, M::FPS}},
        {false, true, {M::WHEEL, M::TPS}},
        {false, false, {M::TPS, M::TPS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("hood ") + (c.hood ? "yes" : "no") + ", wheel " + (c.wheel ? "yes" : "no"));
        CameraWorld w;
        tank_test::Tank t = w.Vehicle(c.hood, c.wheel);
        Rig r = w.MakeRig();
        r.follow->SetTarget(t.Root().gameObject);
        w.Frames(2);
        for (M expected : c.seen) {
            // Without an argument ChangeCamera steps to the next view; with one, as in later
            // tests, it goes straight to the named mode.
            r.follow->ChangeCamera();
            w.Frames(2);
            EXPECT_EQ(r.follow->cameraMode, expected);
        }
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(ConvoyCamera, WithEveryViewOnTheCycleGoesThroughAllSixAndTheSceneCamerasTakeTheRig) {
    using M = Convoy_Camera_Generic::CameraMode;
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(true, true);
    auto& fixed = w.Object("Roadside", {20, 3, 20}).AddComponent<kits::car::CarFixedCamera>();
    fixed.target = &t.Root();
    auto& cinematic = w.Object("Cinematic", {-10, 6, 0}).AddComponent<kits::car::CarCinematicCamera>();
    cinematic.pivot = &w.Object("CinematicPivot", {0, 0, 0}, &cinematic.transform);
    cinematic.targetFOV = 25;
    Rig r = w.MakeRig();
    // These switches bring FIXED, CINEMATIC and TOP into the cycle. The test before this one
    // leaves them at their defaults and goes from WHEEL straight back to TPS.
    r.follow->useFixedCameraMode = r.follow->useCinematicCameraMode = r.follow->useTopCameraMode = true;
    r.follow->SetTarget(t.Root().gameObject);
    w.Frames(2);
    const M cycle[] = {M::FPS, M::WHEEL, M::FIXED, M::CINEMATIC, M::TOP, M::TPS};
    for (M expected : cycle) {
        r.follow->ChangeCamera();
        w.Frames(2);
        // Fatal on purpose: the checks below belong to one particular view, and after one wrong
        // step the rest of the cycle would be compared with the wrong entries.
        ASSERT_EQ(r.follow->cameraMode, expected);
        if (expected == M::FIXED) {
            EXPECT_EQ(r.follow->transform.Parent(), &fixed.transform);
            EXPECT_TRUE(fixed.canTrackNow);
            // The dot product of two unit vectors is the cosine of the angle between them, so 0.99
            // allows the camera to be about 8 degrees off the tank.
            const Vector3 toTank = engine::Normalized(t.Root().Position() - fixed.transform.Position());
            EXPECT_GT(engine::Dot(fixed.transform.Forward(), toTank), 0.99f)
                << "the roadside camera tracks the tank";
        }
        if (expected == M::CINEMATIC) {
            EXPECT_EQ(r.follow->transform.Parent(), &cinematic.pivot->transform);
            // The cinematic camera's own targetFOV replaces the speed-based value of 55 that the
            // chase view would ask for at standstill.
            EXPECT_FLOAT_EQ(r.follow->targetFieldOfView, 25);
        }
    }
    // The flag was true at the FIXED step, and the cycle has since moved on through three other
    // views.
    EXPECT_FALSE(fixed.canTrackNow) << "leaving the roadside view stops its tracking";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(ConvoyCamera, AtAHundredKilometresAnHourTheChaseViewComesInToThreeQuarters) {
    CameraWorld w;
    // High above the ground, weightless, so nothing slows it: 100 km/h of rigid-body speed.
    tank_test::Tank t = w.MakeTank("Flying", {0, 200, 0});
    t.body->useGravity = false;
    t.body->drag = 0;
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    // 100 / 3.6 is about 27.8 m/s along z, the way the tank faces, so the camera's place behind it
    // has a negative z offset.
    t.body->SetVelocity({0, 0, 100 / 3.6f});
    w.Frames(1);
    const float kmh = engine::Length(t.body->Velocity()) * 3.6f;
    // Checked first because the shrink depends on speed; if the body had been slowed, the
    // distances below would be off for a reason unrelated to the camera.
    ASSERT_NEAR(kmh, 100, 1) << "nothing held it back";
    const Vector3 offset = r.follow->transform.Position() - t.Root().Position();
    // At this speed the standstill figures of 6, 2 and 7 all scale by 0.75: 4.5 m behind, 1.5 m
    // above and 5.25 degrees down.
    EXPECT_NEAR(offset.z, -6 * 0.75f, 0.1f);
    EXPECT_NEAR(offset.y, 2 * 0.75f, 0.1f);
    EXPECT_NEAR(Pitch(r.follow->transform), 7 * 0.75f, 0.5f);
}

TEST(ConvoyCamera, HoodAndWheelViewsSitOnTheirPointsAndTheChaseViewComesBackOffThem) {
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(true, true);
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    w.Frames(2);
    r.follow->ChangeCamera(Convoy_Camera_Generic::CameraMode::FPS);
    w.Frames(2);
    EXPECT_EQ(r.follow->transform.Parent(), &r.follow->hoodCam->transform);
    // Two frames have run since the switch and the count is still 1, so the fix belongs to
    // entering the view and is not repeated every frame.
    EXPECT_EQ(r.follow->hoodCam->shakeFixes, 1);
    EXPECT_NEAR(engine::Distance(r.follow->transform.Position(), r.follow->hoodCam->transform.Position()), 0,
                1e-3f);
    // Going from the hood to the top view must also detach the rig from the tank, or it would go
    // on moving as a child of the hood point.
    r.follow->ChangeCamera(Convoy_Camera_Generic::CameraMode::TOP);
    w.Frames(2);
    EXPECT_EQ(r.follow->transform.Parent(), nullptr);
    EXPECT_NEAR(r.follow->pivot->transform.LocalPosition().z, -100, 1e-3f)
        << "the top view stands off on the pivot";
    r.follow->ChangeCamera(Convoy_Camera_Generic::CameraMode::TPS);
    w.Frames(2);
    EXPECT_EQ(r.follow->transform.Parent(), nullptr);
    // The chase view has to bring the pivot home from the 100 units the top view gave it; any
    // remainder would push the lens off its place behind the tank.
    EXPECT_NEAR(engine::Length(r.follow->pivot->transform.LocalPosition()), 0, 0.05f);
}

TEST(ConvoyCamera, AWallBehindTheTankPullsTheChaseViewInFrontOfIt) {
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(false, false);
    // Between the tank and where the chase view wants to be (6 m behind).
    w.Box("Wall", {0, 2, -4}, {10, 6, 0.5f});
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    w.Frames(3);
    // The wall is centred at z -4 and 0.5 deep, so its near face is at -3.75, while the free
    // camera would sit at -6. The two bounds ask for a camera in front of that face but not pulled
    // in closer than 3 m.
    const float z = r.follow->transform.Position().z - t.Root().Position().z;
    EXPECT_GT(z, -3.75f) << "in front of the wall's near face";
    EXPECT_LT(z, -3.0f);

    // The wall is still there, so returning to -6 shows that the obstacle test alone had moved the
    // camera.
    r.follow->useOcclusion = false;
    w.Frames(1);
    EXPECT_NEAR(r.follow->transform.Position().z - t.Root().Position().z, -6, 0.1f);
}

TEST(ConvoyCamera, ABlockedWheelViewFallsBackToTheChaseView) {
    CameraWorld w;
    tank_test::Tank t = w.Vehicle(false, true);
    Rig r = w.MakeRig();
    r.follow->SetTarget(t.Root().gameObject);
    w.Frames(2);
    r.follow->ChangeCamera(Convoy_Camera_Generic::CameraMode::WHEEL);
    w.Frames(3);
    // Establishes that the wheel view is stable by itself, so the fall back to TPS further down
    // can only come from the post.
    ASSERT_EQ(r.follow->cameraMode, Convoy_Camera_Generic::CameraMode::WHEEL) << "a clear line keeps it";
    // A post between the tank's centre and the wheel point.
    w.Box("Post", {0.9f, 0.8f, 0.55f}, {0.3f, 3, 0.3f});
    w.Frames(2);
    EXPECT_EQ(r.follow->cameraMode, Convoy_Camera_Generic::CameraMode::TPS);
}

TEST(ConvoyCamera, ShakeOnlyFromHitsAlongTheNormalOfFiveMetresASecondOrMore) {
    // The index field is the shake strength expected right after the hit, and why doubles as the
    // trace text.
    struct Case {
        Vector3 normal, velocity;
        float index;
        const char* why;
    };
    // What counts is the part of the velocity along the contact normal. In the last row the speed
    // is about 20.4 m/s, but its dot product with (0, 0, 1) is only 4, below the threshold of 5.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 10}, 10, "10 m/s straight on: index 10"},
        {{0, 0, 1}, {0, 0, 4}, 0, "4 m/s straight on: nothing"},
        {{0, 0, 1}, {20, 0, 4}, 0, "fast but glancing, 4 m/s along the normal: nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CameraWorld w;
        tank_test::Tank t = w.Vehicle(false, false);
        Rig r = w.MakeRig();
        r.follow->SetTarget(t.Root().gameObject);
        w.Frames(2);
        engine::Collision hit;
        hit.relativeVelocity = c.velocity;
        hit.contacts.push_back({{0, 1, 0}, c.normal});
        // The handler is called directly and no frame runs before the check, so the index is read
        // before any update could change it.
        r.follow->OnPlayerCollision(hit);
        EXPECT_FLOAT_EQ(r.follow->index, c.index);
        // At 30 m/s this would be well over the threshold, but there is no normal to measure it
        // against. The index must keep its earlier value, so the call neither starts a shake nor
        // clears one.
        engine::Collision none;
        none.relativeVelocity = {0, 0, 30};
        r.follow->OnPlayerCollision(none);
        EXPECT_FLOAT_EQ(r.follow->index, c.index) << "a collision without contacts is ignored";
    }
}

TEST(ConvoyCamera, MisconfiguredRigsStayPutOrEndTheCallbackWithOneLine) {
    {
        SCOPED_TRACE("an object without a vehicle controller leaves no target");
        CameraWorld w;
        auto& box = w.Box("Crate", {0, 1, 5}, {1, 1, 1});
        // A rigid body alone does not make a vehicle: the crate has one and is still refused as a
        // target.
        box.gameObject.AddComponent<engine::Rigidbody>();
        Rig r = w.MakeRig();
        const Vector3 before = r.follow->transform.Position();
        r.follow->SetTarget(box.gameObject);
        w.Frames(5);
        EXPECT_FALSE(r.follow->playerCar);
        EXPECT_NEAR(engine::Distance(r.follow->transform.Position(), before), 0, 1e-4f);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
    {
        SCOPED_TRACE("no car kit settings: one line at wake");
        CameraWorld w(false);
        w.MakeRig();
        w.Frames(3);
        // Three frames run but only one error is expected, so the failed wake must not be followed
        // by another error on each update.
        EXPECT_EQ(w.capture.Errors(), 1);
    }
    {
        SCOPED_TRACE("a view set directly without its camera: a line per frame, the picture stays");
        CameraWorld w;
        tank_test::Tank t = w.Vehicle(false, false);
        Rig r = w.MakeRig();
        r.follow->SetTarget(t.Root().gameObject);
        w.Frames(2);
        const Vector3 before = r.follow->transform.Position();
        // Drops anything logged during setup, so the three errors counted below match the three
        // frames one to one.
        w.capture.Clear();
        // Naming the mode bypasses the cycle, which would have skipped a view the scene has no
        // camera for.
        r.follow->ChangeCamera(Convoy_Camera_Generic::CameraMode::FIXED);
        w.Frames(3);
        EXPECT_EQ(w.capture.Errors(), 3);
        EXPECT_NEAR(engine::Distance(r.follow->transform.Position(), before), 0, 1e-3f);
    }
}

// --- Dashboard ---------------------------------------------------------------------------------------

TEST(DashboardButton, EachButtonActsOnTheControllableTanksAndWithoutTanksDoesNothing) {
    using B = Armour_UIDashboardButton::ButtonType;
    {
        SCOPED_TRACE("no vehicle in the scene");
        CameraWorld w;
        auto& button = w.Object("Button").AddComponent<Armour_UIDashboardButton>();
        // ChangeCamera is left out of this list because it throws when there is no main camera;
        // the next test covers it.
        for (B type : {B::Fire, B::Start, B::Headlights, B::ChangeAmmunation}) {
            button._buttonType = type;
            button.OnClicked();
        }
        EXPECT_EQ(w.capture.Errors(), 0);
        EXPECT_TRUE(button.tankControllers.empty());
    }
    CameraWorld w;
    tank_test::Tank mine = w.Vehicle(false, false);
    tank_test::Tank driven = w.MakeTank("Driven", {20, 0.5f, 0});
    driven.controller->externalController = true;
    kits::tank::TankAmmunition he;
    // The second entry borrows the first one's shell, which is enough to give the ammunition
    // button a slot 1 to move to.
    he.shell = mine.gun->ammunition[0].shell;
    mine.gun->ammunition.push_back(he);
    int fired = 0;
    mine.gun->onFired.AddListener([&] { ++fired; });
    auto& button = w.Object("Button").AddComponent<Armour_UIDashboardButton>();
    // One button object plays every role in turn; its type is set just before each press.
    auto click = [&](B type) {
        button._buttonType = type;
        button.OnClicked();
    };

    click(B::Start);
    EXPECT_TRUE(mine.controller->engineRunning);
    EXPECT_FALSE(driven.controller->engineRunning) << "an externally driven tank is not the player's";
    click(B::Start);
    EXPECT_FALSE(mine.controller->engineRunning) << "a second press stops it";
    click(B::Headlights);
    EXPECT_TRUE(mine.controller->headlightsOn);
    EXPECT_TRUE(driven.controller->headlightsOn) << "lights answer every tank";
    click(B::ChangeAmmunation);
    EXPECT_EQ(mine.gun->currentAmmunition, 1);
    // The engine has been off since the second Start press, and the gun is still expected to fire.
    click(B::Fire);
    EXPECT_EQ(fired, 1);
    // Both tanks are in the list, including the one that ignored Start, so choosing which tanks
    // respond happens per button and not when the list is filled.
    EXPECT_EQ(button.tankControllers.size(), 2u);

    mine.controller->canControl = false;
    click(B::Fire);
    // The press is repeated after three seconds so that the refusal does not rest on how recently
    // the gun fired.
    w.Seconds(3);
    click(B::Fire);
    EXPECT_EQ(fired, 1) << "a tank the player may not drive does not fire";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(DashboardButton, ChangeCameraWithoutAMainCameraIsTheErrorCase) {
    CameraWorld w;
    w.Vehicle(false, false);
    auto& g = w.Object("Button");
    auto& button = g.AddComponent<Armour_UIDashboardButton>();
    button._buttonType = Armour_UIDashboardButton::ButtonType::ChangeCamera;
    // OnClicked is called directly here, so the script error reaches the test as an exception and
    // is not counted through capture as in the rig tests.
    EXPECT_THROW(button.OnClicked(), engine::ScriptError);
}

// --- Camera modes ------------------------------------------------------------------------------------

TEST(CameraModeSwitch, AChangeIsAnnouncedOnceAndShowsOnlyTheMatchingView) {
    CameraWorld w;
    auto& control = w.Object("Control").AddComponent<Control>();
    auto& orbit = w.Object("Orbit").AddComponent<CameraMode>();
    orbit.mode = CameraMode::Mode::orbit;
    auto& cam2 = w.Object("Cam2").AddComponent<CameraMode>();
    cam2.mode = CameraMode::Mode::cam2;
    int announced = 0;
    // Passes each announced mode on to both views. The counter sits in the same listener, so it
    // counts announcements and not calls to SetMode.
    control.onModeChangeEvent.AddListener([&](const CameraMode::Mode& m) {
        ++announced;
        orbit.ChangeMode(m);
        cam2.ChangeMode(m);
    });
    // A new Control is already in main, so this call must stay silent; of the two cam2 calls after
    // it, only the first is a change.
    control.SetMode(CameraMode::Mode::main);
    EXPECT_EQ(announced, 0) << "the current mode again is no change";
    control.SetMode(CameraMode::Mode::cam2);
    control.SetMode(CameraMode::Mode::cam2);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(cam2.gameObject.ActiveSelf());
    EXPECT_FALSE(orbit.gameObject.ActiveSelf());
}

// --- Orbit views -------------------------------------------------------------------------------------

TEST(OrbitViews, TouchCamCirclesItsTargetAtItsDistanceWithinItsPitchLimits) {
    CameraWorld w;
    auto& target = w.Object("Showroom", {5, 1, 5});
    auto& cam = w.Object("OrbitCam", {0, 0, 0}).AddComponent<TouchCam>();
    cam.target = &target.transform;
    cam.distance = 8;
    cam.rotationSpeed = 1;
    w.Frames(1);
    // Taken after one frame and used only as a baseline, so the test does not depend on the angle
    // the camera starts from. At 1 * 250 * 0.02 the spin adds 5 degrees in the following second.
    const float x0 = cam.x;
    w.Seconds(1);
    EXPECT_NEAR(cam.x - x0, 1 * 250 * 0.02f, 0.5f) << "the idle spin: rotationSpeed * xSpeed * 0.02 a second";
    EXPECT_NEAR(engine::Distance(cam.transform.Position(), target.transform.Position()), 8, 1e-3f);
    const Vector3 toTarget = engine::Normalized(target.transform.Position() - cam.transform.Position());
    EXPECT_GT(engine::Dot(cam.transform.Forward(), toTarget), 0.999f);

    cam.y = 120;
    w.Frames(1);
    EXPECT_FLOAT_EQ(cam.y, 80) << "pitch held at its upper limit";
    // One turn brings -400 to -40, which is still below the lower limit and so ends at -20.
    cam.y = -400;
    w.Frames(1);
    EXPECT_FLOAT_EQ(cam.y, -20) << "a full turn off first, then the lower limit";

    // A press released where it went down was a tap: no drag lingers.
    engine::PointerEventData press;
    cam.OnPointerDown(press);
    cam.OnDrag(press);
    // The drag state is read through the class and not through this camera, so a flag left set
    // would be seen by all code that asks. That is why the release has to clear it.
    EXPECT_TRUE(TouchCam::isDrag());
    cam.OnPointerUp(press);
    EXPECT_FALSE(TouchCam::isDrag());
}

TEST(OrbitViews, MouseRotatorFollowsThePointerWithinHalfItsRangeEachWay) {
    CameraWorld w;
    auto& head = w.Object("Head").AddComponent<MouseRotator>();
    head.rotationRange = {40, 60};
    // Two seconds of steady input push both angles to their limits. Mouse X drives the yaw,
    // bounded by the range's y, and Mouse Y the pitch, bounded by its x.
    w.script.SetAxis("Mouse X", 50).SetAxis("Mouse Y", -50);
    w.Seconds(2);
    EXPECT_FLOAT_EQ(head.targetAngles.y, 30) << "half of the 60 degree yaw range";
    EXPECT_FLOAT_EQ(head.targetAngles.x, -20) << "half of the 40 degree pitch range";
    // The target stops exactly at its limit, but the follow angle approaches it over time, hence
    // the tolerance here and the exact comparison above.
    EXPECT_NEAR(head.followAngles.y, 30, 0.1f) << "the follow has caught up";
    const Vector3 euler = head.transform.LocalEulerAngles();
    // DeltaAngle compares along the shortest way round, so the check holds even if the engine
    // reports the same rotation a full turn away.
    EXPECT_NEAR(engine::DeltaAngle(0, euler.y), 30, 0.5f);
}

// Motion and line utilities: the turret driver fires only within its distance and keeps turning, ground
// turning never tilts, interface pointing, the growing line, preset jumps and the positional shake.
#include <gtest/gtest.h>

#include "game/combat/motion.h"
#include "game/combat/weapon.h"
#include "platform/engine/render/renderers.h"
#include "tests/game/combat/combat_world.h"

namespace {

using combat_test::CombatWorld;
using combat_test::Range;

/// A turret at the origin of the field, 20 m ahead of the player, facing away from it.
std::string Turret(float shootDistance, float height = 1) {
    // Doubled braces are literal JSON braces to fmt, and the two single pairs take height and then
    // shootDistance, in the order they appear in the text. No rotation is given, so the turret
    // faces along +z while the player is behind it.
    return fmt::format(R"({{"name": "Turret", "position": [0, {}, 20], "components": [
        {{"type": "LookAtWithConstraints", "fields": {{"Target": {{"ref": "Player"}}, "damping": 5, "ShootDistance": {},
          "GunScript": {{"ref": "Turret/Gun"}}}}}}],
      "children": [{{"name": "Gun", "position": [0, 0, 1.5], "components": [
        {{"type": "AudioSource", "fields": {{"playOnAwake": false}}}},
        {{"type": "Weapon", "fields": {{"type": "Raycast", "playerWeapon": false, "rateOfFire": 5, "power": 5,
          "ammoCapacity": 100, "accuracy": 100, "makeBulletHoles": false, "fireSound": "TurretShot"}}}}]}}]}})",
                       height, shootDistance);
}

TEST(LookAtWithConstraints, FiresOnlyWithinShootingDistanceAndTurnsTowardTheTargetEitherWay) {
    // The player's origin is at (0, 1, 0), the turret's at (0, 1, 20): 20 m apart.
    struct Case {
        // The first two rows sit on either side of the 20 m gap, which pins the comparison as
        // inclusive: at exactly 20 the gun fires, at 19.999 it does not.
        float shootDistance;
        bool fires;
        const char* why;
    } cases[] = {
        {20, true, "exactly at the shooting distance"},
        {19.999f, false, "a hair farther: no shot"},
        {40, true, "well inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CombatWorld w;
        // The clip is created before the load because the turret's text names it as its fire
        // sound.
        w.assets.Create<engine::AudioClip>("TurretShot")->length = 0.05f;
        w.Load(Range("", {Turret(c.shootDistance)}));
        auto& driver = *w.Find<LookAtWithConstraints>("Turret");
        w.Seconds(1);
        EXPECT_FLOAT_EQ(driver.distance, 20);
        // Checks whether it fired at all, not how often, so the case does not depend on the rate
        // of fire.
        EXPECT_EQ(engine::AudioLog::Count("TurretShot") > 0, c.fires);
        // Turned round from facing away: its forward now points at the player.
        const engine::Vector3 forward = driver.transform.Forward();
        // A z below -0.99 puts the forward direction within about 8 degrees of the player. It is
        // checked for the row that does not fire as well, so turning is independent of shooting.
        EXPECT_LT(forward.z, -0.99f);
        EXPECT_TRUE(driver.TargetRotation == driver.transform.Rotation());
    }
}

TEST(LookAtWithConstraints, TheTurretTiltsTowardATargetAboveAndSavesItsRotation) {
    CombatWorld w;
    w.assets.Create<engine::AudioClip>("TurretShot")->length = 0.05f;
    // At height -9 the player is 10 up and 20 across, about 22.4 away. A shooting distance of 0
    // keeps the gun silent, which the last check confirms.
    w.Load(Range("", {Turret(0, -9)}));
    auto& driver = *w.Find<LookAtWithConstraints>("Turret");
    w.Seconds(2);
    // The full tilt would give 10 / 22.4, about 0.447, so 0.4 asks for most of the turn and still
    // allows for damping.
    EXPECT_GT(driver.transform.Forward().y, 0.4f) << "it looks up at the player";
    // Copies the current rotation into BackUpRotation, so the two must match as long as no frame
    // runs in between.
    driver.OrignalRotation();
    EXPECT_TRUE(driver.BackUpRotation == driver.transform.Rotation());
    EXPECT_EQ(engine::AudioLog::Count("TurretShot"), 0);
}

TEST(DrawLine, TurnsOnlyAboutTheVerticalAxisAtItsRate) {
    CombatWorld w;
    // The target is 10 to the side and 30 up. Aiming straight at it would pitch the post steeply,
    // while the flattened direction is plain +x, a yaw of 90.
    w.Load(Range("", {R"({"name": "Post", "position": [0, 0, 5], "components": [
                           {"type": "DrawLine", "fields": {"target": {"ref": "High"}, "degree": 360}}]})",
                      R"({"name": "High", "position": [10, 30, 5]})"}));
    auto& post = w.Object("Post")->transform;
    w.Frames(1);
    // With degree at 360 the blend factor equals the frame time, so a frame of 0.02 s would turn
    // about 0.02 x 90 = 1.8 degrees. The bounds rule out both standing still and snapping round at
    // once.
    const float firstYaw = post.EulerAngles().y;
    EXPECT_GT(firstYaw, 0.5f);
    EXPECT_LT(firstYaw, 10) << "blend factor frame time x degree/360: a small step";
    // Each step covers a share of what is left, so the post closes in on 90 degrees gradually; ten
    // seconds bring it within the tolerance.
    w.Seconds(10);
    EXPECT_NEAR(post.Forward().y, 0, 1e-4f) << "never tilts";
    EXPECT_NEAR(post.Forward().x, 1, 1e-3f);
}

TEST(RectLookAT, TheOneArgumentArctangentGivesPlusMinusNinetyAndMirrorsTheLeft) {
    struct Case {
        float tx, ty;
        // The angle comes from the ratio y / x, which loses the separate signs: -50 / -50 and 50 /
        // 50 are both 1 and give 45. With x at 0 the ratio is infinite, and its sign picks 90 or
        // -90.
        float angle;
        const char* why;
    } cases[] = {
        {0, 50, 90, "straight above"},
        {0, -50, -90, "straight below"},
        {50, 50, 45, "up to the right"},
        {-50, -50, 45, "down to the left reads as up to the right"},
        {-50, 0, 0, "left reads as right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CombatWorld w;
        // The arrow is given no position of its own, so the goal's anchored position serves as the
        // offset between them.
        w.Load(Range("", {fmt::format(R"({{"name": "Ui", "components": [{{"type": "Canvas"}}, {{"type": "RectTransform"}}], "children": [
              {{"name": "Arrow", "components": [{{"type": "RectTransform"}}, {{"type": "RectLookAT", "fields": {{"targetAnchor": {{"ref": "Ui/Goal"}}}}}}]}},
              {{"name": "Goal", "components": [{{"type": "RectTransform", "fields": {{"anchoredPosition": [{}, {}]}}}}]}}]}})",
                                                  c.tx, c.ty)}));
        auto& arrow = *w.Find<engine::RectTransform>("Ui/Arrow");
        const engine::Vector3 euler = engine::ToEuler(arrow.rotation);
        // Euler angles may come back as 270 instead of -90; DeltaAngle folds them into the signed
        // range before comparing.
        EXPECT_NEAR(engine::DeltaAngle(0, euler.z), c.angle, 1e-3f);
    }
}

TEST(Lines, GrowsBySpeedOverTwoHundredPerFrameAndStopsBeforeReachingOne) {
    CombatWorld w;
    w.Load(Range("", {R"({"name": "Ui", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [10, 20]}}]},
        {"name": "B", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [110, 220]}}]},
        {"name": "Link", "active": false, "components": [{"type": "LineRenderer"},
          {"type": "Lines", "fields": {"stage1": {"ref": "Ui/A"}, "stage2": {"ref": "Ui/B"}, "speed": 20}}]}]})"}));
    // The link is loaded inactive and switched on here, so its start falls in the first frame that
    // the test counts.
    w.Object("Ui/Link")->SetActive(true);
    auto& line = *w.Find<engine::LineRenderer>("Ui/Link");
    w.Frames(1); // starts: both vertices at A, then vertex 1 at d x 0
    ASSERT_EQ(line.PositionCount(), 2);
    EXPECT_FLOAT_EQ(line.startWidth, 0.3f);
    EXPECT_FLOAT_EQ(line.endWidth, 0.3f);
    EXPECT_EQ(line.GetPosition(0), (engine::Vector3{10, 20, 0}));
    EXPECT_EQ(line.GetPosition(1), (engine::Vector3{0, 0, 0})) << "d scaled by t, not A + d t";
    // The vector from A to B: (110 - 10, 220 - 20).
    const engine::Vector3 d{100, 200, 0};
    for (int frame = 1; frame <= 9; ++frame) {
        w.Frames(1);
        // The step is speed / 200 = 20 / 200 = 0.1 a frame, so after frame 3 vertex 1 is expected
        // at (30, 60).
        const float t = 0.1f * static_cast<float>(frame);
        EXPECT_NEAR(line.GetPosition(1).x, d.x * t, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(line.GetPosition(1).y, d.y * t, 1e-3f) << "frame " << frame;
    }
    // Three frames beyond the ninth would take t past 1 if it kept growing; the vertex staying at
    // 100 x 0.9 = 90 shows that it stopped.
    w.Frames(3);
    EXPECT_NEAR(line.GetPosition(1).x, 90, 1e-3f) << "t = 1 is never drawn";
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

TEST(MoveTo, JumpsToPresetPlacesAndViewAnglesAndAnIndexPastTheEndEndsTheCall) {
    CombatWorld w;
    w.Load(Range("", {R"({"name": "Mover", "components": [{"type": "MoveTo", "fields": {
                           "target": [{"ref": "P0"}, {"ref": "P1"}], "LocationIndex": 1,
                           "LookTarget": {"ref": "Player/Camera"}, "targetRotation": [[90, 10], [-45, -20]], "RotationIndex": 1}}]})",
                      R"({"name": "P0", "position": [1, 2, 3]})",
                      R"({"name": "P1", "position": [-4, 0, 9], "rotation": [0, 90, 0]})"}));
    auto& mover = *w.Find<MoveTo>("Mover");
    auto& look = *w.Find<kits::fps::SmoothMouseLook>("Player/Camera");
    // The explicit index 0 differs from the stored LocationIndex of 1, so this call and Move()
    // below must land in different places.
    mover.MoveToTransform(0);
    EXPECT_EQ(mover.transform.Position(), (engine::Vector3{1, 2, 3}));
    mover.Move();
    EXPECT_EQ(mover.transform.Position(), (engine::Vector3{-4, 0, 9}));
    // P1 is turned by 90 degrees, so a yaw still at 0 shows that Move() leaves the rotation alone.
    EXPECT_NEAR(mover.transform.EulerAngles().y, 0, 1e-3f) << "position only";
    mover.MoveToTransformWithRotation(1);
    EXPECT_NEAR(mover.transform.EulerAngles().y, 90, 1e-3f);
    mover.LookToTransform(0);
    // The first number of a preset goes to rotationX and the second to rotationY of the mouse
    // look; LookTo() below does the same with the stored RotationIndex of 1.
    EXPECT_FLOAT_EQ(look.rotationX, 90);
    EXPECT_FLOAT_EQ(look.rotationY, 10);
    mover.LookTo();
    EXPECT_FLOAT_EQ(look.rotationX, -45);
    EXPECT_FLOAT_EQ(look.rotationY, -20);
    // There are two targets, so index 2 is the first one past the end.
    EXPECT_THROW(mover.MoveToTransform(2), engine::ScriptError);
}

TEST(PositionNoise, ShakesWithinItsPowerStopsAtMasterZeroAndResumesAroundTheLastEnabledPlace) {
    CombatWorld w;
    w.Load(Range("", {R"({"name": "Shaker", "position": [5, 2, 5], "components": [
                           {"type": "PositionNoise", "fields": {"power": [1, 0.5, 0], "speed": 3}}]})"}));
    auto& noise = *w.Find<PositionNoise>("Shaker");
    engine::Transform& t = noise.transform;
    EXPECT_NE(noise.seed, 0) << "picked when it woke";
    EXPECT_EQ(noise.m_initPosition, (engine::Vector3{5, 2, 5}));
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        w.Frames(1);
        const engine::Vector3 p = t.Position();
        // The offset reaches at most half the power to either side: 0.5 for a power of 1 and 0.25
        // for 0.5. The z power is 0, so that axis must not move.
        EXPECT_LE(std::fabs(p.x - 5), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - 2), 0.25f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 5);
        // The place is the base plus the current offset, not the previous place plus a step, so
        // the shake cannot drift away over time.
        EXPECT_EQ(p, noise.m_initPosition + noise.m_positionResult);
        // Without a minimum movement, a component that did nothing would pass all the bounds
        // above.
        moved = moved || engine::Distance(p, {5, 2, 5}) > 0.01f;
    }
    EXPECT_TRUE(moved);

    noise.master(0);
    const engine::Vector3 held = t.Position();
    w.Frames(10);
    EXPECT_EQ(t.Position(), held) << "master 0 leaves it where it is";

    noise.SetEnabled(false);
    // Moved while the component is disabled, so that enabling it takes the new place as the base.
    t.SetPosition({0, 0, 0});
    noise.SetEnabled(true);
    noise.master(1);
    w.Frames(5);
    // The farthest offset is the root of 0.5 squared plus 0.25 squared, about 0.56, so 0.6 covers
    // the shake. Around the old base at (5, 2, 5) the distance would be about 7.
    EXPECT_LE(engine::Distance(t.Position(), {0, 0, 0}), 0.6f) << "around the place taken when re-enabled";
}

} // namespace

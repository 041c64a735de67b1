// The crosshair that reads its target (colour and picture by faction, scope overlay, auto-fire at living
// enemies while the setting is on, per-gun pictures, the toggle) and the auto-aim lock that steps through
// its targets as NPCs die.
#include <gtest/gtest.h>

#include "game/combat/auto_aim_on_target.h"
#include "game/combat/color_crosshair_by_target.h"
#include "game/combat/location_damage.h"
#include "platform/engine/render/animator.h"
#include "platform/engine/ui/graphics.h"
#include "tests/game/combat/combat_world.h"

namespace {

using combat_test::CombatWorld;
using combat_test::Range;
using combat_test::Soldier;
using combat_test::SoldierSpec;

// The lists are read by index: factionSprite by the faction under the crosshair, ZoomTarget and
// OuterScope by the stored gun number. The null in ZoomTarget gives gun 1 no inner picture. The
// refs name scene objects that CrosshairRange has to supply, so a renamed object must change in
// both places.
constexpr const char* kCrosshair = R"({"type": "ColorCrosshairByTarget", "fields": {
    "factionSprite": ["F0", "F1", "F2", "F3"], "ZoomTarget": ["Z0", null], "OuterScope": ["O0", "O1"],
    "WeaponCam": {"ref": "WeaponCam"}, "CrossAnim": {"ref": "Canvas/Crosshair"},
    "CrossHairObject": {"ref": "Canvas/Scope"}, "InnerCrossHair": {"ref": "Canvas/Inner"},
    "BlurObject": {"ref": "Canvas/Blur"}, "ClickImage": {"ref": "Canvas/Click"}}})";

/// The range with the crosshair on the player, its interface objects, and the given soldiers.
std::string CrosshairRange(std::vector<std::string> objects) {
    // The extra objects go in by matching exact pieces of the scene text that Range returns, so
    // the search strings below must agree with that text down to the spacing.
    std::string text = Range(kCrosshair, objects);
    const std::string canvasChildren = R"({"name": "Crosshair", "components": [{"type": "RectTransform"}, {"type": "Image"}]})";
    text = combat_test::Replaced(text, canvasChildren, canvasChildren + R"(,
        {"name": "Scope", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Inner", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Blur", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Click", "active": false, "components": [{"type": "RectTransform"}]})");
    // The Animator has to be added after the children above. Their search text is the Crosshair
    // entry without an Animator, and that entry would no longer match if this replacement ran
    // first. The first replacement leaves the entry itself intact, so it is still found here.
    text = combat_test::Replaced(text, R"({"name": "Crosshair", "components": [{"type": "RectTransform"}, {"type": "Image"}]})",
                                 R"({"name": "Crosshair", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Animator"}]})");
    return combat_test::Replaced(text, R"({"name": "Log", )",
                                 R"({"name": "WeaponCam", "components": [{"type": "Camera"}]}, {"name": "Log", )");
}

class CrosshairWorld : public CombatWorld {
public:
    CrosshairWorld() {
        // The sprites are created in the constructor, before a test can call Load, so the names
        // used in kCrosshair already have assets behind them.
        for (const char* sprite : {"F0", "F1", "F2", "F3", "Z0", "O0", "O1"})
            assets.Create<engine::Sprite>(sprite);
    }
    ColorCrosshairByTarget& Crosshair() { return *Find<ColorCrosshairByTarget>("Player"); }
    engine::Image& Image() { return *Find<engine::Image>("Canvas/Crosshair"); }
    engine::Animator& Anim() { return *Find<engine::Animator>("Canvas/Crosshair"); }
};

// Each row gets a fresh world, aims once and runs a few frames, then compares the picture, the
// colour, the animator trigger and the number of shots. Colour and picture follow the faction
// alone, while the trigger also needs a living target and a weapon in hand, and firing needs the
// setting on as well.
TEST(ColorCrosshairByTarget, ColoursAndShapesByTheFactionUnderItAndFiresOnlyAtLivingEnemiesWhenOn) {
    struct Case {
        const char* aimAt; ///< nullptr: the empty sky
        int faction;
        bool dead;
        // 0 means on. Both 1, which the toggle writes, and 2, which the first wake writes, mean
        // off.
        int autoFire; ///< the stored setting
        bool armed;
        const char* sprite;
        engine::Color color;
        // Expected for a living enemy even with auto-fire off, but not for a friend, a dead enemy
        // or an unarmed player.
        bool zoomTrigger;
        bool fires;
        const char* why;
    } cases[] = {
        {nullptr, 0, false, 0, true, "F0", engine::Color::White, false, false, "nothing under it: white"},
        {"Npc/Torso", 1, false, 0, true, "F1", {0, 1, 0, 1}, false, false, "a friend: green, never fired at"},
        {"Npc/Torso", 2, false, 0, true, "F2", {1, 0, 0, 1}, true, true, "a living enemy with auto-fire on"},
        {"Npc/Head", 3, false, 0, true, "F3", {1, 0, 1, 1}, true, true, "faction 3, through the head zone"},
        {"Npc/Torso", 2, false, 2, true, "F2", {1, 0, 0, 1}, true, false, "setting off: the zoom cue only"},
        {"Npc/Torso", 2, false, 1, true, "F2", {1, 0, 0, 1}, true, false, "switched off by the toggle"},
        {"Npc/Torso", 2, true, 0, true, "F2", {1, 0, 0, 1}, false, false, "a dead enemy keeps its colour only"},
        {"Npc/Torso", 2, false, 0, false, "F2", {1, 0, 0, 1}, false, false, "unarmed: nothing fires"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CrosshairWorld w;
        engine::Settings::SetInt("AutioFire", c.autoFire);
        // Tough enough to stay up under the test's shots.
        w.Load(CrosshairRange({Soldier({.name = "Npc", .z = 12, .faction = c.faction, .hitPoints = 1000})}));
        // 5000 is well above the 1000 hit points given to the soldier, so a single call kills it
        // before the crosshair reads it.
        if (c.dead) w.Npc("Npc").ApplyDamageAmount(5000);
        // An index of -1 stands for no weapon in hand. The crosshair must still colour itself
        // without firing or setting the trigger.
        if (!c.armed) w.player->playerWeapons->currentWeapon = -1;
        // With no target named, the aim goes to a point 30 up, well above the soldier standing at
        // z 12, so nothing lies under the crosshair.
        w.Aim(c.aimAt ? w.Object(c.aimAt)->transform.Position() : engine::Vector3{0, 30, 12});
        const int shotsBefore = w.Gun().shotsFired;
        w.Frames(12);
        EXPECT_EQ(w.Crosshair().LastFaction(), c.faction == 0 || !c.aimAt ? 0 : c.faction);
        EXPECT_EQ(w.Image().sprite->Name(), c.sprite);
        EXPECT_EQ(w.Image().color, c.color);
        EXPECT_EQ(w.Anim().IsTriggerSet("Zoom"), c.zoomTrigger);
        // Only a lower bound is checked when shots are expected, since the count depends on the
        // weapon's rate. Where none are expected the count must not move.
        if (c.fires)
            EXPECT_GE(w.Gun().shotsFired - shotsBefore, 1) << "the weapon's own rate limits the shots";
        else
            EXPECT_EQ(w.Gun().shotsFired, shotsBefore);
        EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
    }
}

TEST(ColorCrosshairByTarget, AutoFireKillsALivingEnemyAtTheWeaponsOwnRateThenStops) {
    CrosshairWorld w;
    engine::Settings::SetInt("AutioFire", 0);
    w.Load(CrosshairRange({Soldier({.name = "Npc", .z = 12})}));
    w.AimAt("Npc/Torso");
    // The time runs on past the killing shot, so the exact count below also shows that firing
    // stopped at the death.
    w.Seconds(1.5);
    EXPECT_TRUE(w.Npc("Npc").dead);
    // 25 a shot on the torso: four shots kill, and nothing fires at the body afterwards.
    EXPECT_EQ(w.Gun().shotsFired, 4);
}

// The pause and the complete panel hold the time scale at 0: auto-fire must not shoot then, or a killing
// head shot's slow motion would lift the pause. Once the game resumes, the head shot slows time as before.
TEST(ColorCrosshairByTarget, AutoFireHoldsWhilePausedAndItsHeadShotSlowsTimeAfterwards) {
    CrosshairWorld w;
    w.Load(CrosshairRange({Soldier({.name = "Npc", .z = 10})}));
    // A chance of 1 makes the slow motion certain on a killing head shot, so the time scale checks
    // do not depend on luck.
    w.Object("Npc/Head")->TryGetComponent<LocationDamage>()->sloMoKillChance = 1;
    w.AimAt("Npc/Head");
    // Time stops before the setting is switched on. In the other order a frame could run with
    // auto-fire on and the game not yet paused.
    engine::Time::SetTimeScale(0);
    engine::Settings::SetInt("AutioFire", 0);
    w.Seconds(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(w.Gun().shotsFired, 0);
    EXPECT_FALSE(w.Npc("Npc").dead);

    engine::Time::SetTimeScale(1);
    w.Frames(2);
    EXPECT_TRUE(w.Npc("Npc").dead);
    // The count was still 0 after the pause, so this single shot is the one that killed.
    EXPECT_EQ(w.Gun().shotsFired, 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), w.player->bulletTimeScale);
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

TEST(ColorCrosshairByTarget, TheToggleStartsOffOnAFreshInstallAndFlipsTheStoredSetting) {
    CrosshairWorld w;
    w.Load(CrosshairRange({}));
    // The fallback of -1 differs from the stored values 0, 1 and 2, so a setting that was never
    // written cannot pass for one that was.
    EXPECT_EQ(engine::Settings::GetInt("AutioFire", -1), 2) << "written on the first wake";
    engine::GameObject& click = *w.Object("Canvas/Click");
    EXPECT_FALSE(click.ActiveSelf());
    // The presses start from the stored 2: the first turns it to 0 (on), the next to 1 (off), the
    // third back to 0. The value 2 does not return once the toggle has been used.
    struct Press {
        int stored;
        bool shown;
    } presses[] = {{0, true}, {1, false}, {0, true}};
    for (const Press& p : presses) {
        w.Crosshair().FireAutio();
        EXPECT_EQ(engine::Settings::GetInt("AutioFire", -1), p.stored);
        EXPECT_EQ(click.ActiveSelf(), p.shown);
    }

    CrosshairWorld on;
    // Stored before Load, because the indicator takes its state from the setting when the
    // component wakes.
    engine::Settings::SetInt("AutioFire", 0);
    on.Load(CrosshairRange({}));
    EXPECT_TRUE(on.Object("Canvas/Click")->ActiveSelf()) << "stored on: the indicator shows at wake";
}

TEST(ColorCrosshairByTarget, PicksTheStoredGunsPicturesAndShowsTheScopeWhileZoomed) {
    CrosshairWorld w;
    w.Load(CrosshairRange({}));
    engine::GameObject& inner = *w.Object("Canvas/Inner");
    engine::GameObject& scope = *w.Object("Canvas/Scope");
    EXPECT_TRUE(inner.ActiveSelf());
    EXPECT_EQ(inner.TryGetComponent<engine::Image>()->sprite->Name(), "Z0");
    EXPECT_EQ(scope.TryGetComponent<engine::Image>()->sprite->Name(), "O0");

    // Gun 1 picks the second entry of both lists: null for the inner picture and O1 for the scope.
    // The test calls UpdateCrossHair itself after changing the stored number.
    engine::Settings::SetInt("CurrentSelectedGun", 1);
    w.Crosshair().UpdateCrossHair();
    EXPECT_FALSE(inner.ActiveSelf()) << "an empty entry hides the inner crosshair";
    EXPECT_EQ(scope.TryGetComponent<engine::Image>()->sprite->Name(), "O1");

    // The crosshair follows the player's zoomed flag on the next frame. Scope and blur go on while
    // the weapon camera goes off, and all three must swap back when the flag clears.
    w.player->zoomed = true;
    w.Frames(1);
    EXPECT_TRUE(scope.ActiveSelf());
    EXPECT_TRUE(w.Object("Canvas/Blur")->ActiveSelf());
    EXPECT_FALSE(w.Find<engine::Camera>("WeaponCam")->Enabled());
    w.player->zoomed = false;
    w.Frames(1);
    EXPECT_FALSE(scope.ActiveSelf());
    EXPECT_FALSE(w.Object("Canvas/Blur")->ActiveSelf());
    EXPECT_TRUE(w.Find<engine::Camera>("WeaponCam")->Enabled());

    // This sets the inner picture directly, with a sprite that is not in the ZoomTarget list.
    w.Crosshair().CustomCrossHair(w.assets.Find<engine::Sprite>("F3"));
    EXPECT_EQ(inner.TryGetComponent<engine::Image>()->sprite->Name(), "F3");

    // Both picture lists have two entries, so 5 is out of range and must raise a script error.
    engine::Settings::SetInt("CurrentSelectedGun", 5);
    EXPECT_THROW(w.Crosshair().UpdateCrossHair(), engine::ScriptError) << "past the list: the callback ends";
}

// --- Auto-aim --------------------------------------------------------------------------------------

constexpr const char* kAutoAim = R"({"type": "AutoAimOnTarget", "fields": {"LockObjects": [{"ref": "Pivot"}], "AutoLockRadius": 8}})";

// The pivot named by kAutoAim comes first, then the soldiers in the order given.
std::string AimRange(const std::vector<SoldierSpec>& soldiers) {
    std::vector<std::string> objects{R"({"name": "Pivot", "position": [0, 1, 0]})"};
    for (const SoldierSpec& s : soldiers)
        objects.push_back(Soldier(s));
    return Range(kAutoAim, objects);
}

// The marker sits on the torso only, so a marked soldier adds one target to a scan although it has
// other colliders, such as the head.
SoldierSpec Marked(std::string name, float x, float z) {
    return {.name = std::move(name), .x = x, .z = z, .torsoExtra = R"({"type": "AutoAimTarget"})"};
}

// Gives the signed turn in degrees still needed to face the point, so 0 means facing it. Height is
// ignored. Yaw counts from +z towards +x, hence atan2(x, z): an offset of 3 in x and 3 in z is a
// yaw of 45.
float YawTo(const engine::Transform& from, engine::Vector3 to) {
    const engine::Vector3 d = to - from.Position();
    return engine::DeltaAngle(from.EulerAngles().y, std::atan2(d.x, d.z) * engine::Rad2Deg);
}

TEST(AutoAimOnTarget, AScanKeepsOnlyMarkedCollidersInRangeInScanOrder) {
    CombatWorld w;
    // Measured from the origin, A and B are about 5.4 away and inside the radius of 8. Plain is
    // inside but unmarked, and Far is marked but 30 away.
    w.Load(AimRange({Marked("A", -2, 5), {.name = "Plain", .x = 0, .z = 4}, Marked("Far", 0, 30), Marked("B", 2, 5)}));
    auto& aim = *w.Find<AutoAimOnTarget>("Player");
    aim.ScanTargets();
    ASSERT_EQ(aim.TotalObjects, 2);
    EXPECT_TRUE(aim.DoAutoAim);
    EXPECT_EQ(aim.Index, 0);
    EXPECT_EQ(aim.AimTargets[0]->gameObject.Path(), "A/Torso");
    EXPECT_EQ(aim.AimTargets[1]->gameObject.Path(), "B/Torso");
    EXPECT_GT(aim.enemies.Length(), 2) << "every collider in range, marked or not";

    CombatWorld unmarked;
    unmarked.Load(AimRange({{.name = "Plain", .x = 0, .z = 4}}));
    auto& idle = *unmarked.Find<AutoAimOnTarget>("Player");
    idle.ScanTargets();
    EXPECT_FALSE(idle.DoAutoAim);
    EXPECT_EQ(idle.TotalObjects, 0);
}

TEST(AutoAimOnTarget, TurnsTheLockObjectsAndStepsToTheNextTargetASecondAfterEachDeath) {
    CombatWorld w;
    w.Load(AimRange({Marked("A", -3, 5), Marked("B", 0, 6), Marked("C", 3, 5)}));
    auto& aim = *w.Find<AutoAimOnTarget>("Player");
    auto& pivot = w.Object("Pivot")->transform;
    aim.ScanTargets();
    w.Frames(1);
    EXPECT_NEAR(YawTo(pivot, w.Object("A/Torso")->transform.Position()), 0, 0.1f);

    w.Npc("A").ApplyDamageAmount(500);
    EXPECT_EQ(w.Object("A/Torso")->TryGetComponent<AutoAimTarget>(), nullptr) << "the marker goes at death";
    // 0.9 and then 0.2 seconds put one check on each side of the one-second delay.
    w.Seconds(0.9);
    EXPECT_EQ(aim.Index, 0) << "not before the delay";
    w.Seconds(0.2);
    EXPECT_EQ(aim.Index, 1);
    EXPECT_NEAR(YawTo(pivot, w.Object("B/Torso")->transform.Position()), 0, 0.1f);

    w.Npc("B").ApplyDamageAmount(500);
    w.Seconds(1.1);
    EXPECT_EQ(aim.Index, 2);
    EXPECT_TRUE(aim.DoAutoAim);
    // Unlike the earlier steps, the end of the list takes effect within the death itself: no frame
    // runs before the check.
    w.Npc("C").ApplyDamageAmount(500);
    EXPECT_FALSE(aim.DoAutoAim) << "the last place died: idle";
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

TEST(AutoAimOnTarget, TwoDeathsWithinTheDelayStopAtTheEndOfTheListInsteadOfRunningPastIt) {
    CombatWorld w;
    w.Load(AimRange({Marked("A", -2, 5), Marked("B", 2, 5), {.name = "Late", .x = 0, .z = 40}}));
    auto& aim = *w.Find<AutoAimOnTarget>("Player");
    aim.ScanTargets();
    ASSERT_EQ(aim.TotalObjects, 2);
    // Both deaths see the first place current and each schedules a step.
    w.Npc("A").ApplyDamageAmount(500);
    // Ten frames are far less than the delay, so Index is still 0 when B dies. The first step then
    // moves it to 1, and the second would reach 2, which is past a list of two.
    w.Frames(10);
    w.Npc("B").ApplyDamageAmount(500);
    w.Seconds(2);
    EXPECT_EQ(aim.Index, 1) << "kept within the list";
    EXPECT_FALSE(aim.DoAutoAim) << "the list ran out: idle until the next death";
    w.Seconds(1);
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();

    // The next death while idle scans afresh (nothing marked is left in range).
    w.Npc("Late").ApplyDamageAmount(500);
    // The total was 2 until now, so a 0 shows that a new scan replaced the old list.
    EXPECT_EQ(aim.TotalObjects, 0);
    EXPECT_FALSE(aim.DoAutoAim);
}

TEST(AutoAimOnTarget, AnIdleLockScansAtTheNextDeathAndLeavesTheKitsListWhenDisabled) {
    CombatWorld w;
    w.Load(AimRange({Marked("A", -2, 5), Marked("B", 2, 5), {.name = "Plain", .x = 0, .z = 30}}));
    auto& aim = *w.Find<AutoAimOnTarget>("Player");
    EXPECT_FALSE(aim.DoAutoAim);
    // Plain is unmarked and 30 away, outside the radius. Its death still starts the scan, which
    // then finds A and B.
    w.Npc("Plain").ApplyDamageAmount(500);
    EXPECT_TRUE(aim.DoAutoAim);
    EXPECT_EQ(aim.TotalObjects, 2);
    aim.SetEnabled(false);
    w.Npc("A").ApplyDamageAmount(500);
    // 1.2 seconds is longer than the step delay, so a step scheduled by A's death would have shown
    // in Index.
    w.Seconds(1.2);
    EXPECT_EQ(aim.Index, 0) << "a disabled lock follows no deaths";
}

} // namespace

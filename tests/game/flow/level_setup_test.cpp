// LevelManager, CustomTimeSpan and LightmapManager: the chosen level's root, the sky set-up (night for
// level index 3 or with Night set, day otherwise), the tank interface, the automatic first tank view on
// tank levels, the achievement and analytics of the wake, the designers' test switch and the operations
// level scripts call; the lightmap strip.
#include "game/flow/keys.h"
#include "game/flow/level_manager.h"
#include "game/flow/lightmap_manager.h"
#include "platform/engine/render/renderers.h"
#include "tests/game/flow/flow_world.h"

using namespace flow_test;

namespace {

/// "L<n> <sky> <rigs on> tankUI:<on|off>" after the wake.
std::string SkyAndLevel(FlowWorld& w) {
    std::string s;
    // Each active root adds its name and a space, so two active levels would give "L3 L4 " and
    // fail the exact comparison rather than pass unnoticed.
    for (const auto& n : w.ActiveChildren("Levels"))
        s += n + " ";
    // The skybox and the ambient colour are render settings, not objects of the scene, so they are
    // read from there. With no skybox set, the text says so instead of the helper dereferencing
    // null.
    const engine::Material* sky = engine::RenderSettings::Skybox();
    s += sky ? sky->Name() : "no sky";
    for (const auto& n : w.ActiveChildren("Rigs"))
        s += " " + n;
    const engine::Color ambient = engine::RenderSettings::AmbientSkyColor();
    s += " " + ambient.ToHex();
    s += w.Object("TankUI").ActiveSelf() ? " tankUI:on" : " tankUI:off";
    return s;
}

// The middle part of what SkyAndLevel returns: sky material, active light rig and ambient colour
// with its alpha. It is matched as one text, so a day rig under a night sky fails. Level 3 gives
// "L3 NightSky NightLight #202040ff tankUI:off".
constexpr const char* kNight = "NightSky NightLight #202040ff";
constexpr const char* kDay = "DaySky DayLight #c0d0ffff";

// Must keep the order and spacing of SkyAndLevel, since the two strings are compared whole.
std::string Expected(int level, const char* sky, bool tankUi) {
    return "L" + std::to_string(level) + " " + sky + (tankUi ? " tankUI:on" : " tankUI:off");
}

} // namespace

TEST(LevelSetup, ActivatesTheStoredLevelWithItsSkyTankInterfaceAndTankView) {
    // The two tank columns differ on purpose: 4, 6, 7 and 10 are tank levels, with the achievement
    // and the automatic view press, but only 6 also shows the tank interface.
    struct Case {
        int level; ///< -1: never stored
        const char* sky;
        bool tankUi;
        bool tankLevel;
    } cases[] = {
        {-1, kDay, false, false}, {0, kDay, false, false}, {3, kNight, false, false}, {4, kDay, false, true},
        {5, kDay, false, false},  {6, kDay, true, true},   {7, kDay, false, true},    {10, kDay, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        FlowWorld w;
        // The setting has to be stored before StartFile, because the scene reads it while waking.
        // The -1 row leaves the key absent to exercise the fallback.
        if (c.level >= 0) engine::Settings::SetInt(keys::LevelSelected, c.level);
        w.StartFile("levels.json");
        // An absent key must behave as level 0 throughout: root L0 and the event "level_start 0".
        const int level = c.level < 0 ? 0 : c.level;
        EXPECT_EQ(SkyAndLevel(w), Expected(level, c.sky, c.tankUi));
        EXPECT_EQ(w.Analytics(), Strings{"level_start " + std::to_string(level)});
        // StartFile signs in by default, so the wake can report. Levels that are not tank levels
        // must leave the list empty.
        EXPECT_EQ(w.Achievements(), c.tankLevel ? Strings{"achievement_kill_five_enemies"} : Strings{});
        EXPECT_EQ(w.capture.Contains("Tank Level"), c.tankLevel);

        // The first view switch is pressed 1 s after the wake, past its interactable flag.
        w.Run(0.85);
        // Start has already stepped one frame of 0.05 s after loading, so about 0.9 s have passed
        // here. The next 0.2 s carry the clock past the 1 s mark.
        EXPECT_FALSE(w.Object("Pressed1").ActiveSelf());
        w.Run(0.2);
        EXPECT_EQ(w.Object("Pressed1").ActiveSelf(), c.tankLevel);
        EXPECT_EQ(w.capture.Contains("Tank Func1"), c.tankLevel);
        // The second switch is pressed by Func2 alone, so the automatic view must leave it
        // untouched.
        EXPECT_FALSE(w.Object("Pressed2").ActiveSelf());
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(LevelSetup, NightForcesTheNightSetUpAndTankActiveClearHidesTheTankInterface) {
    FlowWorld w;
    engine::Settings::SetInt(keys::LevelSelected, 6);
    // Patched returns the text unchanged when the pattern is not found, so these patterns must
    // match the fixture to the letter, spaces included.
    std::string text = Patched(ReadData("levels.json"), R"("Night": false)", R"("Night": true)");
    w.Start(Patched(text, R"("TankActive": true)", R"("TankActive": false)"));
    // Unpatched, level 6 is a day level with the tank interface on. The two patches turn over one
    // half of that result each.
    EXPECT_EQ(SkyAndLevel(w), Expected(6, kNight, false));
}

TEST(LevelSetup, WithEnableClearTheTestLevelPicksLevelAndSkyWhileTheStoredLevelDrivesTheRest) {
    // The setup column mixes both sources. In the first row the root L3 and the night sky come
    // from the test level, while the tank interface is on because the stored level is 6.
    struct Case {
        const char* why;
        int stored;
        int test;
        std::string setup;
        bool tankLevel;
    } cases[] = {
        {"stored tank level 6, test level 3", 6, 3, Expected(3, kNight, true), true},
        {"stored night level 3, test level 5", 3, 5, Expected(5, kDay, false), false},
        {"test level 6 is no tank level by itself", 0, 6, Expected(6, kDay, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, c.stored);
        std::string text = Patched(ReadData("levels.json"), R"("Enable": true)", R"("Enable": false)");
        w.Start(
            Patched(text, R"("CurrentTestLevel": 5)", R"("CurrentTestLevel": )" + std::to_string(c.test)));
        EXPECT_EQ(SkyAndLevel(w), c.setup);
        // The event carries the stored level: the first row reports "level_start 6" although L3 is
        // the active root.
        EXPECT_EQ(w.Analytics(), Strings{"level_start " + std::to_string(c.stored)});
        w.Run(1.1);
        EXPECT_EQ(w.Object("Pressed1").ActiveSelf(), c.tankLevel);
    }
}

TEST(LevelSetup, APauseInTheFirstSecondDelaysTheTankView) {
    FlowWorld w;
    engine::Settings::SetInt(keys::LevelSelected, 4);
    w.StartFile("levels.json");
    w.Run(0.5);
    engine::Time::SetTimeScale(0);
    // 100 frames of 0.05 s are 5 s of stepping, far more than the delay. A wait that ignored the
    // time scale would press the switch here.
    w.engine.StepFrames(100, kFrame);
    EXPECT_FALSE(w.Object("Pressed1").ActiveSelf());
    engine::Time::SetTimeScale(1);
    // About 0.55 s had passed before the pause, so 0.6 s more reach 1.15 s. This also shows that
    // the wait resumes where it stood.
    w.Run(0.6);
    EXPECT_TRUE(w.Object("Pressed1").ActiveSelf());
}

TEST(LevelSetup, TheSoundSettingIsAppliedAsTheSceneWakes) {
    // Both values are needed: a listener that was never touched would satisfy one of them by
    // chance.
    for (const char* audio : {"On", "Off"}) {
        SCOPED_TRACE(audio);
        FlowWorld w;
        engine::Settings::SetString(keys::Audio, audio);
        w.StartFile("levels.json");
        EXPECT_EQ(engine::AudioListener::Pause(), std::string(audio) != "On");
    }
}

TEST(LevelSetup, ALevelIndexPastTheListIsOneErrorLineAfterTheTankSteps) {
    FlowWorld w;
    // Level 10 still loads in the table above, so 11 is the first index past the list.
    engine::Settings::SetInt(keys::LevelSelected, 11);
    w.StartFile("levels.json");
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("LevelManager.Awake"));
    // The error comes before any root is switched on, so no level is active.
    EXPECT_EQ(w.ActiveChildren("Levels"), Strings{});
    EXPECT_EQ(w.Analytics(), Strings{}) << "the wake ended at the level step";
}

TEST(LevelScripts, TheOperationsLevelsBindLogAndReportWhenSignedIn) {
    struct Case {
        const char* op;
        const char* line;
        const char* achievement; ///< nullptr: none
    } cases[] = {
        {"Func2", "Tank Func2", nullptr},
        {"BuildingDestroyAchievement", "Building Destroy Achievement", "achievement_complete_five_levels"},
        {"SafeLanding", "Safe Landing", "achievement_kill_twenty_enemies"},
        {"Blast", "Blast", "achievement_kill_five_enemies"},
    };
    for (const Case& c : cases) {
        for (bool signedIn : {true, false}) {
            SCOPED_TRACE(std::string(c.op) + (signedIn ? " signed in" : " signed out"));
            FlowWorld w;
            // Level 1 reports no achievement while waking. A tank level would already have
            // reported achievement_kill_five_enemies, the very one Blast reports, and blurred the
            // result.
            engine::Settings::SetInt(keys::LevelSelected, 1);
            w.StartFile("levels.json", Fill::Offline, signedIn);
            w.Press(w.Get<LevelManager>("Levels"), c.op);
            EXPECT_TRUE(w.capture.Contains(c.line));
            // Being signed out drops only the report; the log line checked above is expected
            // either way.
            EXPECT_EQ(w.Achievements(), c.achievement && signedIn ? Strings{c.achievement} : Strings{});
            EXPECT_EQ(w.Object("Pressed2").ActiveSelf(), std::string(c.op) == "Func2");
        }
    }
}

TEST(LevelScripts, TankOffOnlyClearsTheFlag) {
    FlowWorld w;
    engine::Settings::SetInt(keys::LevelSelected, 6);
    w.StartFile("levels.json");
    auto& levels = *LevelManager::Instance();
    w.Press(levels, "TankOff");
    EXPECT_FALSE(levels.TankActive);
    EXPECT_TRUE(w.Object("TankUI").ActiveSelf()) << "the tank tutorial reads the flag, not this manager";
}

TEST(Lightmaps, EveryActiveRendererOfTheGroupStopsUsingBakedLight) {
    FlowWorld w;
    w.StartFile("levels.json");
    auto& group = w.Get<LightmapManager>("Baked");
    // Fatal on a mismatch, because the next lines index elements 0 and 1. The group counts its own
    // object's renderer as well as the child's.
    ASSERT_EQ(group.AllObjects.Length(), 2);
    EXPECT_EQ(group.AllObjects[0]->gameObject.Name(), "Baked");
    EXPECT_EQ(group.AllObjects[1]->gameObject.Name(), "Wall");
    for (const auto& r : group.AllObjects)
        EXPECT_EQ(r->lightmapIndex, -1);
    engine::Transform* hidden = w.Object("Baked").transform.Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    // Hidden keeps its index 7 where the collected renderers were set to -1, so switching it on
    // later would show it with its baked light still assigned.
    EXPECT_EQ(hidden->gameObject.TryGetComponent<engine::MeshRenderer>()->lightmapIndex, 7)
        << "inactive: left alone";
}

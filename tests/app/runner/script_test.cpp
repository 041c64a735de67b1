// Scripted runs (`fps play --script FILE`): the file's steps, its errors, and a script that plays through
// the interface as the autopilot does.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "app/runner/script.h"
#include "platform/kits/fps/weapons.h"
#include "tests/app/runner/runner_world.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

// One step of each of the eight kinds, with click twice so that the default timeout and a written
// one are both read. The checks go by index, so the order of the steps in the text matters. The
// text also holds a comment line, which the parser has to skip without counting it as a step.
TEST(Script, StepsReadAsWritten) {
    std::string error;
    auto steps = runner::ParseScript(R"({"steps": [
        // comments are allowed
        {"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1", "timeout": 3},
        {"until": "Canvas/LevelPanel"}, {"wait": 1.5}, {"frames": 12},
        {"press": "Fire"}, {"release": "Fire"}, {"axis": "Mouse X", "value": -0.5},
        {"stick": "Move", "value": [0, 1]}]})",
                                     "s.json", &error);
    ASSERT_TRUE(steps) << error;
    // An ASSERT rather than an EXPECT, because the lines below index up to step 8 and a shorter
    // list would be read past its end.
    ASSERT_EQ(steps->size(), 9u);
    using K = runner::ScriptStep::Kind;
    EXPECT_EQ((*steps)[0].kind, K::Click);
    EXPECT_DOUBLE_EQ((*steps)[0].seconds, 10) << "the default timeout";
    // The field seconds serves two uses: for a click it is how long to keep trying, for a wait it
    // is the duration, as step 3 shows with 1.5.
    EXPECT_DOUBLE_EQ((*steps)[1].seconds, 3);
    EXPECT_EQ((*steps)[2].kind, K::Until);
    EXPECT_DOUBLE_EQ((*steps)[3].seconds, 1.5);
    EXPECT_EQ((*steps)[4].frames, 12);
    EXPECT_EQ((*steps)[5].name, "Fire");
    EXPECT_EQ((*steps)[6].kind, K::Release);
    // An axis takes a single number, which lands in value.x. A stick takes a list of two, so [0,
    // 1] in the next check puts 1 in value.y.
    EXPECT_FLOAT_EQ((*steps)[7].value.x, -0.5f);
    EXPECT_FLOAT_EQ((*steps)[8].value.y, 1.0f);
}

// Mistakes read as content mistakes do: the file, the step's pointer, what was expected and found.
TEST(Script, MistakesAreReportedWithTheStep) {
    // The expected error is only the beginning of the real one, so a row may stop where the
    // wording no longer matters. The row for -1 frames, for instance, ends at "from 0" and leaves
    // out the upper limit.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "s.json: line 1, column 2: syntax error"},
        {R"([1, 2])", "s.json: expected an object with a \"steps\" list, found a list of 2"},
        {R"({"steps": [], "step": 1})", "s.json: /step: unknown key \"step\" (did you mean \"steps\"?)"},
        {R"({"steps": [3]})", "s.json: /steps/0: expected a step object"},
        {R"({"steps": [{"clik": "A"}]})", "s.json: /steps/0: unknown step: expected one of click"},
        {R"({"steps": [{"click": "A", "wait": 1}]})",
         "s.json: /steps/0: a step does one thing: found both \"click\" and \"wait\""},
        {R"({"steps": [{"click": "A", "timout": 1}]})",
         "s.json: /steps/0/timout: record ClickStep has no field \"timout\" (did you mean \"timeout\"?)"},
        {R"({"steps": [{"wait": 1}, {"wait": -1}]})",
         "s.json: /steps/1/wait: \"wait\" takes seconds from 0 to 86400, found -1"},
        {R"({"steps": [{"until": "A", "timeout": 1e9}]})",
         "s.json: /steps/0/timeout: \"timeout\" takes seconds from 0 to 86400"},
        {R"({"steps": [{"click": 3}]})", "s.json: /steps/0/click: expected string, found 3"},
        {R"({"steps": [{"press": ""}]})", "s.json: /steps/0/press: \"press\" takes a non-empty name"},
        {R"({"steps": [{"axis": "Mouse X"}]})", "s.json: /steps/0: \"axis\" needs a \"value\" of a number"},
        {R"({"steps": [{"frames": 1.5}]})", "s.json: /steps/0/frames: expected int, found 1.5"},
        {R"({"steps": [{"frames": 100000001}]})",
         "s.json: /steps/0/frames: 100000001 is out of range: expected a value from 0 to 100000000"},
        {R"({"steps": [{"frames": 3000000000}]})", // past an int: still the step's own limit
         "s.json: /steps/0/frames: 3000000000 is out of range: expected a value from 0 to 100000000"},
        {R"({"steps": [{"frames": -1}]})", "s.json: /steps/0/frames: -1 is out of range: expected a value from 0"},
        {R"({"steps": [{"axis": "Mouse X", "value": 1e30}]})",
         "s.json: /steps/0/value: \"value\" takes numbers from -10000 to 10000, found 1e+30"},
        {R"({"steps": [{"stick": "Move", "value": [0, -2]}]})",
         "s.json: /steps/0/value/1: \"value\" takes numbers from -1 to 1, found -2"},
        {R"({"steps": [{"stick": "Move", "value": [1]}]})",
         "s.json: /steps/0/value: expected vector2 (a list of 2 numbers), found a list of 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(runner::ParseScript(c.text, "s.json", &error)) << c.text;
        // rfind with position 0 can match only at the very start of the message, which makes it a
        // prefix test. A message that holds the expected text further on would fail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
    // Every mistake of the file, not only the first.
    std::string error;
    // Steps 0 and 2 are wrong and step 1 is right. The pointers must therefore count the good step
    // too, giving /steps/2 and not /steps/1 for the second mistake.
    EXPECT_FALSE(runner::ParseScript(R"({"steps": [{"wait": -1}, {"wait": 1}, {"click": 2}]})", "s.json", &error));
    // Compared whole, unlike the table above: one line for each mistake in file order, joined by a
    // newline with none at the end.
    EXPECT_EQ(error, "s.json: /steps/0/wait: \"wait\" takes seconds from 0 to 86400, found -1\n"
                     "s.json: /steps/2/click: expected string, found 2");
}

// A name the touch controls lack would be written and never read: the step fails with its index and name.
TEST(Script, NamesMustBeTouchControls) {
    // The smallest set of controls that covers the three sorts of name: a button, an axis and a
    // stick. The names are looked up by sort, so a name known as one sort does not pass as
    // another.
    kits::touch::TouchConfig controls;
    controls.buttons.push_back({"Fire", {}});
    controls.axes.push_back({"Mouse X", {}, 1, false});
    // A stick brings three names: its own, used by stick steps, and one axis name for each
    // direction, used by axis steps. Hence {"axis": "Joystick Move Y"} passes in the first row,
    // while {"stick": "Joystick Move X"} is refused as an unknown stick.
    controls.joysticks.push_back({"Move", "Joystick Move X", "Joystick Move Y", {1, 1}, {}, {1, 1}, false, false});
    struct Case {
        const char* steps;
        const char* error; // empty: every name is known
    } cases[] = {
        {R"({"press": "Fire"}, {"release": "Fire"}, {"axis": "Mouse X", "value": 1},
            {"axis": "Joystick Move Y", "value": 1}, {"stick": "Move", "value": [0, 1]})",
         ""},
        {R"({"wait": 1}, {"press": "Fier"})", "script step 1: unknown button \"Fier\" (not in the touch controls)"},
        {R"({"release": "Jump"})", "script step 0: unknown button \"Jump\""},
        {R"({"axis": "Mouse Z", "value": 1})", "script step 0: unknown axis \"Mouse Z\""},
        {R"({"stick": "Joystick Move X", "value": [0, 1]})", "script step 0: unknown stick \"Joystick Move X\""},
        {R"({"click": "Fire"}, {"until": "Nowhere"})", ""}, // objects are looked for while playing
    };
    for (const Case& c : cases) {
        std::string error;
        // The rows hold only the steps, so the object and list around them are added here. Every
        // row has to parse, since the names are checked in a separate pass over the parsed steps.
        auto steps = runner::ParseScript(std::string(R"({"steps": [)") + c.steps + "]}", "s.json", &error);
        ASSERT_TRUE(steps) << error;
        std::string unknown = runner::CheckScriptNames(*steps, controls);
        // An empty expectation needs its own exact comparison: every message starts with the empty
        // string, so the prefix test below would pass whatever came back.
        if (*c.error == '\0')
            EXPECT_EQ(unknown, "") << c.steps;
        else
            EXPECT_EQ(unknown.rfind(c.error, 0), 0u) << c.steps << " gave: " << unknown;
    }
    // A huge name is echoed cut to a readable length.
    std::string error;
    // Parsing sets no limit that this 100,000-letter name would break. The cut is made when the
    // message is built, which is why the steps must parse before the size is checked.
    auto steps = runner::ParseScript(R"({"steps": [{"press": ")" + std::string(100'000, 'x') + "\"}]}", "s.json",
                                     &error);
    ASSERT_TRUE(steps) << error;
    EXPECT_LT(runner::CheckScriptNames(*steps, controls).size(), 200u);
}

// An object no scene holds would be waited for until its timeout: the step fails before the first frame.
TEST(Script, ObjectsMustBeInAScene) {
    // Full paths from the scene's root. Each parent is listed as well, so a step can name a panel
    // and not only what is inside it.
    const std::set<std::string> scene{"Canvas", "Canvas/MainPanel", "Canvas/MainPanel/Play", "Canvas/Pool"};
    // Paths here start at the template's own root, as its place in the scene is not known until it
    // is made. Canvas/Pool/Bullet/Trail is accepted because Canvas/Pool is in the scene and
    // Bullet/Trail is a template path. Canvas/Nowhere/Bullet is refused although Bullet is a
    // template, since nothing in the scene is called Canvas/Nowhere.
    const std::set<std::string> templates{"Bullet", "Bullet/Trail"};
    struct Case {
        const char* steps;
        const char* error; // empty: every object is found
    } cases[] = {
        {R"({"click": "Canvas/MainPanel/Play"}, {"until": "Canvas"})", ""},
        {R"({"until": "Canvas/Pool/Bullet/Trail"}, {"until": "Bullet"})", ""}, // a template made while playing
        {R"({"wait": 1}, {"click": "Canvas/MainPanel/Ply"})",
         R"(script step 1: no object Canvas/MainPanel/Ply in any scene (did you mean "Canvas/MainPanel/Play"?))"},
        {R"({"click": "Canvas/MainPane/Play"})", "script step 0: no object Canvas/MainPane/Play in any scene"},
        {R"({"until": "Canvas/Nowhere/Bullet"})", "script step 0: no object Canvas/Nowhere/Bullet"},
        {R"({"press": "Canvas/Nope"})", ""}, // buttons are the touch controls' business
    };
    for (const Case& c : cases) {
        std::string error;
        auto steps = runner::ParseScript(std::string(R"({"steps": [)") + c.steps + "]}", "s.json", &error);
        ASSERT_TRUE(steps) << error;
        // Only click and until steps name objects. The last row shows that a press step goes
        // through with a name that is in neither set.
        const std::string unknown = runner::CheckScriptObjects(*steps, scene, templates);
        if (*c.error == '\0')
            EXPECT_EQ(unknown, "") << c.steps;
        else
            EXPECT_EQ(unknown.rfind(c.error, 0), 0u) << c.steps << " gave: " << unknown;
    }
}

// The same check through a whole run. The first step is valid and only the second is wrong, yet
// not even the first is played, because all steps are checked in Start.
TEST(Script, AnUnknownObjectStopsTheStartWithStatusTwo) {
    testing_support::TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the run opens the file.
    std::ofstream(dir.File("script.json")) << R"({"steps": [{"click": "Canvas/MainPanel/Play"},
        {"click": "Canvas/ModePanel/33"}]})";
    engine::LogCapture capture;
    // Built directly and not through RunnerWorld, whose constructor expects Start to return no
    // status. The capture above is declared first so that it is already listening when Start logs
    // the error.
    runner::PlayRun run(Options({}, 30, dir.File("script.json")), {});
    EXPECT_EQ(run.Start(), 2);
    EXPECT_TRUE(capture.Contains("script step 1: no object Canvas/ModePanel/33 in any scene"))
        << (capture.Records().empty() ? "" : capture.Records().back().message);
    // After a refused start Frame returns false at once, so a loop such as RunnerWorld::Finish
    // ends without playing, and the result keeps the status that Start gave.
    EXPECT_FALSE(run.Frame()) << "nothing plays";
    EXPECT_EQ(run.Result().status, 2);
}

/// A run of a script file written for the case.
class ScriptWorld {
public:
    // The run reads the script as it starts, which happens in the RunnerWorld constructor. The
    // file is therefore written first and the world made afterwards, in the body.
    ScriptWorld(const std::string& script, double maxSeconds) {
        std::ofstream(dir.File("script.json")) << script;
        world.emplace(Options({}, maxSeconds, dir.File("script.json")));
    }
    // Declared before the world so that it is destroyed after it: the directory outlives the run
    // that was given a path into it.
    testing_support::TempDir dir;
    // Optional so that its construction can wait until the script file exists.
    std::optional<RunnerWorld> world;
};

// The menu clicks lead from the main panel to a running mission, and pausing and resuming show
// that the script can go on working the interface there. The last step leaves the game unpaused; a
// mission still paused could not come to its end.
TEST(Script, AScriptPlaysThroughTheInterfaceIntoAMission) {
    ScriptWorld s(R"({"steps": [
        {"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1"}, {"click": "Canvas/LevelPanel/1"},
        {"click": "Canvas/LevelPanel/InfoPanel/Play"}, {"until": "Canvas/HUD"}, {"wait": 2},
        {"click": "Canvas/HUD/Pause"}, {"frames": 10}, {"click": "Canvas/PausePanel/Resume"}]})",
                  /*maxSeconds=*/300);
    RunnerWorld& w = *s.world;
    runner::PlayResult result = w.Finish();
    // The script's own success is checked apart from the run's result, which is a failure here
    // because the mission was lost and not because a step went wrong.
    EXPECT_TRUE(w.run.GetPlayer().Error().empty()) << w.run.GetPlayer().Error();
    EXPECT_TRUE(w.run.GetPlayer().Done());
    EXPECT_EQ(w.TimeScale(), 1.0f) << "resumed";
    // The mission was under way when the script ended: the run went on until it ended, the player
    // standing idle under the enemies' fire.
    EXPECT_EQ(w.Scene(), 1);
    EXPECT_TRUE(w.Shown("Canvas/FailedPanel"));
    EXPECT_EQ(result.outcome, "failed");
    // Status 1 is a mission that was played and not won; a script that cannot go on gives 2, as in
    // the tests around this one.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.level, 1);
    // Below the limit given to the run, so it was the lost mission that ended it and not the
    // clock.
    EXPECT_LT(result.gameSeconds, 300);
}

TEST(Script, AMissionLeftFromThePausePanelEndsTheRunWithoutAnOutcome) {
    ScriptWorld s(R"({"steps": [
        {"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1"}, {"click": "Canvas/LevelPanel/1"},
        {"click": "Canvas/LevelPanel/InfoPanel/Play"}, {"click": "Canvas/HUD/Pause"},
        {"click": "Canvas/PausePanel/Menu"}, {"until": "Canvas/MainPanel"}]})",
                  300);
    RunnerWorld& w = *s.world;
    runner::PlayResult result = w.Finish();
    ASSERT_EQ(w.run.GetTimeline().Missions().size(), 1u);
    // The timeline tells a mission that was left from one that was lost. The run's result does
    // not: its status 1 and "failed" are the same as for the lost mission in the test above.
    EXPECT_EQ(w.run.GetTimeline().Missions()[0].outcome, runner::Outcome::Left);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.outcome, "failed");
    EXPECT_EQ(w.Scene(), 0);
    EXPECT_EQ(w.Int("Coins"), 0) << "leaving pays nothing";
    // The last line of the timeline, so nothing was recorded after the return to the menu.
    EXPECT_NE(w.run.GetTimeline().Lines().back().find("scene menu loaded"), std::string::npos);
}

// Both paths exist in some scene, so they pass the check made at the start and fail only while
// playing. The message tells the two apart: a button that is there but cannot be clicked, and an
// object that the current scene does not hold.
TEST(Script, AClickThatCannotHappenEndsTheRunWithStatusTwo) {
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"Canvas/ModePanel/3", "script step 1: no clickable button Canvas/ModePanel/3 within 1 s"}, // locked
        {"Canvas/HUD/Pause", "script step 1: no object Canvas/HUD/Pause within 1 s"}, // the gameplay scene's
    };
    for (const Case& c : cases) {
        // The one-second timeout is far below the run's 30 seconds, so the step gives up long
        // before the run's own limit could end it.
        ScriptWorld s(std::string(R"({"steps": [{"click": "Canvas/MainPanel/Play"}, {"click": ")") + c.path +
                          R"(", "timeout": 1}]})",
                      30);
        runner::PlayResult result = s.world->Finish();
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(s.world->run.GetPlayer().Error(), c.error);
    }
}

// The shipped armory example, as a player with coins would use the store: what it buys is in the store,
// the mission starts on it and the timeline says so.
TEST(Script, TheArmoryExampleBuysAndEquipsWhatTheMissionCarries) {
    RunnerWorld w(Options({}, 60, FPS_CONTENT_DIR "/../app/runner/scripts/armory.json"));
    // The sum is 2500 + 600 + 400. Set after the run has started on its fresh store but before the
    // first frame, so the script finds the coins when it reaches the armory.
    engine::Settings::SetInt("Coins", 3500); // exactly the gun, its silencer and its desert skin
    ASSERT_TRUE(w.Until([&] { return w.InMission(); }, 60 * 30)) << w.run.GetPlayer().Error();
    w.Frames(2);
    EXPECT_TRUE(w.run.GetPlayer().Error().empty()) << w.run.GetPlayer().Error();
    // The fallback of -1 keeps a missing key from passing as the expected 0.
    EXPECT_EQ(w.Int("Coins", -1), 0);
    EXPECT_EQ(w.Int("CurrentSelectedGun", -1), 2);
    // These keys record what is owned. What is fitted is kept under separate keys, checked in the
    // next two lines, and buying an attachment sets both.
    EXPECT_TRUE(w.Has("Gun2") && w.Has("2Silencer") && w.Has("2Texture1"));
    EXPECT_EQ(w.Int("2HasSilencer"), 1);
    EXPECT_EQ(w.Int("2CurrentTexture", -1), 1);
    auto* weapons = w.Engine().FindObjectOfType<kits::fps::PlayerWeapons>();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->currentWeapon, 2) << "the kit starts on the equipped gun";

    const std::vector<std::string>& lines = w.run.GetTimeline().Lines();
    // Looks for the text anywhere in any line, so the order is not tested here. The balances below
    // fix it instead: 3500 - 2500 = 1000, then 400, then 0, which only the order gun, silencer,
    // skin can give.
    auto said = [&](std::string_view text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(said("bought Gun2 for 2500 coins, 1000 left"));
    EXPECT_TRUE(said("bought 2HasSilencer, 2Silencer for 600 coins, 400 left"));
    EXPECT_TRUE(said("bought 2CurrentTexture, 2Texture1 for 400 coins, 0 left"));
    // The enemy count is the level's design; what the armory owes is the gun, its silencer and skin.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("level 1 started: ") != std::string::npos &&
               line.find(" enemies, coins 0, gun 2 (AssaultRifle) silenced skin 1") != std::string::npos;
    }));

    const auto& events = w.run.Session().Services().Analytics().Events();
    // The first event named Gun. Both ASSERTs below guard what follows: the iterator is not read
    // if there is no such event, nor the parameters if their number differs.
    auto gun = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "Gun"; });
    ASSERT_NE(gun, events.end());
    ASSERT_EQ(gun->params.size(), 3u);
    EXPECT_EQ(gun->params[0].value, services::AnalyticsValue(std::int64_t{2}));
    // The key ends in a space and is compared exactly, so the space is part of the expected name.
    EXPECT_EQ(gun->params[1].key, "AR Striker Texture ");
    EXPECT_EQ(gun->params[1].value, services::AnalyticsValue(std::int64_t{1}));
}

} // namespace
} // namespace runner_test

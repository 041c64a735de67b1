// Scripted runs (`fps play --script FILE`): the file's steps, its errors, and a script that plays through
// the interface as the autopilot does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/runner/script.h"
#include "tests/app/runner/runner_world.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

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
    // The // line inside the JSON is skipped, not counted or rejected, so exactly the nine step
    // objects remain.
    ASSERT_EQ(steps->size(), 9u);
    using K = runner::ScriptStep::Kind;
    EXPECT_EQ((*steps)[0].kind, K::Click);
    EXPECT_DOUBLE_EQ((*steps)[0].seconds, 10) << "the default timeout";
    // A click keeps its timeout in the same seconds field that a wait uses for its length: 3 here,
    // 1.5 for the wait at index 3.
    EXPECT_DOUBLE_EQ((*steps)[1].seconds, 3);
    EXPECT_EQ((*steps)[2].kind, K::Until);
    EXPECT_DOUBLE_EQ((*steps)[3].seconds, 1.5);
    EXPECT_EQ((*steps)[4].frames, 12);
    EXPECT_EQ((*steps)[5].name, "Fire");
    EXPECT_EQ((*steps)[6].kind, K::Release);
    // An axis has one number and it lands in value.x. A stick fills both parts, so [0, 1] gives y
    // = 1 below.
    EXPECT_FLOAT_EQ((*steps)[7].value.x, -0.5f);
    EXPECT_FLOAT_EQ((*steps)[8].value.y, 1.0f);
}

TEST(Script, MistakesAreReportedWithTheStep) {
    struct Case {
        const char* text;
        // The start of the expected message. Step numbers in it count from 0: the bad wait is the
        // second entry, after a valid one, and is reported as /steps/1.
        const char* error;
    } cases[] = {
        {"{", "s.json: not valid JSON"},
        {R"([1, 2])", "s.json: expected an object with a \"steps\" list"},
        {R"({"steps": [{"clik": "A"}]})", "s.json: /steps/0: unknown step"},
        {R"({"steps": [{"wait": 1}, {"wait": -1}]})",
         "s.json: /steps/1: \"wait\" takes a number of at least 0"},
        {R"({"steps": [{"click": 3}]})", "s.json: /steps/0: \"click\" takes a string"},
        {R"({"steps": [{"axis": "Mouse X"}]})", "s.json: /steps/0: \"axis\" needs a number \"value\""},
        {R"({"steps": [{"frames": 1.5}]})", "s.json: /steps/0: \"frames\" takes a whole number"},
        {R"({"steps": [{"stick": "Move", "value": [1]}]})",
         "s.json: /steps/0: \"stick\" needs a \"value\" of [x, y]"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(runner::ParseScript(c.text, "s.json", &error)) << c.text;
        // With a start position of 0, rfind can match only at index 0, which makes this a prefix
        // test. Whatever detail follows the expected text, such as the JSON parser's own words,
        // may change freely.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

/// A run of a script file written for the case.
class ScriptWorld {
public:
    ScriptWorld(const std::string& script, double maxSeconds) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the run below is given the path.
        std::ofstream(dir.File("script.json")) << script;
        world.emplace(Options({}, maxSeconds, dir.File("script.json")));
    }
    // Declared before world, so it is destroyed after it: the run is gone before its script's
    // folder object is.
    testing_support::TempDir dir;
    // Optional so that its construction can wait until the constructor body has written the
    // script.
    std::optional<RunnerWorld> world;
};

TEST(Script, AScriptPlaysThroughTheInterfaceIntoAMission) {
    ScriptWorld s(R"({"steps": [
        {"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1"}, {"click": "Canvas/LevelPanel/1"},
        {"click": "Canvas/LevelPanel/InfoPanel/Play"}, {"until": "Canvas/HUD"}, {"wait": 2},
        {"click": "Canvas/HUD/Pause"}, {"frames": 10}, {"click": "Canvas/PausePanel/Resume"}]})",
                  /*maxSeconds=*/300);
    RunnerWorld& w = *s.world;
    runner::PlayResult result = w.Finish();
    EXPECT_TRUE(w.run.GetPlayer().Error().empty()) << w.run.GetPlayer().Error();
    EXPECT_TRUE(w.run.GetPlayer().Done());
    EXPECT_EQ(w.TimeScale(), 1.0f) << "resumed";
    // The mission was under way when the script ended: the run went on until it ended, the player
    // standing idle under the enemies' fire.
    EXPECT_EQ(w.Scene(), 1);
    EXPECT_TRUE(w.Shown("Canvas/FailedPanel"));
    EXPECT_EQ(result.outcome, "failed");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.level, 1);
    // The game time stays under the 300 passed as maxSeconds, so the mission's own end stopped the
    // run and not the limit.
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
    // An assert, because the next line indexes the list and would read past the end of an empty
    // one.
    ASSERT_EQ(w.run.GetTimeline().Missions().size(), 1u);
    // The timeline tells leaving apart from losing. The play result does not: it gives the same
    // status 1 and "failed" as a mission that was lost.
    EXPECT_EQ(w.run.GetTimeline().Missions()[0].outcome, runner::Outcome::Left);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.outcome, "failed");
    // Scene 0 is the menu, where the script's last step waits for the main panel; the mission in
    // the test above runs in scene 1.
    EXPECT_EQ(w.Scene(), 0);
    EXPECT_EQ(w.Int("Coins"), 0) << "leaving pays nothing";
    EXPECT_NE(w.run.GetTimeline().Lines().back().find("scene menu loaded"), std::string::npos);
}

TEST(Script, AClickTheInterfaceRefusesEndsTheRunWithStatusTwo) {
    ScriptWorld s(
        R"({"steps": [{"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/3", "timeout": 1}]})",
        30);
    runner::PlayResult result = s.world->Finish();
    // A script error has a status of its own: 2, against 1 for a mission that was played but not
    // won.
    EXPECT_EQ(result.status, 2);
    // Steps count from 0 here as in the parser's messages, so "step 1" is the second click; the
    // first one went through. The "1 s" is that step's own timeout, not the default of 10.
    EXPECT_EQ(s.world->run.GetPlayer().Error(),
              "script step 1: no clickable button Canvas/ModePanel/3 within 1 s");
}

} // namespace
} // namespace runner_test

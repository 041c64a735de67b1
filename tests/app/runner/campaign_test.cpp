// The campaign as a whole: the autopilot plays on from level 1 until the last story level is won and
// says so, the campaign run goes on into the survival mode and sums every mission up, and a run on one
// seed replays to the same hash.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/runner/runner_world.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

TEST(Campaign, TheAutopilotStopsOnceTheLastStoryLevelIsWonAndSaysTheCampaignIsComplete) {
    runner::PilotOptions pilot;
    pilot.missions = 20; // more than there are: the campaign's end stops it, not the count
    RunnerWorld w(Options(pilot, /*maxSeconds=*/3000));
    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.status, 0) << result.summary << "\n" << w.run.GetPlayer().Error();
    // A lost mission is played again; what counts is each story level won once, in order, and no survival.
    int nextLevel = 1;
    for (const auto& m : w.run.GetTimeline().Missions()) {
        EXPECT_EQ(m.level, nextLevel) << "levels in order, a lost one again";
        if (m.outcome == runner::Outcome::Completed) ++nextLevel;
    }
    EXPECT_EQ(nextLevel, 11) << "the ten story levels won";
    EXPECT_EQ(w.run.GetTimeline().Lines().back().substr(11), "campaign complete: every story level won");
    EXPECT_EQ(w.Scene(), 0) << "it stopped in the menu";
}

TEST(Campaign, TheCampaignRunGoesOnIntoTheSurvivalModeAndSumsEveryMissionUp) {
    runner::PilotOptions pilot;
    pilot.missions = 11;
    pilot.campaign = true;
    RunnerWorld w(Options(pilot, /*maxSeconds=*/3000));
    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.status, 0) << result.summary << "\n" << w.run.GetPlayer().Error();
    const auto& missions = w.run.GetTimeline().Missions();
    ASSERT_GE(missions.size(), 11u) << "a lost mission is played again, not counted";
    EXPECT_EQ(missions.back().level, 11);
    EXPECT_EQ(missions.back().outcome, runner::Outcome::Completed);
    std::vector<std::string> lines = w.run.CampaignLines();
    ASSERT_EQ(lines.size(), missions.size() + 1);
    EXPECT_EQ(lines[0].rfind("mission 1: ", 0), 0u) << lines[0];
    const std::string last = std::to_string(missions.size());
    EXPECT_EQ(lines[missions.size() - 1].rfind("mission " + last + ": completed level 11 ", 0), 0u)
        << lines[missions.size() - 1];
    int kills = 0;
    int completed = 0;
    for (const auto& m : missions) {
        kills += m.kills;
        completed += m.outcome == runner::Outcome::Completed;
    }
    EXPECT_EQ(completed, 11);
    const std::string expected = "campaign: 11 of " + last + " missions completed, kills " + std::to_string(kills) +
                                 ", coins 0->" + std::to_string(w.Int("Coins")) + ", game_s ";
    EXPECT_EQ(lines.back().rfind(expected, 0), 0u) << lines.back();
}

/// A short scripted mission: into level 1, a few steps forward while firing, then standing until the
/// enemies win it.
constexpr const char* kShortRun = R"({"steps": [
    {"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1"}, {"click": "Canvas/LevelPanel/1"},
    {"click": "Canvas/LevelPanel/InfoPanel/Play"}, {"until": "Canvas/HUD"},
    {"axis": "Joystick Move Y", "value": 1}, {"press": "Fire"}, {"wait": 2},
    {"axis": "Joystick Move Y", "value": 0}, {"release": "Fire"}]})";

std::uint64_t ScriptedHash(const std::string& file, std::uint64_t seed) {
    runner::PlayOptions options = Options({}, /*maxSeconds=*/300, file);
    options.session.seed = seed;
    RunnerWorld w(options);
    w.Finish();
    const auto& missions = w.run.GetTimeline().Missions();
    EXPECT_EQ(missions.size(), 1u);
    return missions.empty() ? 0 : missions[0].hash;
}

TEST(ReplayHash, OneSeedReplaysToOneHashAndTheShortScriptedRunKeepsItsOwn) {
    testing_support::TempDir dir;
    std::ofstream(dir.File("short.json")) << kShortRun;
    const std::uint64_t first = ScriptedHash(dir.File("short.json"), 1);
    EXPECT_EQ(ScriptedHash(dir.File("short.json"), 1), first) << "the same seed, the same hash";
    // A change to the simulation (physics, AI, weapons, content of level 1 or the stored keys) moves this
    // hash. If the change is meant, run this test and write the new value here.
    EXPECT_EQ(first, 0xac785b6ad013910eull) << "the simulation changed: if that is meant, pin the new hash 0x" << std::hex
                             << first;
}

} // namespace
} // namespace runner_test

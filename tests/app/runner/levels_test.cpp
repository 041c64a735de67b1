// Every mission played by the autopilot from the menu, on two seeds each: it must be won, and the
// timeline must show what the level is built around (head shots by hit zone, turrets, buildings, the
// mounted guns and objective chains, enemy tanks destroyed, on levels 5 and 7 before their rides, the
// night on level 4, the notice on level 7, the relief tanks on level 8 and the survival mode's last tanks).
// The decent player wins a level too, slower, and replays exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

struct LevelCase {
    int level; ///< one-based, as on the buttons
    /// Timeline lines that must appear, by a piece of their text.
    std::vector<std::string> evidence;
};

const LevelCase kLevels[] = {
    {1, {"head shot: "}},
    {2, {}},
    {3, {}},
    {4, {"sky set-up 0", "turret kill ", "building destroyed: FuelStore", "tank guide 1/4"}},
    {5, {"mode: tank", "tank destroyed 3/", "mode: heli door gun", "objectives complete"}},
    {6, {"checkpoint 5/5 reached", "objectives complete"}},
    {7, {"notice shown", "mode: tank", "tank destroyed 3/", "mode: humvee gun", "objectives complete"}},
    {8, {"tank destroyed 6/6"}},
    {9, {"turret kill ", "building destroyed: SniperTower"}},
    {10, {"mode: heli door gun", "mode: on foot", "objectives complete"}},
    {11, {"tank destroyed 7/7"}},
};

class EveryLevel : public testing::TestWithParam<std::tuple<LevelCase, std::uint64_t>> {};

TEST_P(EveryLevel, TheAutopilotWinsItFromTheMenuWithItsEvidenceOnTheTimeline) {
    const auto& [c, seed] = GetParam();
    runner::PilotOptions pilot;
    pilot.level = c.level;
    runner::PlayOptions options = Options(pilot, /*maxSeconds=*/600);
    options.session.seed = seed;
    RunnerWorld w(options);
    // Every level open, as after a campaign: the menu loaded again reads the unlocks.
    for (int n = 2; n <= 11; ++n)
        engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
    ASSERT_TRUE(w.run.Session().LoadSceneNow(0));
    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.status, 0) << result.summary << "\n" << w.run.GetPlayer().Error();
    const auto& missions = w.run.GetTimeline().Missions();
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].level, c.level);
    EXPECT_EQ(missions[0].outcome, runner::Outcome::Completed);
    for (const std::string& piece : c.evidence) {
        bool found = false;
        for (const std::string& line : w.run.GetTimeline().Lines())
            found = found || line.find(piece) != std::string::npos;
        EXPECT_TRUE(found) << "no \"" << piece << "\" on the timeline";
    }
    // The results' head shots are the slow-motion kills the timeline said.
    for (const auto& [row, value] : missions[0].results)
        if (row == "Headshots") EXPECT_EQ(value, std::to_string(missions[0].slowMotionKills));
    EXPECT_EQ(w.capture.Errors(), 0) << "level " << c.level;
}

INSTANTIATE_TEST_SUITE_P(Campaign, EveryLevel,
                         testing::Combine(testing::ValuesIn(kLevels), testing::Values(1u, 7u)),
                         [](const testing::TestParamInfo<EveryLevel::ParamType>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

/// One mission of the level from the menu, every level open; the mission's record.
runner::MissionRecord PlayLevel(int level, const runner::PlayStyle& style, std::uint64_t seed) {
    runner::PilotOptions pilot;
    pilot.level = level;
    pilot.style = style;
    runner::PlayOptions options = Options(pilot, /*maxSeconds=*/600);
    options.session.seed = seed;
    RunnerWorld w(options);
    for (int n = 2; n <= 11; ++n)
        engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
    EXPECT_TRUE(w.run.Session().LoadSceneNow(0));
    w.Finish();
    const auto& missions = w.run.GetTimeline().Missions();
    EXPECT_EQ(missions.size(), 1u);
    EXPECT_EQ(w.capture.Errors(), 0);
    return missions.empty() ? runner::MissionRecord{} : missions[0];
}

// The decent player is how the levels' lengths for a person are measured: it must still win (here the
// quarry, against its clock), take longer than the sharp one, and replay its hesitations exactly.
TEST(DecentPlayer, WinsTheTimedLevelSlowerThanTheSharpOneAndReplaysToTheSameHash) {
    const runner::MissionRecord decent = PlayLevel(2, runner::DecentStyle(), 7);
    EXPECT_EQ(decent.outcome, runner::Outcome::Completed);
    const runner::MissionRecord sharp = PlayLevel(2, runner::SharpStyle(), 7);
    EXPECT_EQ(sharp.outcome, runner::Outcome::Completed);
    EXPECT_GT(decent.endTime - decent.startTime, 1.2 * (sharp.endTime - sharp.startTime))
        << "the decent player reacts, turns and aims like a person";
    EXPECT_NE(decent.hash, sharp.hash);
    EXPECT_EQ(PlayLevel(2, runner::DecentStyle(), 7).hash, decent.hash) << "the same seed, the same hesitations";
}

// The decent player in the tank on seeds that once lost it for good: the hull went over the field's west
// edge (driven round a target on a fixed heading, or shoved), and with no tank left to reach the level
// never ended.
TEST(DecentPlayer, StaysOnTheTankFieldAndWinsTheValley) {
    for (const std::uint64_t seed : {43u, 45u}) {
        const runner::MissionRecord decent = PlayLevel(5, runner::DecentStyle(), seed);
        EXPECT_EQ(decent.outcome, runner::Outcome::Completed) << "seed " << seed;
    }
}

} // namespace
} // namespace runner_test

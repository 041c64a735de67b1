// Whole missions through the runner's machinery: the autopilot opens the level from the menu and fights
// it out with the first-person kit's player, the mission is won or lost, the results pay, and the next
// button brings the menu back with the next level open.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/runner/autopilot.h"
#include "game/combat/location_damage.h"
#include "game/services/game_ids.h"
#include "game/shop/store_manager.h"
#include "game/tutorial/tutorials.h"
#include "platform/engine/audio/audio.h"
#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

// The tests wait for this before using Tally() or Player(), which are null while no such object
// exists; the scene index alone would not tell them that.
bool LevelStarted(RunnerWorld& w) {
    return w.InMission() && w.Tally() && w.Player();
}

/// What the results showed, read when the end panel appeared (the scene goes with the next button).
struct Results {
    int killed = 0;
    int headShots = 0;
    int bonus = 0;
};

// Call it while the gameplay scene is still loaded: the tally is dereferenced unchecked and goes
// with the scene. levelIndex counts from 0, so level 1 is index 0.
Results ReadResults(RunnerWorld& w, int levelIndex) {
    StatsManager& stats = *StatsManager::Instance();
    return {w.Tally()->CurrentlyKilled, stats.TotalHeadShots, stats.LevelBonus[levelIndex]};
}

TEST(Mission, FreshInstallLevelOneFoughtToCompletionPaysUnlocksAndNextOpensTheMenuOnLevelTwo) {
    RunnerWorld w;
    ASSERT_TRUE(w.Until([&] { return LevelStarted(w); })) << "the autopilot did not start a mission";
    EXPECT_EQ(w.Int("LevelSelected", -1), 0) << "a fresh menu marks level 1";
    int enemies = w.Tally()->TotalEnemyToKill;
    ASSERT_TRUE(w.Until([&] { return w.Shown("Canvas/CompletePanel"); })) << "the mission was not won";
    Results results = ReadResults(w, 0);
    EXPECT_EQ(results.killed, enemies);
    EXPECT_EQ(w.TimeScale(), 0.0f);
    EXPECT_TRUE(w.Has("2Unlocked"));
    EXPECT_EQ(w.Int("Coins"), results.bonus + 25 * results.killed + 50 * results.headShots);
    EXPECT_EQ(w.Int("TotalEnemiesKilled"), results.killed);
    EXPECT_EQ(w.Obj("Canvas/Results/Score/Value")->TryGetComponent<engine::Text>()->text,
              std::to_string(w.Int("Coins")));
    int deathSounds = 0;
    for (const auto& play : engine::AudioLog::Records())
        deathSounds += play.objectName == "DieSound" && play.clip.rfind("Die", 0) == 0;
    EXPECT_EQ(deathSounds, enemies) << "each death sounds on the flow's death-sound source";
    // The tutorial runs beside the fight: the autopilot's first steps completed the move step; it never
    // sprints, so the sprint step is still waiting for it.
    const TutorialManager* tutorial = w.Engine().FindObjectOfType<TutorialManager>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->CurrentActive, 1);
    EXPECT_TRUE(w.Shown("Levels/Level1/Tutorial/MainPanel/Panel1"));

    // The autopilot presses next: the menu opens on panel 1, level 2 open and marked, survival still locked.
    ASSERT_TRUE(w.Until([&] { return w.Scene() == 0 && w.Shown("Canvas/ModePanel"); }));
    MenuManager& menu = *w.Engine().FindObjectOfType<MenuManager>();
    engine::GameObject& level2 = *w.Obj("Canvas/LevelPanel/2");
    EXPECT_TRUE(level2.TryGetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(level2.transform.GetChild(2).gameObject.ActiveSelf()) << "level 2 carries the marker";
    EXPECT_FALSE(menu.Servival->interactable);
    EXPECT_EQ(w.Int("LevelSelected"), 1);

    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.outcome, "completed");
    EXPECT_EQ(result.level, 1);
    EXPECT_EQ(result.kills, enemies);
    EXPECT_EQ(result.coinsAfter, w.Int("Coins"));
    // The summary line exactly: game time with two decimals, real time with three.
    std::string expected = "summary: completed level 1 kills " + std::to_string(enemies) + " coins 0->" +
                           std::to_string(w.Int("Coins")) + " frames " + std::to_string(result.frames) +
                           R"( game_s \d+\.\d\d real_s \d+\.\d{3})";
    EXPECT_TRUE(std::regex_match(result.summary, std::regex(expected))) << result.summary;
    const auto& lines = w.run.GetTimeline().Lines();
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    const std::string all = std::to_string(enemies);
    for (const std::string& expected : {std::string("scene menu loaded"), std::string("level 1 started"),
                                        "kill 1/" + all, "kill " + all + "/" + all,
                                        std::string("mission complete (level 1)"), std::string("Score: "),
                                        std::string("coins 0 -> ")})
        EXPECT_TRUE(has(expected)) << expected;
    EXPECT_EQ(w.capture.Errors(), 0);
}

// Holding still kills nobody, so the pay is the bare bonus. The world is then stepped for another
// second to show that time still runs and that the end panel does not pay again.
TEST(Mission, ThePlayerHoldingStillLosesTheMissionPaysItsScoreAndTheWorldRunsOn) {
    runner::PilotOptions pilot;
    pilot.holdStill = true;
    RunnerWorld w(Options(pilot));
    ASSERT_TRUE(w.Until([&] { return LevelStarted(w); }));
    ASSERT_TRUE(w.Until([&] { return w.Shown("Canvas/FailedPanel"); }));
    EXPECT_TRUE(w.Player()->dead);
    Results results = ReadResults(w, 0);
    EXPECT_EQ(results.killed, 0);
    EXPECT_EQ(w.Int("Coins"), results.bonus) << "a lost mission pays its score too";
    EXPECT_EQ(w.Int("TotalEnemiesKilled"), 0);
    EXPECT_FALSE(w.Has("2Unlocked"));
    EXPECT_TRUE(w.Shown("Canvas/Results"));
    EXPECT_EQ(w.TimeScale(), 1.0f) << "the failed panel leaves the world running";
    double failedAt = w.GameTime();
    // Frames gives the autopilot no turn, so it cannot leave the failed panel during this second.
    w.Frames(60);
    EXPECT_NEAR(w.GameTime() - failedAt, 1.0, 1e-6);
    EXPECT_TRUE(w.Shown("Canvas/FailedPanel"));
    EXPECT_EQ(w.Int("Coins"), results.bonus) << "paid once";

    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.outcome, "failed");
    EXPECT_EQ(w.Scene(), 0) << "the autopilot went back to the menu";
    const runner::MissionRecord& mission = w.run.GetTimeline().Missions().front();
    EXPECT_GE(mission.damageTaken, 100.0f);
    int hits = 0;
    bool down = false;
    for (const std::string& line : w.run.GetTimeline().Lines()) {
        hits += line.find("hit: -") != std::string::npos;
        down = down || line.find("the player is down") != std::string::npos;
    }
    EXPECT_GE(hits, 2) << "each hit the player took is on the timeline";
    EXPECT_TRUE(down);
}

// The results' head shots are the player's slow-motion kills, which the head parts and the kit each start
// by chance: the timeline must account for every one, beside the head shots it names.
TEST(Mission, TheTimelineSaysEverySlowMotionKillTheResultsCountAsAHeadShot) {
    struct Case {
        const char* name;
        float headChance; ///< the head parts' sloMoKillChance
        float kitChance;  ///< the kit's sloMoDeathChance on every kill by the player
        int slowMotionKills;
    };
    // Three kills by the head, two by the torso.
    const Case cases[] = {
        {"only head kills slow time", 1, 0, 3},
        {"only the kit slows time, on every kill", 0, 1, 5},
        {"a head kill slows time twice", 1, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner::PilotOptions pilot;
        pilot.holdStill = true;
        RunnerWorld w(Options(pilot));
        ASSERT_TRUE(w.Until([&] { return LevelStarted(w); }));
        w.MakePlayerTough();
        w.Frames(1); // the enemies' first update: they know the player
        std::vector<engine::GameObject*> enemies;
        for (const auto& enemy : w.Tally()->AllEnemy)
            if (enemy && enemy->ActiveInHierarchy()) enemies.push_back(enemy.Get());
        ASSERT_GE(enemies.size(), 5u);
        engine::Transform& shooter = w.Player()->transform;
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& enemy = *enemies[static_cast<std::size_t>(i)];
            enemy.TryGetComponent<kits::fps::CharacterDamage>()->sloMoDeathChance = c.kitChance;
            LocationDamage* hit = nullptr;
            for (LocationDamage* part : enemy.GetComponentsInChildren<LocationDamage>(true)) {
                part->sloMoKillChance = c.headChance;
                if (part->gameObject.Name() == (i < 3 ? "Head" : "Torso")) hit = part;
            }
            ASSERT_NE(hit, nullptr) << enemy.Name();
            // Point blank, well inside the head-shot range.
            hit->ApplyDamage(10'000, {0, 0, 1}, hit->transform.Position(), &shooter, true, false);
        }
        ASSERT_TRUE(w.run.Frame());
        const runner::MissionRecord& mission = *w.run.GetTimeline().Current();
        EXPECT_EQ(StatsManager::Instance()->TotalHeadShots, c.slowMotionKills);
        EXPECT_EQ(mission.slowMotionKills, c.slowMotionKills);
        EXPECT_EQ(mission.headShots, 3);
        int said = 0;
        for (const std::string& line : w.run.GetTimeline().Lines())
            said += line.find("slow-motion kill ") != std::string::npos;
        EXPECT_EQ(said, c.slowMotionKills);
        EXPECT_EQ(mission.kills, 5);
    }
}

TEST(Mission, TheTimedLevelFailsWhenItsTimerRunsOut) {
    runner::PilotOptions pilot;
    pilot.level = 2;
    pilot.holdStill = true;
    RunnerWorld w(Options(pilot));
    engine::Settings::SetString("2Unlocked", "Done");
    ASSERT_TRUE(w.run.Session().LoadSceneNow(0)); // the menu as it opens with level 2 open
    ASSERT_TRUE(w.Until([&] { return LevelStarted(w); }));
    w.MakePlayerTough(); // only the clock can end this one
    double start = w.GameTime();
    ASSERT_TRUE(w.Until([&] { return w.Shown("Canvas/HUD/Time"); }));
    EXPECT_EQ(w.Obj("Canvas/HUD/Time")->TryGetComponent<engine::Text>()->text, "03:29");
    ASSERT_TRUE(w.Until([&] { return w.Shown("Canvas/FailedPanel"); }));
    EXPECT_NEAR(w.GameTime() - start, 209, 0.05) << "LevelTime 210: the failure one second after 00:01";
    EXPECT_EQ(w.Obj("Canvas/HUD/Time")->TryGetComponent<engine::Text>()->text, "");
    EXPECT_EQ(w.Int("Coins"), StatsManager::Instance()->LevelBonus[1]);
    EXPECT_FALSE(w.Has("3Unlocked"));
}

TEST(Mission, PauseDuringTheDelayedCompletionHoldsItUntilResume) {
    RunnerWorld w;
    ASSERT_TRUE(w.Until([&] { return LevelStarted(w); }));
    EnemyCountManager& tally = *w.Tally();
    ASSERT_TRUE(w.Until([&] { return tally.CurrentlyKilled == tally.TotalEnemyToKill; }));
    double completedAt = w.GameTime(); // the last kill called GameComplete in the frame just run
    // Half a second, so the pause falls well inside the two-second delay.
    w.Frames(30);
    ASSERT_EQ(runner::ClickPath("Canvas/HUD/Pause"), runner::ClickResult::Clicked);
    w.Frames(1);
    EXPECT_TRUE(w.Shown("Canvas/PausePanel"));
    EXPECT_EQ(w.TimeScale(), 0.0f);
    double pausedAt = w.GameTime();
    w.Frames(600); // ten seconds of frames, no game time
    EXPECT_EQ(w.GameTime(), pausedAt);
    EXPECT_FALSE(w.Shown("Canvas/CompletePanel"));
    ASSERT_EQ(runner::ClickPath("Canvas/PausePanel/Resume"), runner::ClickResult::Clicked);
    // Checked with no frame in between: Resume must hide the panel within the click itself.
    EXPECT_FALSE(w.Shown("Canvas/PausePanel"));
    // One frame at a time, so the clock is read in the frame the panel appears; the check below
    // allows only about one frame of error. The limit of 600 leaves room for slow motion.
    for (int frame = 0; frame < 600 && !w.Shown("Canvas/CompletePanel"); ++frame)
        w.Frames(1);
    ASSERT_TRUE(w.Shown("Canvas/CompletePanel"));
    // Two seconds of game time after the completion, the pause not counted (a slow-motion kill may have
    // stretched them in real frames).
    EXPECT_NEAR(w.GameTime() - completedAt, 2.0, 1.0 / 60 + 1e-6);
}

// One run wins levels 1, 2 and 3 in turn, each win storing the flag that opens the next; the third
// stores 4Unlocked, which opens level 4 and the survival mode together.
TEST(Mission, ThreeMissionsInARowOpenTheSurvivalMode) {
    runner::PilotOptions pilot;
    pilot.missions = 3;
    RunnerWorld w(Options(pilot));
    runner::PlayResult result = w.Finish();
    ASSERT_EQ(result.status, 0) << result.summary;
    const auto& missions = w.run.GetTimeline().Missions();
    // A hard assertion, since the indexing below needs three records.
    ASSERT_EQ(missions.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(missions[static_cast<std::size_t>(i)].level, i + 1);
        EXPECT_EQ(missions[static_cast<std::size_t>(i)].outcome, runner::Outcome::Completed);
    }
    for (const char* flag : {"2Unlocked", "3Unlocked", "4Unlocked"})
        EXPECT_TRUE(w.Has(flag)) << flag;
    EXPECT_EQ(result.level, 3);
    EXPECT_EQ(result.coinsAfter, missions.back().coinsAfter);
    EXPECT_EQ(missions[1].coinsBefore, missions[0].coinsAfter) << "coins carry from mission to mission";
    // Back in the menu: level 4 marked and the survival mode open.
    ASSERT_EQ(w.Scene(), 0);
    EXPECT_TRUE(w.Engine().FindObjectOfType<MenuManager>()->Servival->interactable);
    EXPECT_TRUE(w.Obj("Canvas/LevelPanel/4")->transform.GetChild(2).gameObject.ActiveSelf());
}

// The first start signs in by itself, so three missions report their achievements as they happen; with
// the service refusing, the same missions report nothing and the autopilot's press of sign-in changes
// nothing.
TEST(Mission, AchievementsAreReportedInPlayOnlyWhileSignedIn) {
    using namespace GameIds::Achievements;
    for (bool signIn : {true, false}) {
        runner::PlayOptions options = Options();
        options.pilot.missions = 3;
        options.session.signIn = signIn;
        RunnerWorld w(options);
        runner::PlayResult result = w.Finish();
        ASSERT_EQ(result.status, 0) << result.summary;
        std::vector<std::string> ids;
        for (const auto& report : w.run.Session().Services().Games().Reports())
            ids.push_back(report.id);
        const std::vector<std::string> expected =
            // Three missions pay for one better gun: the third gun owned is the store's first report.
            signIn
                ? std::vector<std::string>{achievement_master_all_vehicles, achievement_all_weapons_unlock,
                                           achievement_five_weapons_unlock, achievement_five_weapons_unlock,
                                           achievement_ten_weapons_finishes}
                : std::vector<std::string>{};
        EXPECT_EQ(ids, expected) << "signed in: " << signIn;
        EXPECT_EQ(w.Int("PlayGame"), 1) << "the client is set up either way";
    }
}

// Coins for a better gun than the one carried: the autopilot buys and equips it in the store on its way
// back from a mission, and the next mission starts on it.
TEST(Mission, TheAutopilotBuysABetterGunBeforeTheNextMission) {
    runner::PilotOptions pilot;
    pilot.missions = 2;
    RunnerWorld w(Options(pilot));
    ASSERT_TRUE(w.Until([&] { return LevelStarted(w); }));
    engine::Settings::SetInt("Coins", 1700); // with level 1's pay, exactly the AR Striker's price
    runner::PlayResult result = w.Finish();
    ASSERT_EQ(result.status, 0) << result.summary;
    EXPECT_TRUE(w.Has("Gun2"));
    EXPECT_FALSE(w.Has("Gun1")) << "the SMG is dearer than the carbine, but no better at a rifle's range";
    EXPECT_EQ(w.Int("CurrentSelectedGun", -1), 2);
    const auto& lines = w.run.GetTimeline().Lines();
    auto at = [&](std::string_view text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    ASSERT_NE(at("bought Gun2 for 2500 coins"), lines.end());
    EXPECT_LT(at("level 1 started"), at("bought Gun2"));
    ASSERT_NE(at("level 2 started"), lines.end());
    EXPECT_LT(at("bought Gun2"), at("level 2 started"));
    EXPECT_NE(at("gun 2 (AssaultRifle)"), lines.end());
}

// The store visit the autopilot plans, on the shipped catalogue. The M4 (range 55, power 26, magazine 30)
// is beaten in every figure only by the AR Striker (60, 28, 30).
TEST(Mission, TheAutopilotBuysOnlyAGunBetterInEveryFigureAndASightOnceNothingIsLeftToSaveFor) {
    struct Case {
        const char* why;
        int carried;
        int coins;
        std::vector<std::string> owned; ///< stored keys set for this row only
        int gun;                        ///< -1: no visit
        int price;
        int sight;
    } cases[] = {
        {"the P9 is dearer, not better: shorter range, smaller magazine", 4, 800, {}, -1, 0, -1},
        {"the Longshot is dearest but holds 5 rounds; the Striker is the upgrade", 4, 6000, {}, 2, 2500, 0},
        {"one coin short of the upgrade: save, no sight meanwhile", 4, 2499, {}, -1, 0, -1},
        {"exactly the price: nothing left for a sight", 4, 2500, {}, 2, 2500, -1},
        {"an owned upgrade is equipped for nothing", 4, 0, {"Gun2"}, 2, 0, -1},
        {"from the P9 only the BR7 is better in all three", 0, 3500, {}, 3, 3500, -1},
        {"no better gun: the cheaper sight", 2, 450, {}, 2, 0, 0},
        {"an owned sight is mounted before a cheaper one is bought", 2, 450, {"2Holographic"}, 2, 0, 1},
        {"a sight mounted already: nothing to do", 2, 9000, {"2CurrentSight"}, -1, 0, -1},
        {"the Longshot offers no sight and nothing beats it", 6, 9000, {}, -1, 0, -1},
        {"a carried gun the store does not sell cannot be judged", 42, 9000, {}, -1, 0, -1},
    };
    RunnerWorld w;
    const StoreManager* store = w.Engine().FindObjectOfType<StoreManager>(true);
    ASSERT_NE(store, nullptr);
    for (const Case& c : cases) {
        for (const std::string& key : c.owned)
            engine::Settings::SetString(key, "Unlocked");
        const std::optional<runner::ShopPlan> plan = runner::PlanShopping(*store, c.carried, c.coins);
        for (const std::string& key : c.owned)
            engine::Settings::DeleteKey(key);
        if (c.gun < 0) {
            EXPECT_FALSE(plan) << c.why << ": planned gun " << plan->gun;
            continue;
        }
        ASSERT_TRUE(plan) << c.why;
        EXPECT_EQ(std::tie(plan->gun, plan->price, plan->sight), std::tie(c.gun, c.price, c.sight)) << c.why;
    }
}

// In a fresh store only level 1 is open, so both requests are refused in the menu with status 2; a
// mission that is lost or runs out of time gives 1 and a won one 0.
TEST(Mission, ALockedLevelEndsTheRunWithStatusTwo) {
    struct Case {
        int level;
        const char* error;
    } cases[] = {{3, "level 3 is locked"}, {11, "level 11 (the survival mode) is locked"}};
    for (const Case& c : cases) {
        runner::PilotOptions pilot;
        pilot.level = c.level;
        RunnerWorld w(Options(pilot));
        runner::PlayResult result = w.Finish();
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(w.run.GetPlayer().Error(), c.error);
        EXPECT_EQ(result.level, c.level);
        EXPECT_EQ(w.Scene(), 0) << "it never left the menu";
    }
}

// Cut off mid-mission, the mission under way still reports its own game time and the coins stored, not
// the blanks of a record that never ended.
TEST(Mission, ARunThatNeverFinishesAMissionTimesOut) {
    runner::PilotOptions pilot;
    pilot.holdStill = true;
    RunnerWorld w(Options(pilot, /*maxSeconds=*/10));
    engine::Settings::SetInt("Coins", 875);
    runner::PlayResult result = w.Finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.outcome, "timeout");
    EXPECT_NEAR(result.gameSeconds, 10, 0.02);
    EXPECT_EQ(result.coinsAfter, 875);
    const runner::MissionRecord* mission = w.run.GetTimeline().Current();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->outcome, runner::Outcome::Playing);
    EXPECT_EQ(mission->coinsBefore, 875);
    EXPECT_EQ(mission->coinsAfter, 875);
    EXPECT_GT(mission->startTime, 0);
    EXPECT_NEAR(mission->endTime, 10, 0.02);
    const std::vector<std::string> lines = w.run.CampaignLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], fmt::format("mission 1: playing level 1 kills 0 coins 875->875 game_s {:.2f}",
                                    mission->endTime - mission->startTime));
}

} // namespace
} // namespace runner_test

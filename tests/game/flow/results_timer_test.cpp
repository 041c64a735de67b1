// StatsManager and Timer: the results rows, the score formula and its payment into "Coins" (on both
// outcomes, through the flow's own calls), the survival bonus, a scene without a tally; the countdown's
// text, its end, its pause and its restart on re-enabling.
#include <cstdint>
#include <limits>

#include "game/flow/game_play_manager.h"
#include "game/flow/keys.h"
#include "game/flow/stats_manager.h"
#include "game/flow/timer.h"
#include "tests/game/flow/flow_world.h"

using namespace flow_test;

namespace {

/// The results block as "header value" rows.
Strings Rows(FlowWorld& w) {
    // Each row is a pair of text objects, the value's name and the same name with "Header" added,
    // joined as "Enemies Killed 8".
    Strings out;
    for (const char* row : {"Died", "Left", "HeadShots", "Score"})
        out.push_back(w.TextOf(std::string(row) + "Header") + " " + w.TextOf(row));
    return out;
}

} // namespace

TEST(Results, TheScoreIsTheBonusPlus25PerKillPlus50PerHeadShotAndIsPaidOnBothOutcomes) {
    // The bonuses behind the scores are 100 for level 0, 500 for level 1, 400 for level 3 (475
    // less 3 x 25) and 300 for survival on level 10, which takes entry 2 rather than its own
    // index.
    struct Case {
        const char* why;
        int level; ///< -1: never stored
        int kills;
        int headShots;
        bool won;
        int score;
    } cases[] = {
        {"level 1, 8 kills, 2 head shots: 500 + 200 + 100", 1, 8, 2, true, 800},
        {"a failed mission pays too: LevelBonus[3] + 75", 3, 3, 0, false, 475},
        {"survival uses LevelBonus[2]", 10, 2, 1, true, 300 + 50 + 50},
        {"no level stored: the survival test reads 0, the bonus lookup 1", -1, 0, 0, false, 500},
        {"no kills, no head shots, won: just the bonus", 0, 0, 0, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlowWorld w;
        if (c.level >= 0) engine::Settings::SetInt(keys::LevelSelected, c.level);
        // Starting from non-zero totals tells adding from overwriting: the first row must end at
        // 1800 coins and 48 kills.
        engine::Settings::SetInt(keys::Coins, 1000);
        engine::Settings::SetInt(keys::TotalEnemiesKilled, 40);
        // A tally that never completes, so the kills do not end the mission.
        w.Start(Patched(ReadData("gameplay.json"), R"("operation": "GameComplete")",
                        R"("operation": "DisableAllPanel")"));
        auto& tally = w.Get<EnemyCountManager>("Tally");
        auto& stats = w.Get<StatsManager>("Flow");
        // The fixture's tally holds 3 enemies, so the 8 kills of the first row leave "Enemies
        // Remaining -5". The results show the negative number as it is.
        for (int k = 0; k < c.kills; ++k)
            w.Press(tally, "EnemyGotKillHandler");
        for (int h = 0; h < c.headShots; ++h)
            w.Press(stats, "AddHeadShot");
        auto& flow = w.Get<GamePlayManager>("Flow");
        // The won branch lets 2.1 s of game time pass before the checks, while the failed one gets
        // none: GameFailed must have shown the results and paid by the time Press returns.
        if (c.won) {
            w.Press(flow, "GameComplete");
            w.Run(2.1);
        } else {
            w.Press(flow, "GameFailed");
        }
        EXPECT_TRUE(w.Object("Stats").ActiveSelf());
        EXPECT_EQ(Rows(w),
                  (Strings{"Enemies Killed " + std::to_string(c.kills),
                           "Enemies Remaining " + std::to_string(3 - c.kills),
                           "Headshots " + std::to_string(c.headShots), "Score " + std::to_string(c.score)}));
        EXPECT_EQ(stats.TotalScore, c.score);
        // An exact sum, so paying the same results twice would fail here.
        EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), 1000 + c.score);
        EXPECT_EQ(engine::Settings::GetInt(keys::TotalEnemiesKilled, 0), 40 + c.kills);
        EXPECT_TRUE(w.capture.Contains("Currently killed  " + std::to_string(c.kills)));
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(Results, CoinsAndTheKillTotalStopAtTheLargestIntInsteadOfWrappingRound) {
    // In the first row the plain sums would overshoot by 400 coins and by 1 kill, and both must
    // stop at this value. In the third they land on it exactly, so the limit itself is still a
    // reachable sum.
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* why;
        int coins, totalKills;           // stored before the mission
        int coinsAfter, totalKillsAfter; // the mission pays 500 + 2 x 25 = 550 for 2 kills
    } cases[] = {
        {"a sum past the limit stops at it", kMax - 150, kMax - 1, kMax, kMax},
        {"at the limit already: it stays", kMax, kMax, kMax, kMax},
        {"a sum that just fits is plain", kMax - 550, kMax - 2, kMax, kMax},
        {"a negative balance (a hand edit) adds plainly", -600, -5, -50, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, 1);
        engine::Settings::SetInt(keys::Coins, c.coins);
        engine::Settings::SetInt(keys::TotalEnemiesKilled, c.totalKills);
        w.Start(Patched(ReadData("gameplay.json"), R"("operation": "GameComplete")",
                        R"("operation": "DisableAllPanel")"));
        // Two of the three enemies, with no head shots, give the 550 of the table and leave the
        // tally incomplete.
        for (int k = 0; k < 2; ++k)
            w.Press(w.Get<EnemyCountManager>("Tally"), "EnemyGotKillHandler");
        w.Press(w.Get<GamePlayManager>("Flow"), "GameFailed");
        // The last row gives -600 + 550 = -50 and -5 + 2 = -3, so only the upper end is limited
        // and a negative total is not raised to 0.
        EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), c.coinsAfter);
        EXPECT_EQ(engine::Settings::GetInt(keys::TotalEnemiesKilled, 0), c.totalKillsAfter);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(Results, ASceneWithoutATallyShowsNothingAndPaysNothing) {
    FlowWorld w;
    std::string text = ReadData("gameplay.json");
    // Drop the tally object (and its enemies stay as plain objects).
    const std::size_t from = text.find(R"({"name": "Tally")");
    // The cut runs from the tally's entry up to the enemies' entry, so the fixture must keep Tally
    // directly before Enemies; anything placed between them would be removed too.
    const std::size_t to = text.find(R"({"name": "Enemies")");
    // Checked before the cut because erase throws when its start lies past the end of the text.
    ASSERT_NE(from, std::string::npos);
    text.erase(from, to - from);
    w.Start(text);
    auto& flow = w.Get<GamePlayManager>("Flow");
    w.Press(flow, "GameFailed");
    w.Press(flow, "Complete");
    EXPECT_FALSE(w.Object("Stats").ActiveSelf());
    // Testing for the key is stricter than reading a 0: even a payment of nothing would have
    // created it. The world starts with a fresh store, so no earlier case can have left it there.
    EXPECT_FALSE(engine::Settings::HasKey(keys::Coins));
    EXPECT_FALSE(engine::Settings::HasKey(keys::TotalEnemiesKilled));
    EXPECT_EQ(w.ActiveChildren("Canvas").front(), "Complete") << "the flow goes on";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(Results, TheVideoButtonShowsAReadyVideoAndClosesTheOfferGrantingNothing) {
    // The offer must close whether or not a video can be shown, so both fills share every check
    // except the overlay.
    for (Fill fill : {Fill::Ready, Fill::Offline}) {
        SCOPED_TRACE(fill == Fill::Ready ? "ready" : "offline");
        FlowWorld w;
        w.StartFile("gameplay.json", fill);
        w.Press(w.Get<StatsManager>("Flow"), "RewardedVideo");
        // Overlays also lists interstitials, so the exact text rules out one showing in place of
        // the video or along with it.
        EXPECT_EQ(w.Overlays(), fill == Fill::Ready ? "video" : "");
        EXPECT_FALSE(w.Object("VideoOffer").ActiveSelf());
        EXPECT_FALSE(engine::Settings::HasKey(keys::Coins));
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

// --- Timer -------------------------------------------------------------------------------------------

TEST(Timer, ShowsMinutesAndTwoDigitSeconds) {
    // 125 s are 2 x 60 + 5, hence "02:05". The "0" before the minutes is fixed text and not
    // padding, which is why 600 s read "010:00".
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{125, "02:05"}, {59, "00:59"},  {9, "00:09"}, {60, "01:00"},
                 {0, "00:00"},   {600, "010:00"} /* a leading "0" always, whatever the minutes */};
    for (const Case& c : cases)
        EXPECT_EQ(::Timer::Format(c.seconds), c.text) << c.seconds;
}

namespace {

/// The display's text as its object is switched on, then half a second after each full second.
Strings Countdown(FlowWorld& w, int seconds) {
    // The first entry is read with no frame in between, so enabling the object must itself write
    // the text.
    Strings out;
    w.Object("Clock").SetActive(true);
    out.push_back(w.TextOf("Display"));
    // Moves the samples to the middle of each second, away from the tick, so a tick landing a
    // frame early or late cannot change the result.
    w.Run(0.5);
    for (int s = 0; s < seconds; ++s) {
        w.Run(1);
        out.push_back(w.TextOf("Display") + (w.Object("TimeUp").ActiveSelf() ? " up" : ""));
    }
    return out;
}

} // namespace

TEST(Timer, CountsDownFromLevelTimeMinusOneAndEndsOneSecondAfterOne) {
    FlowWorld w;
    w.Start(Patched(ReadData("timer.json"), R"("LevelTime": 61)", R"("LevelTime": 4)"));
    EXPECT_EQ(w.TextOf("Display"), "--") << "nothing before its object is enabled";
    // With LevelTime 4 the display starts at 3 and ticks at 1, 2 and 3 s. The third tick clears
    // the text and switches TimeUp on, 3 s after enabling, which leaves " up" alone. The fifth
    // sample shows that it stays so.
    EXPECT_EQ(Countdown(w, 4), (Strings{"00:03", "00:02", "00:01", " up", " up"}));
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(Timer, SixtyOneSecondsShowOneMinuteFirst) {
    FlowWorld w;
    w.StartFile("timer.json");
    const Strings shown = Countdown(w, 1);
    // 61 - 1 = 60 is the first count, so the full minute is seen before the seconds begin to fall.
    EXPECT_EQ(shown, (Strings{"01:00", "00:59"}));
}

TEST(Timer, ALevelTimeOfOneOrLessEndsAtOnceAndShowsNothing) {
    // The first count would be 0 for "1" and -1 for "0". Neither may reach the display.
    for (const char* time : {"1", "0"}) {
        SCOPED_TRACE(time);
        FlowWorld w;
        w.Start(
            Patched(ReadData("timer.json"), R"("LevelTime": 61)", std::string(R"("LevelTime": )") + time));
        w.Object("Clock").SetActive(true);
        // No time is run after enabling, so the end has to come within the activation itself. The
        // fixture's "--" must be cleared as well, not merely left standing.
        EXPECT_EQ(w.TextOf("Display"), "");
        EXPECT_TRUE(w.Object("TimeUp").ActiveSelf());
    }
}

TEST(Timer, APauseFreezesTheCountdownAndReenablingStartsAfresh) {
    FlowWorld w;
    w.StartFile("timer.json");
    w.Object("Clock").SetActive(true);
    w.Run(2.5);
    // Two ticks have passed after 2.5 s, so 60 has become 58, and the pause begins halfway through
    // a second.
    EXPECT_EQ(w.TextOf("Display"), "00:58");
    engine::Time::SetTimeScale(0);
    // 200 frames of 0.05 s would be 10 ticks if the countdown ignored the time scale.
    w.engine.StepFrames(200, kFrame);
    EXPECT_EQ(w.TextOf("Display"), "00:58");
    engine::Time::SetTimeScale(1);
    w.Run(1);
    // 3.5 s of game time in all make three ticks. The half second from before the pause still
    // counts.
    EXPECT_EQ(w.TextOf("Display"), "00:57");

    // Deactivating the object stops it; enabling it again starts from LevelTime.
    w.Object("Clock").SetActive(false);
    w.Run(3);
    // A stopped countdown leaves its last text in place; deactivating does not clear it.
    EXPECT_EQ(w.TextOf("Display"), "00:57");
    w.Object("Clock").SetActive(true);
    EXPECT_EQ(w.TextOf("Display"), "01:00");

    // Disabling only the behaviour keeps its countdown; enabling it again replaces it, so only one runs.
    auto& timer = w.Get<::Timer>("Clock");
    timer.SetEnabled(false);
    w.Run(1.5);
    // The countdown restarted at 60 just before, and its tick at 1 s still arrives with the
    // behaviour disabled.
    EXPECT_EQ(w.TextOf("Display"), "00:59");
    timer.SetEnabled(true);
    EXPECT_EQ(w.TextOf("Display"), "01:00");
    // The text alone cannot reveal a leftover countdown, since both would write to the same
    // display. The count covers the whole engine, so the timer scene must run no other routine.
    EXPECT_EQ(w.engine.RunningRoutineCount(), 1u);
    EXPECT_EQ(w.capture.Errors(), 0);
}

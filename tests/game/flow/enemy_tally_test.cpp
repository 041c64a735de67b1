// EnemyCountManager: the counting mode (completion on the exact kill, per-kill events, the remaining count
// going negative, the first level's third-kill achievement) and the one-after-another mode (each death
// brings in the next enemy 2 s of game time later; the last completes).
#include "game/flow/enemy_count_manager.h"
#include "game/flow/keys.h"
#include "tests/game/flow/flow_world.h"

using namespace flow_test;

namespace {

/// The tally of the fixture with a code listener that logs each completion into `log`.
EnemyCountManager& Tally(FlowWorld& w, Strings& log) {
    auto& tally = w.Get<EnemyCountManager>("Tally");
    tally.CompleteAction.AddListener(
        [&log, &tally] { log.push_back("complete at " + std::to_string(tally.CurrentlyKilled)); });
    return tally;
}

} // namespace

// --- Counting mode -----------------------------------------------------------------------------------

TEST(EnemyTallyCounting, CompletesOnTheFifthOfFiveAndOnlyThenWhileTheTextGoesNegative) {
    FlowWorld w;
    w.StartFile("tally.json");
    Strings log;
    EnemyCountManager& tally = Tally(w, log);
    EXPECT_EQ(tally.TotalEnemyToKill, 5);
    EXPECT_EQ(w.TextOf("Remaining"), "5");

    Strings texts;
    for (int death = 1; death <= 7; ++death) {
        w.Press(tally, "EnemyGotKillHandler");
        texts.push_back(w.TextOf("Remaining"));
    }
    EXPECT_EQ(texts, (Strings{"4", "3", "2", "1", "0", "-1", "-2"}));
    EXPECT_EQ(log, Strings{"complete at 5"}) << "an equality: raised once, on the exact kill";
    // Entry 3 has no listeners and is skipped; counts past the requirement raise nothing.
    EXPECT_EQ(w.ActiveChildren("Markers"), (Strings{"Kill1", "Kill2", "Kill4", "Kill5"}));
    EXPECT_EQ(tally.CurrentlyKilled, 7);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(EnemyTallyCounting, TheThirdKillOnTheFirstLevelReportsTheAchievementWhenSignedIn) {
    struct Case {
        const char* why;
        int level;
        bool signedIn;
        Strings expected;
    } cases[] = {
        {"first level, signed in: once, at the third kill", 0, true, {"achievement_master_all_vehicles"}},
        {"first level, signed out: skipped silently", 0, false, {}},
        {"another level: never", 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, c.level);
        w.StartFile("tally.json", Fill::Offline, c.signedIn);
        Strings log;
        EnemyCountManager& tally = Tally(w, log);
        for (int death = 1; death <= 2; ++death)
            w.Press(tally, "EnemyGotKillHandler");
        EXPECT_TRUE(w.Achievements().empty());
        for (int death = 3; death <= 6; ++death)
            w.Press(tally, "EnemyGotKillHandler");
        EXPECT_EQ(w.Achievements(), c.expected);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

/// A tally of `enemies` (a JSON list of references) and `perKill` (a JSON list of events).
static std::string SmallTally(const std::string& enemies, const std::string& perKill) {
    return R"({"objects": [
      {"name": "Tally", "components": [{"type": "EnemyCountManager", "fields": {
        "DebugText": {"ref": "Remaining"}, "AllEnemy": )" +
           enemies + R"(, "SingleEnemyDieEvent": )" + perKill + R"(}}]},
      {"name": "Remaining", "components": [{"type": "Text"}]},
      {"name": "E0"}, {"name": "E1"}, {"name": "E2"}]})";
}

TEST(EnemyTallyCounting, AnEmptyListNeverCompletes) {
    FlowWorld w;
    w.Start(SmallTally("[]", "[]"));
    Strings log;
    EnemyCountManager& tally = Tally(w, log);
    EXPECT_EQ(w.TextOf("Remaining"), "0");
    for (int death = 1; death <= 3; ++death)
        w.Press(tally, "EnemyGotKillHandler");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(w.TextOf("Remaining"), "-3");
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(EnemyTallyCounting, APerKillListShorterThanTheTallyEndsTheReportAfterCompletionWithOneErrorLine) {
    FlowWorld w;
    // Three enemies, one per-kill entry: a scene error the tally does not guard.
    w.Start(SmallTally(R"([{"ref": "E0"}, {"ref": "E1"}, {"ref": "E2"}])", "[[]]"));
    Strings log;
    EnemyCountManager& tally = Tally(w, log);
    w.Press(tally, "EnemyGotKillHandler");
    EXPECT_EQ(w.TextOf("Remaining"), "2");
    EXPECT_EQ(w.capture.Errors(), 0);
    w.Press(tally, "EnemyGotKillHandler");
    w.Press(tally, "EnemyGotKillHandler");
    // Each failing report stops at the per-kill step: counted, completion checked, text not updated.
    EXPECT_EQ(tally.CurrentlyKilled, 3);
    EXPECT_EQ(log, Strings{"complete at 3"});
    EXPECT_EQ(w.TextOf("Remaining"), "2");
    EXPECT_EQ(w.capture.Errors(), 2);
    EXPECT_TRUE(w.capture.Contains("EnemyGotKillHandler"));
}

// --- One after another -------------------------------------------------------------------------------

/// Active enemies and markers, and completions so far, at a moment.
static std::string Snapshot(FlowWorld& w, const Strings& log) {
    std::string s;
    for (const auto& n : w.ActiveChildren("Enemies"))
        s += n + " ";
    s += "|";
    for (const auto& n : w.ActiveChildren("Markers"))
        s += " " + n;
    s += " |";
    for (const auto& l : log)
        s += " " + l;
    return s;
}

TEST(EnemyTallySequence, EachDeathBringsInTheNextTwoSecondsLaterAndTheThirdCompletes) {
    FlowWorld w;
    w.StartFile("tally_sequence.json");
    Strings log;
    EnemyCountManager& tally = Tally(w, log);
    EXPECT_EQ(Snapshot(w, log), "E0 | |");

    w.Press(tally, "Wait");
    w.Run(1.9);
    EXPECT_EQ(Snapshot(w, log), "E0 | |") << "not before 2 s";
    w.Run(0.2);
    EXPECT_EQ(Snapshot(w, log), "E0 E1 | Kill1 |");

    w.Press(tally, "Wait");
    w.Run(2.1);
    EXPECT_EQ(Snapshot(w, log), "E0 E1 E2 | Kill1 Kill2 |");

    w.Press(tally, "Wait");
    w.Run(1.9);
    EXPECT_TRUE(log.empty());
    w.Run(0.2);
    EXPECT_EQ(Snapshot(w, log), "E0 E1 E2 | Kill1 Kill2 | complete at 3");
    EXPECT_EQ(tally.CurrentlyKilled, 3) << "the results then show all 3 killed, none remaining";
    EXPECT_EQ(w.TextOf("Remaining"), "3") << "this mode leaves the text alone";

    // Every further call completes again, and the count stays (no "-1 remaining").
    w.Press(tally, "EnemyGotKillHandlerWithActiveAction");
    EXPECT_EQ(log, (Strings{"complete at 3", "complete at 3"}));
    EXPECT_EQ(tally.CurrentlyKilled, 3);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(EnemyTallySequence, ASingleEnemyCompletesTwoSecondsAfterItsDeath) {
    FlowWorld w;
    w.Start(SmallTally(R"([{"ref": "E0"}])", "[[]]"));
    Strings log;
    EnemyCountManager& tally = Tally(w, log);
    w.Press(tally, "Wait");
    w.Run(1.9);
    EXPECT_TRUE(log.empty());
    w.Run(0.2);
    EXPECT_EQ(log, Strings{"complete at 1"}) << "its one death counted";
}

TEST(EnemyTallySequence, ADeathDuringAPauseTakesEffectTwoSecondsAfterTheGameResumes) {
    FlowWorld w;
    w.StartFile("tally_sequence.json");
    Strings log;
    EnemyCountManager& tally = Tally(w, log);
    engine::Time::SetTimeScale(0);
    w.Press(tally, "Wait");
    w.engine.StepFrames(100, kFrame);
    EXPECT_EQ(Snapshot(w, log), "E0 | |");
    engine::Time::SetTimeScale(1);
    w.Run(1.9);
    EXPECT_EQ(Snapshot(w, log), "E0 | |");
    w.Run(0.2);
    EXPECT_EQ(Snapshot(w, log), "E0 E1 | Kill1 |");
}

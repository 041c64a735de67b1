// GamePlayManager and LoadLevelSelection: wake and start, pause and resume, completion (unlock rule,
// achievement table, analytics, the delayed results), failure, next (the next-level rule and the flag
// carried to the menu), the scene loads, the notice, the placement bar and the enemy death sound.
#include "game/flow/enemy_count_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/keys.h"
#include "game/flow/load_level_selection.h"
#include "game/flow/stats_manager.h"
#include "tests/game/flow/flow_world.h"

using namespace flow_test;

namespace {

GamePlayManager& Flow(FlowWorld& w) {
    return w.Get<GamePlayManager>("Flow");
}

/// The panels showing, by object name.
Strings Panels(FlowWorld& w) {
    // The result follows the order of this list, not the order in which panels were shown. Each
    // name must exist in the loaded scene, since Object reports a failure for a missing one, so
    // call this only while the gameplay scene is active.
    Strings out;
    for (const char* p : {"Pause", "Complete", "Failed", "Notice"})
        if (w.Object(p).ActiveSelf()) out.push_back(p);
    return out;
}

// Deaths go through the tally, as in play. The third one completes it and so reaches GameComplete
// by the scene's binding; a smaller number only raises the kill count that the results pay for.
void Kill(FlowWorld& w, int deaths) {
    auto& tally = w.Get<EnemyCountManager>("Tally");
    for (int i = 0; i < deaths; ++i)
        w.Press(tally, "EnemyGotKillHandler");
}

} // namespace

// --- Wake and start ----------------------------------------------------------------------------------

TEST(GamePlayStart, PreparesTheSceneAndShowsTheNoticeOnLevelSixUnlessGunTwoOrThreeIsCarried) {
    struct Case {
        const char* why;
        int level;
        int gun; ///< -1: never chosen
        bool notice;
    } cases[] = {
        {"level 6, gun 5", 6, 5, true},  {"level 6, no gun ever chosen reads gun 0", 6, -1, true},
        {"level 6, gun 2", 6, 2, false}, {"level 6, gun 3", 6, 3, false},
        {"another level", 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlowWorld w;
        // Settings go in after the world exists, because it owns the ScopedSettings, and before
        // Start, because the flow reads them as the scene comes up.
        engine::Settings::SetInt(keys::LevelSelected, c.level);
        // With -1 the key stays absent, which the flow reads as gun 0, and gun 0 still gets the
        // notice.
        if (c.gun >= 0) engine::Settings::SetInt(keys::CurrentSelectedGun, c.gun);
        w.Start(ReadData("gameplay.json"));
        EXPECT_EQ(Panels(w), c.notice ? Strings{"Notice"} : Strings{});
        EXPECT_EQ(w.Banner(), "Top");
        EXPECT_EQ(engine::Screen::SleepTimeout(), engine::SleepTimeout::NeverSleep);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(GamePlayStart, SetsTheTimeScaleToOneAndAppliesTheSoundSetting) {
    // At wake an absent key counts as sound on, while a stored value must match "On" exactly: "on"
    // mutes just as "Off" does.
    struct Case {
        const char* audio; ///< nullptr: never stored
        bool paused;
    } cases[] = {{nullptr, false}, {"On", false}, {"Off", true}, {"on", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio ? c.audio : "absent");
        FlowWorld w;
        if (c.audio) engine::Settings::SetString(keys::Audio, c.audio);
        w.StartFile("gameplay.json");
        engine::Time::SetTimeScale(0.25f);
        // No frame is stepped after this load, so the time scale and the mute checked below must
        // both be set while the scene wakes.
        ASSERT_TRUE(w.engine.LoadSceneNow(1)); // the scene again, woken under slow motion
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(engine::AudioListener::Pause(), c.paused);
    }
}

// --- Pause and resume --------------------------------------------------------------------------------

TEST(GamePlayPause, ShowsThePausePanelStopsTimeMutesSendsTheEventAndPlacesAds) {
    for (Fill fill : {Fill::Ready, Fill::Offline}) {
        SCOPED_TRACE(fill == Fill::Ready ? "ads ready" : "offline");
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, 3);
        w.StartFile("gameplay.json", fill);
        w.Press(Flow(w), "Pause");
        EXPECT_EQ(Panels(w), Strings{"Pause"});
        EXPECT_TRUE(engine::AudioListener::Pause());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        // The event name ends with the selected level, here 3, and is compared letter for letter,
        // so its spelling is part of what the test pins down.
        EXPECT_EQ(w.Analytics(), Strings{"custom Game Puse3"});
        EXPECT_EQ(w.Banner(), "MiddleLeft");
        // A ready video is preferred; offline nothing shows.
        EXPECT_EQ(w.Overlays(), fill == Fill::Ready ? "video" : "");
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

// The absent key gives the opposite result to the wake test above: silent after Resume, audible
// after loading. Making the two defaults agree would break one of the tests.
TEST(GamePlayPause, ResumeReadsAudioWithAnEmptyDefaultSoAnAbsentKeyMutes) {
    struct Case {
        const char* audio;
        bool paused;
    } cases[] = {{nullptr, true}, {"On", false}, {"Off", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio ? c.audio : "absent");
        FlowWorld w;
        if (c.audio) engine::Settings::SetString(keys::Audio, c.audio);
        w.StartFile("gameplay.json");
        w.Press(Flow(w), "Pause");
        w.Press(Flow(w), "Resume");
        EXPECT_EQ(engine::AudioListener::Pause(), c.paused);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(Panels(w), Strings{});
        // Resume also undoes the ad move: the banner went to MiddleLeft on Pause and has to be
        // back at the top.
        EXPECT_EQ(w.Banner(), "Top");
    }
}

// --- Completion --------------------------------------------------------------------------------------

TEST(GamePlayComplete, UnlocksTheFollowingLevelReportsItsAchievementAndSendsTheEvents) {
    // Levels count from 0 but the unlock keys are two ahead: finishing level 0 writes "2Unlocked"
    // and finishing level 9 writes "11Unlocked". Levels 0 to 6 each have an achievement, the later
    // ones have none, and level 10 sends a second event.
    struct Case {
        int level;
        const char* unlocked;
        Strings achievements;
        Strings analytics;
    } cases[] = {
        {0, "2Unlocked", {"achievement_all_weapons_unlock"}, {"level_complete 0"}},
        {1, "3Unlocked", {"achievement_five_weapons_unlock"}, {"level_complete 1"}},
        {2, "4Unlocked", {"achievement_ten_weapons_finishes"}, {"level_complete 2"}},
        {3, "5Unlocked", {"achievement_kill_fifty_enemies"}, {"level_complete 3"}},
        {4, "6Unlocked", {"achievement_fifteen_weapons_finishes"}, {"level_complete 4"}},
        {5, "7Unlocked", {"achievement_kill_fifteen_enemies"}, {"level_complete 5"}},
        {6, "8Unlocked", {"achievement_kill_five_enemies"}, {"level_complete 6"}},
        {7, "9Unlocked", {}, {"level_complete 7"}},
        {9, "11Unlocked", {}, {"level_complete 9"}},
        {10, "12Unlocked", {}, {"level_complete 10", "custom Surrvival complet10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, c.level);
        w.StartFile("gameplay.json");
        // No frame runs after this call, so the checks below see just the immediate part of
        // completion: unlock, achievement and analytics.
        w.Press(Flow(w), "GameComplete");
        EXPECT_EQ(engine::Settings::GetString(c.unlocked, ""), "Done");
        EXPECT_EQ(w.Achievements(), c.achievements);
        EXPECT_EQ(w.Analytics(), c.analytics);
        EXPECT_FALSE(w.Object("Complete").ActiveSelf()) << "the results wait 2 s";
        // Time must keep running here, because the wait for the results counts game time and would
        // never end at scale 0.
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    }
}

TEST(GamePlayComplete, SignedOutTheAchievementIsSkippedSilently) {
    FlowWorld w;
    w.StartFile("gameplay.json", Fill::Offline, false);
    w.Press(Flow(w), "GameComplete");
    EXPECT_TRUE(w.services.Games().Reports().empty());
    // No level was stored, so it reads as 0 and the unlocked key is number 2. The unlock does not
    // depend on being signed in.
    EXPECT_EQ(engine::Settings::GetString(keys::Unlocked(2), ""), "Done");
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(GamePlayComplete, TheLastKillShowsTheResultsTwoSecondsLaterAndStopsTime) {
    for (Fill fill : {Fill::Ready, Fill::Offline}) {
        SCOPED_TRACE(fill == Fill::Ready ? "ads ready" : "offline");
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, 1);
        w.StartFile("gameplay.json", fill);
        Kill(w, 3); // the tally's completion is bound to GameComplete
        // The two runs bracket the delay: nothing at 1.9 s, the results at 2.1 s.
        w.Run(1.9);
        EXPECT_EQ(Panels(w), Strings{});
        EXPECT_EQ(w.Banner(), "Top");
        w.Run(0.2);
        EXPECT_EQ(Panels(w), Strings{"Complete"});
        EXPECT_TRUE(w.Object("Stats").ActiveSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        // 500 is the bonus for level 1, and 75 is three kills at 25 each.
        EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), 500 + 75);
        EXPECT_EQ(w.Banner(), "MiddleLeft");
        EXPECT_EQ(w.Overlays(), fill == Fill::Ready ? "video" : "");
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(GamePlayComplete, APauseWithinTheTwoSecondsHoldsTheResultsBackUntilResume) {
    FlowWorld w;
    w.StartFile("gameplay.json");
    w.Press(Flow(w), "GameComplete");
    w.Run(1);
    w.Press(Flow(w), "Pause");
    // 100 frames of 0.05 s make 5 s of real time, far more than the 1 s still to wait. A delay
    // that ignored the time scale would bring up the results over the pause panel.
    w.engine.StepFrames(100, kFrame);
    EXPECT_EQ(Panels(w), Strings{"Pause"});
    w.Press(Flow(w), "Resume");
    // The wait resumes where it stopped: 1 s before the pause and 0.9 s now make 1.9 s, and the
    // next 0.2 s passes the 2 s mark.
    w.Run(0.9);
    EXPECT_EQ(Panels(w), Strings{});
    w.Run(0.2);
    EXPECT_EQ(Panels(w), Strings{"Complete"});
}

TEST(GamePlayComplete, ASecondCompletionRepeatsEveryStepAndPaysTwice) {
    FlowWorld w;
    engine::Settings::SetInt(keys::LevelSelected, 2);
    w.StartFile("gameplay.json");
    w.Press(Flow(w), "GameComplete");
    w.Run(0.5);
    w.Press(Flow(w), "GameComplete");
    // This is 2.1 s after the first call but 1.6 s after the second. The first results stop time
    // at about 2 s, which freezes the second wait with roughly half a second to go.
    w.Run(1.6);
    EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), 300) << "the first results only";
    engine::Time::SetTimeScale(1); // the first results stopped time; let the second run
    w.Run(0.5);
    // There were no kills, so each payment is the level's bonus of 300 alone, and nothing prevents
    // the second one.
    EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), 600);
    EXPECT_EQ(w.Achievements(),
              (Strings{"achievement_ten_weapons_finishes", "achievement_ten_weapons_finishes"}));
    EXPECT_EQ(w.Analytics(), (Strings{"level_complete 2", "level_complete 2"}));
}

TEST(GamePlayComplete, DyingWithinTheTwoSecondsShowsFailedThenCompleteAndPaysBoth) {
    FlowWorld w;
    w.StartFile("gameplay.json");
    Kill(w, 3);
    w.Run(1);
    // Failure neither cancels the pending results nor stops time, so 1.1 s later they arrive and
    // replace the Failed panel.
    w.Press(Flow(w), "GameFailed");
    EXPECT_EQ(Panels(w), Strings{"Failed"});
    w.Run(1.1);
    EXPECT_EQ(Panels(w), Strings{"Complete"});
    // The survival test reads 0, the bonus lookup 1 (LevelBonus[1] = 500), twice.
    EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), 2 * (500 + 75));
    // Each results panel adds the tally's three kills to the stored total, so 3 becomes 6.
    EXPECT_EQ(engine::Settings::GetInt(keys::TotalEnemiesKilled, 0), 6);
    // The completion event comes first because it is sent on the third kill, not when its panel
    // appears.
    EXPECT_EQ(w.Analytics(), (Strings{"level_complete 0", "level_fail 0"}));
}

// --- Failure -----------------------------------------------------------------------------------------

TEST(GamePlayFailed, ShowsTheFailedPanelMutesAndLeavesTheWorldRunning) {
    for (Fill fill : {Fill::Ready, Fill::Offline}) {
        SCOPED_TRACE(fill == Fill::Ready ? "ads ready" : "offline");
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, 4);
        // With the setting "On" the scene starts audible, so the mute checked below can come only
        // from the failure.
        engine::Settings::SetString(keys::Audio, "On");
        w.StartFile("gameplay.json", fill);
        Kill(w, 1);
        w.Press(Flow(w), "GameFailed");
        EXPECT_EQ(Panels(w), Strings{"Failed"});
        EXPECT_TRUE(engine::AudioListener::Pause());
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        // 450 is the bonus for level 4, paid on failure too, and 25 is for the single kill.
        EXPECT_EQ(engine::Settings::GetInt(keys::Coins, 0), 450 + 25);
        EXPECT_EQ(w.Analytics(), Strings{"level_fail 4"});
        // Failure shows an interstitial when ads are ready, whereas pausing and completing show a
        // video.
        EXPECT_EQ(w.Overlays(), fill == Fill::Ready ? "interstitial" : "");
        EXPECT_EQ(w.Banner(), "MiddleLeft");
        // Completing level 4 would write "6Unlocked", so the missing key shows that failing
        // unlocks nothing.
        EXPECT_FALSE(engine::Settings::HasKey(keys::Unlocked(6)));

        const double before = engine::Time::GameTime();
        w.Run(1);
        // The bound sits just under 1 s because twenty steps of 0.05 s may not add up to exactly
        // one.
        EXPECT_GE(engine::Time::GameTime() - before, 0.99) << "game time goes on behind the panel";
        EXPECT_TRUE(engine::AudioListener::Pause());
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

// --- Leaving the scene -------------------------------------------------------------------------------

TEST(GamePlayNext, StoresTheFollowingLevelSetsTheCarriedFlagAndLoadsTheMenu) {
    // The next level is the stored one plus one, with no upper limit: 10 gives 11. An absent key
    // reads as 0 and so gives 1.
    struct Case {
        int level; ///< -1: never stored
        int next;
    } cases[] = {{3, 4}, {9, 10} /* no bound: the survival mode */, {10, 11}, {-1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        FlowWorld w;
        if (c.level >= 0) engine::Settings::SetInt(keys::LevelSelected, c.level);
        w.StartFile("gameplay.json");
        w.Press(Flow(w), "GameComplete");
        // The results have stopped time by now, so Next and the scene load are tested at time
        // scale 0, as a player would meet them.
        w.Run(2.1);
        ASSERT_EQ(Panels(w), Strings{"Complete"});
        // The flag object was made in the menu scene that Start loads first and is still here in
        // the gameplay scene, not yet set.
        EXPECT_FALSE(LoadLevelSelection::Find()->loadLevel);

        w.Press(Flow(w), "Next");
        // The level is stored at once, while the load waits for the frame below. The default of -1
        // keeps a missing key from passing as a level.
        EXPECT_EQ(engine::Settings::GetInt(keys::LevelSelected, -1), c.next);
        w.engine.StepFrames(1, kFrame);
        EXPECT_EQ(w.engine.ActiveScene()->Name(), "Menu");
        // The one flag object survived both loads: the menu's own copy removed itself.
        const auto all = w.engine.FindObjectsOfType<LoadLevelSelection>(true);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_TRUE(all[0]->loadLevel);
        EXPECT_EQ(LoadLevelSelection::Find().Get(), all[0]);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(GamePlayNext, TheFlagStaysSetForEveryLaterMenu) {
    FlowWorld w;
    w.StartFile("gameplay.json");
    w.Press(Flow(w), "Next");
    w.engine.StepFrames(1, kFrame);
    // A further round trip through both scenes shows that neither load clears the flag or leaves a
    // second object behind.
    ASSERT_TRUE(w.engine.LoadSceneNow(1));
    ASSERT_TRUE(w.engine.LoadSceneNow(0));
    ASSERT_TRUE(LoadLevelSelection::Find());
    EXPECT_TRUE(LoadLevelSelection::Find()->loadLevel);
    EXPECT_EQ(w.engine.FindObjectsOfType<LoadLevelSelection>(true).size(), 1u);
}

TEST(GamePlayLeave, LoadSceneHidesTheNoticeAndLoadScene1AsksForTheGunPanel) {
    struct Case {
        const char* op;
        bool gunPanelAsked;
    } cases[] = {{"LoadScene", false}, {"LoadScene1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        FlowWorld w;
        engine::Settings::SetInt(keys::LevelSelected, 6);
        w.StartFile("gameplay.json");
        ASSERT_EQ(Panels(w), Strings{"Notice"});
        // The argument is the scene index, and 0 is the menu. Level 6 with no gun chosen makes the
        // notice show beforehand.
        w.Press(Flow(w), c.op, engine::Value(0));
        // The request is written during the call, before the load, so it is already stored when
        // the menu comes up.
        EXPECT_EQ(engine::Settings::GetInt(keys::gunpanal, 0), c.gunPanelAsked ? 1 : 0);
        EXPECT_EQ(w.engine.ActiveScene()->Name(), "Gameplay") << "the load happens at the end of the frame";
        w.engine.StepFrames(1, kFrame);
        EXPECT_EQ(w.engine.ActiveScene()->Name(), "Menu");
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(GamePlayPanels, EnablePanelShowsExactlyOneAndAnIndexPastTheListIsOneErrorLine) {
    FlowWorld w;
    engine::Settings::SetInt(keys::LevelSelected, 6);
    w.StartFile("gameplay.json");
    w.Press(Flow(w), "Noticepanalcross");
    EXPECT_EQ(Panels(w), Strings{});
    w.Press(Flow(w), "EnablePanel", engine::Value(2));
    // Panel 2 is asked for first so that showing panel 1 also has to hide it again.
    w.Press(Flow(w), "EnablePanel", engine::Value(1));
    EXPECT_EQ(Panels(w), Strings{"Complete"});
    // The scene has four panels, so 4 is the first index past the end. Press contains the error,
    // which lets the test go on and count the line.
    w.Press(Flow(w), "EnablePanel", engine::Value(4));
    EXPECT_EQ(Panels(w), Strings{}) << "every panel was hidden before the failing step";
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("EnablePanel"));
}

// --- The placement bar and the kit's hooks -----------------------------------------------------------

TEST(GamePlayPlacement, FillsTheBarOrTheGivenImageToOneOverFiveSecondsOfGameTime) {
    FlowWorld w;
    w.StartFile("gameplay.json");
    auto& bar = w.Get<engine::Image>("Placement");
    auto& other = w.engine.CreateObject("Other").AddComponent<engine::Image>();
    bar.SetFillAmount(0);
    other.SetFillAmount(0);
    // Without an argument the flow fills its own bar; with an object id it fills that object's
    // image instead. The two fills run side by side.
    w.Press(Flow(w), "InitPlacement");
    w.Press(Flow(w), "InitPlacement", engine::Value(other.Id()));
    w.Run(2.5);
    // Halfway through the five seconds just a range is checked, above one half and below full.
    // Both fills began in the same frame, so the images must agree.
    EXPECT_GT(bar.FillAmount(), 0.5f);
    EXPECT_LT(bar.FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(other.FillAmount(), bar.FillAmount());
    engine::Time::SetTimeScale(0);
    // 50 frames are 2.5 s of real time, enough to finish the fill if it ignored the time scale.
    w.engine.StepFrames(50, kFrame);
    const float held = bar.FillAmount();
    engine::Time::SetTimeScale(1);
    EXPECT_LT(held, 1.0f);
    // Together with the first run this makes 5.1 s of game time, just past the end of the fill.
    w.Run(2.6);
    EXPECT_EQ(bar.FillAmount(), 1.0f);
    EXPECT_EQ(other.FillAmount(), 1.0f);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(GamePlayHooks, TheDeathSoundPlaysOneClipChosenUniformlyAndReplaysWithTheSameSeed) {
    auto plays = [](std::uint64_t seed) {
        FlowWorld w;
        w.StartFile("gameplay.json");
        // Seeding comes after the scene load and right before the plays, so random draws made
        // while loading cannot shift the sequence.
        engine::Random::InitState(seed);
        std::vector<engine::Ref<engine::AudioClip>> clips;
        for (const char* name : {"Die0", "Die1", "Die2"})
            clips.emplace_back(w.assets.Find<engine::AudioClip>(name));
        auto& flow = *GamePlayManager::Instance();
        // Had the empty list played anything, the size check below would find more than 300
        // records.
        flow.PlayDieSound({}); // an NPC without death clips plays nothing
        for (int i = 0; i < 300; ++i)
            flow.PlayDieSound(clips);
        Strings out;
        int counts[3] = {};
        for (const auto& r : engine::AudioLog::Records()) {
            EXPECT_EQ(r.objectName, "DieSound");
            EXPECT_EQ(r.kind, engine::AudioPlayKind::OneShot);
            out.push_back(r.clip);
            // The last character of the clip name is its index: "Die2" gives '2' - '0' = 2. The
            // clip names must therefore keep ending in 0, 1 or 2.
            ++counts[r.clip.back() - '0'];
        }
        // 300 plays over three clips average 100 each with a standard deviation of about 8, so 70
        // leaves wide room, and the fixed seed makes the outcome repeatable.
        for (int n : counts)
            EXPECT_GT(n, 70) << "roughly a third each";
        return out;
    };
    const Strings first = plays(7);
    ASSERT_EQ(first.size(), 300u);
    // The second run builds a new FlowWorld, whose constructor clears the static audio log, so its
    // list holds its own plays and no earlier ones.
    EXPECT_EQ(plays(7), first);
}

TEST(GamePlayHooks, TheHeadShotCounterGrowsByOnePerCall) {
    FlowWorld w;
    w.StartFile("gameplay.json");
    auto& stats = *StatsManager::Instance();
    EXPECT_EQ(stats.TotalHeadShots, 0);
    for (int i = 0; i < 3; ++i)
        w.Press(stats, "AddHeadShot");
    EXPECT_EQ(stats.TotalHeadShots, 3);
}

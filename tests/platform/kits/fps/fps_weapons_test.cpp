// The first-person kit's weapons in a fight built from data: the weapon set starts on the stored gun (read
// through the game's hook) with its silencer sound and switches by the right rule; weapons keep their rate,
// magazine and reload; bullet time gives back only its own time scale and never lifts a stopped clock.
//
// Contents: the weapon set and its sounds · weapons · bullet time
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kits/fps/hooks.h"
#include "tests/platform/kits/fps/fps_world.h"

using namespace kits::fps;
using engine::Vector3;
using fps_test::FpsWorld;
using fps_test::HarmlessEnemies;

namespace {

// The log is cleared when an FpsWorld is constructed, so the count covers only the current case's
// world.
int Plays(const std::string& clip) {
    return engine::AudioLog::Count(clip);
}

} // namespace

// --- The weapon set and its sounds -------------------------------------------------------------------

TEST(FpsWeaponSet, StartsOnTheStoredGun) {
    struct Case {
        // Gun 0 is a real choice, so "nothing stored" needs a negative mark; the write below is
        // skipped for it.
        int stored; ///< -1: nothing stored
        int expected;
        const char* why;
    } cases[] = {
        {-1, 4, "nothing stored: gun 4"}, {2, 2, "the stored gun"}, {0, 0, "gun 0 is a stored gun too"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FpsWorld w;
        // Written after the world exists, because the world owns the scoped settings, and before
        // LoadFight, whose first frame already makes the first weapon selection.
        if (c.stored >= 0) engine::Settings::SetInt("CurrentSelectedGun", c.stored);
        w.LoadFight();
        w.Frames(10);
        EXPECT_EQ(w.Weapons().currentWeapon, c.expected);
        EXPECT_FALSE(w.Weapons().switching);
        EXPECT_EQ(w.player->HeldWeapon(), w.Weapons().weaponOrder[c.expected].Get());
        // The weapon in hand must be the one active object among guns 0 to 5; a second active gun
        // would fail here even with the right number selected.
        for (int gun = 0; gun < 6; ++gun)
            EXPECT_EQ(w.Weapons().weaponOrder[gun]->gameObject.ActiveSelf(), gun == c.expected)
                << "gun " << gun;
    }
}

// The kit reads no stored key of its own: without the game's hook it starts on its default gun.
TEST(FpsWeaponSet, WithoutTheGamesHookTheStoredKeysAreNotRead) {
    FpsWorld w;
    // The FpsWorld constructor installs its own hook, so it has to be removed after construction
    // and before LoadFight. The destructor sets null as well, so nothing needs restoring.
    kits::fps::FpsHooks::SetStoredGuns(nullptr);
    // Either key would show if it were read: this one would start the set on gun 2, and the next
    // would silence gun 4.
    engine::Settings::SetInt("CurrentSelectedGun", 2);
    engine::Settings::SetInt("4HasSilencer", 1);
    w.LoadFight();
    w.Frames(10);
    EXPECT_EQ(w.Weapons().currentWeapon, 4);
    ASSERT_NE(w.player->HeldWeapon(), nullptr);
    EXPECT_FALSE(w.player->HeldWeapon()->silenced);
}

TEST(FpsWeaponSet, TheSilencedSoundFollowsTheStoredKey) {
    struct Case {
        int stored; ///< -1: nothing stored
        std::vector<std::string> keys;
        bool silenced;
        const char* why;
    } cases[] = {
        {-1, {}, false, "no silencer anywhere"},
        {-1, {"4HasSilencer"}, true, "the set's first gun 4 has one"},
        {-1, {"0HasSilencer"}, false, "the weapon in hand follows its own number, not the default 0"},
        {3, {"3HasSilencer"}, true, "the stored gun has one"},
        {3, {"2HasSilencer", "4HasSilencer"}, false, "only other guns have one"},
    };
    // The third and fifth rows tell the rules apart: with gun 4 in hand a key for gun 0 must not
    // count, and with gun 3 in hand neither must the keys for guns 2 and 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FpsWorld w;
        if (c.stored >= 0) engine::Settings::SetInt("CurrentSelectedGun", c.stored);
        // The test hook asks only whether the key exists, so the value 1 carries no meaning.
        for (const auto& key : c.keys)
            engine::Settings::SetInt(key, 1);
        w.LoadFight();
        w.Frames(10);
        WeaponBehavior* gun = w.player->HeldWeapon();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->silenced, c.silenced);
        const int gunNumber = w.Weapons().currentWeapon;
        // Press runs a frame of its own and clears the flag; the held frame follows 1/60 s later.
        // Together they must give exactly one sound, whichever of the two inputs the gun fires on.
        w.Press(&kits::fps::PlayerInput::firePress);
        w.input.fireHold = true;
        w.Frames(1);
        w.input.fireHold = false;
        const std::string n = std::to_string(gunNumber);
        // Both clips are counted, so playing the right sound together with the wrong one also
        // fails.
        EXPECT_EQ(Plays("Silenced" + n), c.silenced ? 1 : 0);
        EXPECT_EQ(Plays("Shot" + n), c.silenced ? 0 : 1);
    }
}

// The stored selection stays 2 while the player switches, and only guns 2 and 5 have a silencer
// key. Gun 3 therefore separates the rules: its own key gives false, while the selected gun's key
// would give true.
TEST(FpsWeaponSet, SwitchingChoosesBySwitchedGunAndStartingBySelectedGun) {
    FpsWorld w;
    engine::Settings::SetInt("CurrentSelectedGun", 2);
    engine::Settings::SetInt("2HasSilencer", 1);
    engine::Settings::SetInt("5HasSilencer", 1);
    w.LoadFight();
    w.Frames(10);
    EXPECT_TRUE(w.player->HeldWeapon()->silenced);

    struct Step {
        // A pointer to member lets each row name the input flag it presses. The rows build on one
        // another: next from gun 5 wraps round to 0, and previous from 0 wraps back to 5.
        bool PlayerInput::*press;
        int expected;
        bool silenced;
    } steps[] = {{&PlayerInput::selectWeap3Press, 3, false},
                 {&PlayerInput::selectWeap5Press, 5, true},
                 {&PlayerInput::selectNextPress, 0, false},
                 {&PlayerInput::selectPrevPress, 5, true}};
    for (const Step& s : steps) {
        w.Press(s.press);
        EXPECT_TRUE(w.Weapons().switching) << "a switch takes a few frames";
        EXPECT_EQ(w.player->HeldWeapon(), nullptr) << "nothing in hand meanwhile";
        // The switch must be complete before HeldWeapon is dereferenced below, since it is null
        // while switching; 12 frames are 0.2 s.
        w.Frames(12);
        EXPECT_EQ(w.Weapons().currentWeapon, s.expected);
        EXPECT_EQ(w.player->HeldWeapon()->silenced, s.silenced) << "gun " << s.expected;
    }

    // A weapon outside any set starts by the selected gun's key (default 0), and the selection is 2 here.
    engine::GameObject& lone = w.engine.CreateObject("Lone");
    auto& loneGun = lone.AddComponent<WeaponBehavior>();
    // The silencer state is checked only after a frame has run, so that the new component has
    // started.
    w.Frames(1);
    EXPECT_TRUE(loneGun.silenced);
    // With the key gone, the hook returns the fallback the kit passes in. The first lone gun was
    // silenced through 2HasSilencer; this one has no such key to find.
    engine::Settings::DeleteKey("CurrentSelectedGun");
    engine::GameObject& other = w.engine.CreateObject("Other");
    auto& otherGun = other.AddComponent<WeaponBehavior>();
    w.Frames(1);
    EXPECT_FALSE(otherGun.silenced) << "nothing stored: gun 0's key, which is absent";
}

TEST(FpsWeaponSet, SelectingAGunThatIsNotThereIsOneErrorLine) {
    FpsWorld w;
    w.LoadFight();
    w.Frames(10);
    w.Weapons().ChangeWeapon(9);
    w.Frames(10);
    // Counted after ten more frames, so an error repeated on every frame would fail too.
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_EQ(w.Weapons().currentWeapon, 4) << "the gun in hand stays";
    EXPECT_NE(w.player->HeldWeapon(), nullptr);
}

// --- Weapons -----------------------------------------------------------------------------------------

TEST(FpsWeapon, RateMagazineAndReload) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.Frames(10);
    WeaponBehavior* gun = w.player->HeldWeapon();
    // Ten rounds loaded and 15 in reserve make 25 shots in all, which the steps below use up.
    gun->bulletsPerClip = gun->bulletsLeft = 10;
    gun->ammo = 15;
    gun->fireRate = 0.1f;
    gun->reloadTime = 1;

    w.input.fireHold = true;
    // Half a second is 30 frames, and 0.1 s between shots is 6 frames, hence 5 shots.
    w.Seconds(0.5);
    EXPECT_EQ(gun->shotsFired, 5) << "one shot per 0.1 s held";
    w.Seconds(0.5);
    EXPECT_EQ(gun->shotsFired, 10);
    EXPECT_TRUE(gun->reloading) << "an empty magazine reloads by itself";
    w.Seconds(0.5);
    EXPECT_EQ(gun->shotsFired, 10) << "no shots while reloading";
    // By now 2.1 s have passed. The magazine ran out within the first second, so the 1 s reload is
    // over and the reserve has gone from 15 to 5.
    w.Seconds(0.6);
    EXPECT_EQ(gun->ammo, 5) << "the first reload took 10 of the 15 in reserve";
    // Three seconds leave room for the rest: about 1 s for ten rounds, 1 s for the second reload
    // and 0.5 s for the last five.
    w.Seconds(3);
    w.input.fireHold = false;
    EXPECT_EQ(gun->shotsFired, 25) << "then the last 5, and it is dry";
    EXPECT_EQ(gun->bulletsLeft, 0);
    EXPECT_EQ(gun->ammo, 0);

    // "Fire" as a message (the game's auto-fire) is held to the same rules: one shot per rate.
    gun->bulletsLeft = 10;
    // No frame runs between the three messages, so no time passes and the rate lets only the first
    // through: 25 becomes 26.
    for (int i = 0; i < 3; ++i)
        gun->gameObject.SendMessage("Fire", {}, true);
    EXPECT_EQ(gun->shotsFired, 26);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(FpsWeapon, SemiAutomaticFiresOncePerPress) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.Frames(10);
    WeaponBehavior* gun = w.player->HeldWeapon();
    gun->semiAuto = true;
    // Hold stays on through the whole test, so the second shot below can come only from the new
    // press flag and not from a release.
    w.input.fireHold = true;
    w.Press(&PlayerInput::firePress);
    w.Seconds(1);
    EXPECT_EQ(gun->shotsFired, 1);
    w.Press(&PlayerInput::firePress);
    EXPECT_EQ(gun->shotsFired, 2);
}

// --- Bullet time -------------------------------------------------------------------------------------

TEST(FpsBulletTime, RestoresTheTimeScaleOnlyIfItStillHoldsItsOwn) {
    struct Case {
        // Zero is a case of its own here, the pause, so "nothing" has to be negative.
        float setMeanwhile; ///< negative: nothing
        float after;
        const char* why;
    } cases[] = {{-1, 1, "nothing else: back to normal speed"},
                 {0, 0, "a pause in between stays paused"},
                 {0.5f, 0.5f, "another slow motion keeps its scale"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FpsWorld w;
        w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
        w.player->ActivateBulletTime(1);
        // No frame has run since the call: the time scale and the event must both take effect at
        // once.
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), w.player->bulletTimeScale);
        EXPECT_EQ(w.log->Count("slow motion"), 1) << "the slow-motion kill hook";
        w.Frames(10);
        if (c.setMeanwhile >= 0) engine::Time::SetTimeScale(c.setMeanwhile);
        // Seconds counts frames, not game time. StepGameSeconds would loop forever in the paused
        // case, because game time stands still at scale 0.
        w.Seconds(6);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.after);
    }
}

TEST(FpsBulletTime, TheButtonSlowsTimeWithoutCountingAKill) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.Press(&PlayerInput::bulletTimePress);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), w.player->bulletTimeScale);
    // The button slows time without raising the event, unlike the direct ActivateBulletTime call,
    // which records it.
    EXPECT_EQ(w.log->Count("slow motion"), 0);
    // A second bullet time replaces the first: normal speed returns after the later one.
    w.StepGameSeconds(2);
    w.player->ActivateBulletTime(2);
    // The second bullet time has its own 2 game seconds: after 1.5 it still runs, and after 2.5 it
    // is over, whatever was left of the first.
    w.StepGameSeconds(1.5);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), w.player->bulletTimeScale);
    w.StepGameSeconds(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

TEST(FpsBulletTime, SlowMotionDeathsByChance) {
    struct Case {
        // Only 1 and 0 are used, so the outcome does not hang on the random sequence.
        float chance;
        bool isPlayer;
        int effects;
        const char* why;
    } cases[] = {{1, true, 1, "always on a player kill"},
                 {0, true, 0, "never with chance 0"},
                 {1, false, 0, "not when an NPC or a blast kills"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FpsWorld w;
        w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
        auto* npc = w.Find<CharacterDamage>("Enemy1");
        npc->sloMoDeathChance = c.chance;
        // The fifth argument says whether the player made the kill. The results are read right
        // after the call, with no frame in between.
        npc->ApplyDamage(500, {}, {0, 1, 0}, nullptr, c.isPlayer, false, nullptr, 0);
        EXPECT_EQ(w.log->Count("slow motion"), c.effects);
        EXPECT_EQ(w.player->BulletTimeRunning(), c.effects > 0);
    }
}

// A time scale of 0 is the game's (pause, mission complete): nothing the player does may lift it, and the
// gun stays quiet. After the game gives the time back, bullet time works as before.
TEST(FpsBulletTime, APausedGameStaysPausedUntilItResumes) {
    struct Case {
        const char* why;
        // Lambdas without captures convert to this plain pointer; each gets the world built for
        // its own case.
        void (*act)(FpsWorld&);
    } cases[] = {
        {"the bullet-time button", [](FpsWorld& w) { w.Press(&PlayerInput::bulletTimePress); }},
        {"a slow-motion kill", [](FpsWorld& w) { w.player->ActivateBulletTime(2); }},
        {"an NPC dying in slow motion",
         [](FpsWorld& w) {
             auto* npc = w.Find<CharacterDamage>("Enemy1");
             // Chance 1 would start slow motion for certain on a running clock, so only the
             // stopped clock can hold it back.
             npc->sloMoDeathChance = 1;
             npc->ApplyDamage(500, {}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
         }},
        {"holding fire", [](FpsWorld& w) { w.input.fireHold = true; }},
        {"a shot from elsewhere", [](FpsWorld& w) { w.player->HeldWeapon()->Fire(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FpsWorld w;
        w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
        w.Frames(10);
        WeaponBehavior* gun = w.player->HeldWeapon();
        ASSERT_NE(gun, nullptr);
        // The shot count is taken before the clock stops, so the comparison below covers the
        // action and all 30 frames after it.
        const int shots = gun->shotsFired;
        engine::Time::SetTimeScale(0);
        c.act(w);
        w.Frames(30);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
        // Bullet time must not be left running behind the pause either, where it could act once
        // time resumes.
        EXPECT_FALSE(w.player->BulletTimeRunning());
        EXPECT_EQ(w.log->Count("slow motion"), 0);
        EXPECT_EQ(gun->shotsFired, shots);
        w.input.fireHold = false;

        engine::Time::SetTimeScale(1);
        w.Press(&PlayerInput::bulletTimePress);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), w.player->bulletTimeScale);
        // The extra half second of game time steps past the end of the bullet time, so the scale
        // is read after it has been given back.
        w.StepGameSeconds(w.player->bulletTimeDuration + 0.5);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

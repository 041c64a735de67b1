// The mission's side: Gameplay_TextureApply paints the stored skin of the stored gun and sends "Gun";
// GamePlayGunSelection sets its panel up (icon, tutorials), lets the grid take clicks only for guns the
// browser sold, switches the kit's weapon set at once and refreshes the crosshair; and what the store
// sold (a skin, the silencer) is what the mission shows and fires.
#include <string>
#include <vector>

#include "game/flow/keys.h"
#include "game/shop/gun_selection.h"
#include "platform/kits/fps/weapons.h"
#include "tests/game/shop/shop_world.h"

using namespace shop_test;
using engine::Settings;

namespace {

GamePlayGunSelection& Selection(ShopWorld& w) {
    return w.Get<GamePlayGunSelection>("Selection");
}
// The tests run a few frames before they read currentWeapon here, while the stored key and the
// icon are read right after the click.
kits::fps::PlayerWeapons& Weapons(ShopWorld& w) {
    return w.Get<kits::fps::PlayerWeapons>("Player/Weapons");
}

/// The analytics parameters of the last "Gun" event: "GunIndex=3 Rifle3 Texture =2 GunName=Rifle3".
std::string GunEvent(ShopWorld& w) {
    std::string out;
    // The loop does not stop at the first match. Each later "Gun" event clears the text and
    // replaces it, so the last one wins, and the result is empty if none was sent.
    for (const auto& e : w.services.Analytics().Events()) {
        if (e.name != "Gun") continue;
        out.clear();
        for (const auto& p : e.params) {
            out += (out.empty() ? "" : " ") + p.key + "=";
            // A value is taken as an integer first and as a string otherwise. A parameter of a
            // third kind would make std::get throw and so fail the test.
            if (const auto* i = std::get_if<std::int64_t>(&p.value)) out += std::to_string(*i);
            else out += std::get<std::string>(p.value);
        }
    }
    return out;
}

TEST(MissionSkin, TheStoredSkinOfTheStoredGunIsPaintedAndReported) {
    struct Case {
        const char* why;
        int gun;  ///< -1: nothing stored
        int skin; ///< -1: nothing stored
        const char* material;
        std::string texture;
        std::string event;
    };
    // Skin 0 is Camo and skin 2 is Digital, while "Plain" is a material that was not painted. A
    // gun with no stored skin is therefore still painted, with Camo, and M5, which no case
    // carries, has to stay Plain.
    const std::vector<Case> cases = {
        {"nothing stored: gun 0, skin 0", -1, -1, "M0", "Camo", "GunIndex=0 Rifle0 Texture =0 GunName=Rifle0"},
        {"gun 3 in its third skin", 3, 2, "M3", "Digital", "GunIndex=3 Rifle3 Texture =2 GunName=Rifle3"},
        {"a gun without a chosen skin", 7, -1, "M7", "Camo", "GunIndex=7 Rifle7 Texture =0 GunName=Rifle7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ShopWorld w;
        if (c.gun >= 0) Settings::SetInt(keys::CurrentSelectedGun, c.gun);
        // The key is built from the gun index, so a case that names a skin must also name a gun.
        if (c.skin >= 0) Settings::SetInt(keys::CurrentTexture(c.gun), c.skin);
        w.Open(kMission);
        EXPECT_EQ(w.MaterialTexture(c.material), c.texture);
        EXPECT_EQ(w.MaterialTexture("M5"), "Plain") << "only the carried gun";
        EXPECT_EQ(GunEvent(w), c.event);
        // Comparing the whole list shows that opening the mission sends the event once and sends
        // nothing else.
        EXPECT_EQ(w.Analytics(), (Strings{"custom Gun"}));
    }
    // A gun switch in the mission does not repaint.
    ShopWorld w;
    // Gun 2 has skin 1 stored but is not the carried gun when the scene opens, since nothing
    // stored means gun 0. If SaveNewGun painted, M2 would change from Plain.
    Settings::SetInt(keys::CurrentTexture(2), 1);
    w.Open(kMission);
    Selection(w).SaveNewGun(2);
    EXPECT_EQ(w.MaterialTexture("M2"), "Plain");
}

TEST(MissionGunPanel, SetUpShowsTheIconAndTheTutorialsUntilTheyAreMarkedSeen) {
    struct Case {
        const char* why;
        int level;
        bool selectionSeen;
        bool tankSeen;
        bool tutorial;
        bool tankTutorial;
    };
    // The first tutorial depends only on its own key, at level 0 as well as 3. The tank tutorial
    // also needs level index 3: the last case has not seen it, yet shows nothing on level 4.
    const std::vector<Case> cases = {
        {"first mission", 0, false, false, true, false},
        {"level index 3 shows the tank tutorial too", 3, false, false, true, true},
        {"both seen", 3, true, true, false, false},
        {"tank tutorial only on level index 3", 4, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ShopWorld w;
        Settings::SetInt(keys::LevelSelected, c.level);
        Settings::SetInt(keys::CurrentSelectedGun, 6);
        if (c.selectionSeen) Settings::SetString(keys::SelectionUsed, "Done");
        if (c.tankSeen) Settings::SetString(keys::TankTutorial, "Done");
        w.Open(kMission);
        // Sets the panel up, so it has to run before the tutorials, icons and CurrentGun are read.
        Selection(w).Test();
        EXPECT_EQ(w.Active("Canvas/Tutorial"), c.tutorial);
        EXPECT_EQ(w.Active("Canvas/TankTutorial"), c.tankTutorial);
        EXPECT_EQ(w.Get<engine::Image>("Canvas/Icon").sprite->Name(), "GunIcon6");
        // The last of the ten grid cells has its own picture, whichever gun is carried.
        EXPECT_EQ(w.Get<engine::Image>("Canvas/Grid/9").sprite->Name(), "GunIcon9");
        EXPECT_EQ(Selection(w).CurrentGun, 6);
    }
    ShopWorld w;
    w.Open(kMission);
    // These two calls write the same "Done" values that the cases above store by hand, which ties
    // the seeded state to what the panel really saves.
    Selection(w).TutorialShown();
    Selection(w).TankTutorialShown();
    EXPECT_EQ(Settings::GetString(keys::SelectionUsed, ""), "Done");
    EXPECT_EQ(Settings::GetString(keys::TankTutorial, ""), "Done");
}

TEST(MissionGunPanel, TheGridTakesClicksOnlyForGunsTheBrowserSoldAndSwitchesAtOnce) {
    ShopWorld w;
    // The browser's record and the store's differ in key and also in spelling, "UnLocked" against
    // "Unlocked".
    Settings::SetString(keys::WeaponIsUnlock(4), "UnLocked");
    Settings::SetString(keys::WeaponIsUnlock(2), "UnLocked");
    Settings::SetString(keys::Gun(5), "Unlocked"); // owned in the store only: no use here
    w.Open(kMission);
    Selection(w).Test();
    // One sign for each gun in index order, so the pluses at positions 2 and 4 of the expected
    // text are the two guns sold by the browser.
    std::string clickable;
    for (int g = 0; g < 10; ++g)
        clickable += w.Get<engine::Button>("Canvas/Grid/" + std::to_string(g)).interactable ? "+" : "-";
    EXPECT_EQ(clickable, "--+-+-----");
    w.Frames(3);
    EXPECT_EQ(Weapons(w).currentWeapon, 4) << "nothing stored: the kit's own default";

    // The refused click comes first, so the single crosshair refresh counted below also shows that
    // it asked for none.
    EXPECT_FALSE(w.Click("Canvas/Grid/5"));
    ASSERT_TRUE(w.Click("Canvas/Grid/2"));
    EXPECT_EQ(Settings::GetInt(keys::CurrentSelectedGun, -1), 2);
    EXPECT_EQ(w.Get<engine::Image>("Canvas/Icon").sprite->Name(), "GunIcon2");
    EXPECT_EQ(w.Get<CrosshairProbe>("Crosshair").refreshes, 1);
    w.Frames(3);
    EXPECT_EQ(Weapons(w).currentWeapon, 2);
    EXPECT_TRUE(w.Obj("Player/Weapons/Gun2").ActiveSelf());
    EXPECT_FALSE(w.Obj("Player/Weapons/Gun4").ActiveSelf());
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(MissionGunPanel, TheArrowsStepThroughEveryGunAndWrap) {
    struct Case {
        int from; ///< -1: nothing stored
        bool next;
        int to;
    };
    // The steps wrap over ten guns: 9 goes on to 0 and 0 goes back to 9. With nothing stored the
    // panel counts from gun 0, giving 1 or 9, although the kit by itself would hold gun 4.
    const std::vector<Case> cases = {
        {-1, true, 1}, {8, true, 9}, {9, true, 0}, {0, false, 9}, {-1, false, 9}, {5, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " back"));
        ShopWorld w;
        if (c.from >= 0) Settings::SetInt(keys::CurrentSelectedGun, c.from);
        w.Open(kMission);
        ASSERT_TRUE(w.Click(c.next ? "Canvas/Next" : "Canvas/Back")) << "arrows ignore ownership";
        EXPECT_EQ(Settings::GetInt(keys::CurrentSelectedGun, -1), c.to);
        EXPECT_EQ(Selection(w).CurrentGun, c.to);
        // The kit needs frames to carry out the switch. No gun was marked as owned, so this also
        // shows that the kit follows the arrows to unowned guns.
        w.Frames(3);
        EXPECT_EQ(Weapons(w).currentWeapon, c.to);
    }
}

TEST(MissionGunPanel, AMissingCrosshairOrWeaponSetEndsTheChoiceAfterItIsStored) {
    ShopWorld w;
    w.Open(kMission);
    Selection(w).CrossHair = {};
    // Contain turns the failure inside the callback into one logged error, so the test can go on
    // and look at what was already stored. From nothing stored, Next writes 1 before it needs the
    // crosshair.
    engine::Engine::Contain(&Selection(w), "Next", [&] { Selection(w).Next(); });
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_EQ(Settings::GetInt(keys::CurrentSelectedGun, -1), 1) << "the steps before stay done";
}

TEST(StoreToMission, TheSkinAndSilencerBoughtInTheStoreAreWhatTheMissionShowsAndFires) {
    ShopWorld w;
    // Pays for both purchases and leaves a remainder to check: 1000 - 400 - 300 = 300. Equipping
    // costs nothing.
    Settings::SetInt(keys::Coins, 1000);
    w.Open(kStore);
    StoreManager& store = w.Get<StoreManager>("Store");
    ASSERT_TRUE(w.Click("Canvas/Skin2"));    // Digital, 400
    ASSERT_TRUE(w.Click("Canvas/Silencer")); // 300
    ASSERT_TRUE(w.Click("Canvas/Equip"));    // gun 4
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 300);
    (void)store;

    // The same world is kept, so the settings written by the store carry over. They alone link the
    // two scenes: the equipped gun 4, its chosen skin and its silencer.
    w.Open(kMission);
    EXPECT_EQ(w.MaterialTexture("M4"), "Digital");
    w.Frames(3);
    kits::fps::WeaponBehavior& gun = w.Get<kits::fps::WeaponBehavior>("Player/Weapons/Gun4");
    ASSERT_EQ(Weapons(w).currentWeapon, 4);
    EXPECT_TRUE(gun.silenced);
    // Emptied just before the shot, so that the counts below belong to this one Fire.
    engine::AudioLog::Clear();
    gun.Fire();
    EXPECT_EQ(engine::AudioLog::Count("Silenced"), 1);
    EXPECT_EQ(engine::AudioLog::Count("Shot"), 0);

    // Switching to a gun without a silencer uses its normal sound.
    Selection(w).SaveNewGun(3);
    w.Frames(3);
    kits::fps::WeaponBehavior& other = w.Get<kits::fps::WeaponBehavior>("Player/Weapons/Gun3");
    // The silencer is stored for each gun separately, and only gun 4 has one.
    EXPECT_FALSE(other.silenced);
}

} // namespace

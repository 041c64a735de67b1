// StoreManager: the wake (guns 4 and 8 owned, the SMG category on its first gun), buying guns with the
// exact-balance rule and the "GunBuy" achievements, browsing, attachments (buy, equip, sight choice,
// silencer on and off), skins (buy, select, paint on shared materials, "TextureBuy" achievements), the
// coin display, Clear, and stored values of the wrong kind.
#include <string>
#include <vector>

#include "game/flow/keys.h"
#include "tests/game/shop/shop_world.h"

using namespace shop_test;
using engine::Settings;

namespace {

// Looked up anew at each call, so a test that opens the scene twice gets the store of the scene
// now loaded.
StoreManager& Store(ShopWorld& w) {
    return w.Get<StoreManager>("Store");
}

/// The shown gun at a glance: "Viper SMG 40/35/30/70 price 0 equip".
std::string Shown(ShopWorld& w) {
    // The cast drops any fraction, so a bar at 40.0 reads "40".
    auto bar = [&](const char* id) {
        return std::to_string(static_cast<int>(w.Get<engine::Slider>(std::string("Canvas/") + id).GetValue()));
    };
    // Buy and Equip exclude each other. If both or neither are showing, the text ends in "?" and
    // matches no expectation.
    return w.TextAt("Canvas/Name") + " " + w.TextAt("Canvas/Type") + " " + bar("S0") + "/" + bar("S1") + "/" +
           bar("S2") + "/" + bar("S3") + " price " + w.TextAt("Canvas/Price") +
           (w.Active("Canvas/Equip") && !w.Active("Canvas/Buy")   ? " equip"
            : w.Active("Canvas/Buy") && !w.Active("Canvas/Equip") ? " buy"
                                                                   : " ?");
}

/// An attachment or skin button: "-" hidden, "open" owned, or "lock 300" with its price.
std::string Button(ShopWorld& w, const std::string& path) {
    // Hidden has to be tested first: the lock and price below a hidden button are inactive in the
    // hierarchy as well, and the button would read "open".
    if (!w.Active(path)) return "-";
    if (!w.Active(path + "/Lock") && !w.Active(path + "/Price")) return "open";
    return "lock " + w.TextAt(path + "/Price");
}

TEST(StoreWake, OwnsGunsFourAndEightAndOpensOnTheFirstSmg) {
    ShopWorld w;
    w.Open(kStore);
    EXPECT_EQ(Settings::GetString(keys::Gun(4), ""), "Unlocked");
    EXPECT_EQ(Settings::GetString(keys::Gun(8), ""), "Unlocked");
    EXPECT_FALSE(Settings::HasKey(keys::WeaponIsUnlock(4))) << "the browser's record is its own";
    EXPECT_FALSE(Settings::HasKey(keys::CurrentSelectedGun)) << "opening is not equipping";
    EXPECT_FALSE(Settings::HasKey(keys::GunBuy));
    EXPECT_EQ(Shown(w), "Viper SMG 40/35/30/70 price 0 equip");
    // Category 2 holds the SMGs, and its first entry, the Viper, is gun 4. Place in the list and
    // gun index are separate numbers, so the model to show is G4.
    EXPECT_TRUE(w.Active("Canvas/Tab2"));
    EXPECT_FALSE(w.Active("Canvas/Tab0"));
    EXPECT_TRUE(w.Active("Models/G4"));
    EXPECT_FALSE(w.Active("Models/G1"));
    EXPECT_FALSE(w.Active("Models/G8"));
    EXPECT_EQ(w.capture.Errors(), 0);

    // Every start writes them again, after a full reset too.
    Store(w).Clear();
    EXPECT_FALSE(Settings::HasKey(keys::Gun(4)));
    w.Open(kStore);
    EXPECT_TRUE(Settings::HasKey(keys::Gun(4)) && Settings::HasKey(keys::Gun(8)));
}

struct BuyCase {
    const char* why;
    int coins;
    bool bought;
    int coinsAfter;
};

TEST(StoreGuns, APurchaseSucceedsWhenTheBalanceMinusThePriceIsNotNegative) {
    // The limit is tried from both sides: 1000 - 1000 = 0 is accepted, 999 - 1000 = -1 is refused.
    const std::vector<BuyCase> cases = {
        {"exactly the price leaves 0", 1000, true, 0},
        {"one coin short fails and changes nothing", 999, false, 999},
        {"more than enough keeps the rest", 1500, true, 500},
        {"nothing at all", 0, false, 0},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.why);
        ShopWorld w;
        Settings::SetInt(keys::Coins, c.coins);
        w.Open(kStore);
        Store(w).NextWeapon(); // the Hornet, gun 1, 1000 coins
        EXPECT_EQ(Shown(w), "Hornet SMG 45/40/25/60 price 1000 buy");
        ASSERT_TRUE(w.Click("Canvas/Buy"));
        EXPECT_EQ(Settings::GetInt(keys::Coins, -1), c.coinsAfter);
        EXPECT_EQ(Settings::HasKey(keys::Gun(1)), c.bought);
        // The counter is first written by a successful purchase. A refused one leaves the key
        // absent, not at its default.
        EXPECT_EQ(Settings::HasKey(keys::GunBuy), c.bought);
        EXPECT_EQ(w.Active("Canvas/NotEnough"), !c.bought);
        EXPECT_EQ(Shown(w), std::string("Hornet SMG 45/40/25/60 price 1000") + (c.bought ? " equip" : " buy"));
        // No frame runs between the click and this read, so the purchase itself has to bring the
        // coin text up to date.
        EXPECT_EQ(w.TextAt("Canvas/Coins"), std::to_string(c.coinsAfter));
        EXPECT_FALSE(Settings::HasKey(keys::WeaponIsUnlock(1))) << "the mission's record stays apart";
        EXPECT_FALSE(Settings::HasKey(keys::CurrentSelectedGun)) << "buying does not equip";
    }
}

TEST(StoreGuns, EquipStoresTheShownGunIndexAndTheConfirmationNamesItsPrice) {
    ShopWorld w;
    w.Open(kStore);
    Store(w).NextWeapon();
    Store(w).GunPriceInPanelHandler();
    EXPECT_EQ(w.TextAt("Canvas/Confirm"), "Do You Want To Buy This Gun For 1000");
    // Moves to category 0, whose first gun, the Ranger, has index 8. Equip must store that 8 and
    // neither the category nor the place in the list.
    Store(w).ActivateWeaponPanel(0);
    ASSERT_TRUE(w.Click("Canvas/Equip"));
    EXPECT_EQ(Settings::GetInt(keys::CurrentSelectedGun, -1), 8);
}

TEST(StoreGuns, TheCounterReportsItsAchievementsAtThreeFiveAndTen) {
    struct Case {
        int before; ///< stored "GunBuy"; -1: absent (the default 2)
        bool signedIn;
        Strings reported;
    };
    // The milestone is judged on the count after the purchase. An absent counter stands for the
    // two guns owned from the start, so one purchase makes 3 and reports; 3 becomes 4 and reports
    // nothing, 9 becomes 10 and reports, and 10 becomes 11, past the last milestone.
    const std::vector<Case> cases = {
        {-1, true, {"achievement_five_weapons_unlock"}},
        {3, true, {}},
        {4, true, {"achievement_five_weapons_unlock"}},
        {9, true, {"achievement_all_weapons_unlock"}},
        {10, true, {}},
        {-1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("GunBuy " + std::to_string(c.before) + (c.signedIn ? " signed in" : " signed out"));
        ShopWorld w(c.signedIn);
        // With a world made as signed out this attempt does not succeed. The counter must still
        // rise in that case, but no achievement is reported.
        services::Services::Games().SignIn([](bool) {});
        if (c.before >= 0) Settings::SetInt(keys::GunBuy, c.before);
        // Well above the Hornet's price of 1000, so the purchase goes through in each case and
        // only the counter and the sign-in vary.
        Settings::SetInt(keys::Coins, 5000);
        w.Open(kStore);
        Store(w).NextWeapon();
        Store(w).BuyGun();
        EXPECT_EQ(Settings::GetInt(keys::GunBuy, 0), (c.before < 0 ? 2 : c.before) + 1);
        EXPECT_EQ(w.Achievements(), c.reported);
    }
}

TEST(StoreGuns, BrowsingStopsAtBothEndsAndSpecTextsMustBeIntegers) {
    ShopWorld w;
    w.Open(kStore);
    // The store stops at the ends of a category, unlike the browser's carousel. The SMG list has
    // two guns, so the second of the two NextWeapon calls below has nowhere to go.
    Store(w).PreviousWeapon();
    EXPECT_EQ(Shown(w), "Viper SMG 40/35/30/70 price 0 equip") << "no wrap before the first";
    Store(w).NextWeapon();
    Store(w).NextWeapon();
    EXPECT_EQ(Shown(w), "Hornet SMG 45/40/25/60 price 1000 buy") << "no wrap after the last";
    ASSERT_TRUE(w.Click("Canvas/Buy")); // refused: no coins
    // A refused purchase is an ordinary outcome and must not be logged as an error.
    EXPECT_EQ(w.capture.Errors(), 0);

    // The Lancer's "Undefined" power cannot set its bar: that refresh ends with one error line.
    Store(w).ActivateWeaponPanel(0);
    EXPECT_EQ(Shown(w), "Ranger Assault Rifles 70/60/30/50 price 0 equip");
    // The name is set before the bars, so it already reads "Lancer" when the text "Undefined"
    // fails to parse. Contain logs that failure as one error and lets the test continue.
    engine::Engine::Contain(&Store(w), "NextWeapon", [&] { Store(w).NextWeapon(); });
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("gun figure \"Undefined\" is not an integer"));
    EXPECT_EQ(w.TextAt("Canvas/Name"), "Lancer") << "the steps before stay done";

    // An empty category is a configuration fault: the tab's callback ends, the store goes on.
    w.capture.Clear();
    // The capture was emptied just before, so the one error counted belongs to this call and not
    // to the Lancer.
    engine::Engine::Contain(&Store(w), "ActivateWeaponPanel", [&] { Store(w).ActivateWeaponPanel(3); });
    EXPECT_EQ(w.capture.Errors(), 1);
}

TEST(StoreAttachments, BuyingEquipsTheSightsReplaceEachOtherAndTheSilencerComesOff) {
    ShopWorld w;
    // Covers the three attachments and no more than 50 beyond: 650 - 100 = 550, then 350 after the
    // second sight, then 50 after the silencer.
    Settings::SetInt(keys::Coins, 650);
    w.Open(kStore);
    StoreManager& store = Store(w);
    EXPECT_EQ(Button(w, "Canvas/RedDot") + " | " + Button(w, "Canvas/Holo") + " | " + Button(w, "Canvas/Silencer"),
              "lock 100 | lock 200 | lock 300");
    EXPECT_TRUE(w.Active("Models/G4/Holo")) << "no sight chosen: the models keep the scene's state";

    ASSERT_TRUE(w.Click("Canvas/RedDot"));
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 550);
    EXPECT_EQ(Settings::GetString(keys::RedDot(4), ""), "Unlocked");
    // The default is -1 because 0 is a real choice, the red dot, and an absent key must not pass
    // for it. The holo sight is 1.
    EXPECT_EQ(Settings::GetInt(keys::CurrentSight(4), -1), 0);
    EXPECT_TRUE(w.Active("Models/G4/RedDot"));
    EXPECT_FALSE(w.Active("Models/G4/Holo"));
    EXPECT_EQ(Button(w, "Canvas/RedDot"), "open");

    // Both sights share the one CurrentSight key, so choosing the holo replaces the red dot
    // without touching its ownership record.
    ASSERT_TRUE(w.Click("Canvas/Holo"));
    EXPECT_EQ(Settings::GetInt(keys::CurrentSight(4), -1), 1);
    EXPECT_FALSE(w.Active("Models/G4/RedDot"));
    EXPECT_TRUE(w.Active("Models/G4/Holo"));
    ASSERT_TRUE(w.Click("Canvas/RedDot"));
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 350) << "re-equipping an owned sight is free";
    EXPECT_EQ(Settings::GetInt(keys::CurrentSight(4), -1), 0);

    ASSERT_TRUE(w.Click("Canvas/Silencer"));
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 50);
    EXPECT_EQ(Settings::GetInt(keys::HasSilencer(4), 0), 1);
    EXPECT_TRUE(w.Active("Models/G4/Silencer"));
    EXPECT_TRUE(w.Active("Canvas/Silencer/Close"));
    // The third attachment of the first SMG is the silencer. Its flag in the loaded catalogue has
    // to change together with the stored key, both here and when it comes off.
    EXPECT_TRUE(store.SMG_2[0].Attachments[2].Equipped);
    ASSERT_TRUE(w.Click("Canvas/Silencer/Close"));
    // Taking the silencer off removes the key instead of storing 0, so being fitted and being
    // owned are two separate records.
    EXPECT_FALSE(Settings::HasKey(keys::HasSilencer(4)));
    EXPECT_FALSE(w.Active("Models/G4/Silencer"));
    EXPECT_TRUE(Settings::HasKey(keys::Silencer(4))) << "ownership is permanent";
    EXPECT_FALSE(store.SMG_2[0].Attachments[2].Equipped);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(StoreAttachments, NotEnoughCoinsStoresNothingAndOnlyOfferedKindsShow) {
    ShopWorld w;
    // One coin short of the Viper's silencer at 300 but enough for the Hornet's at 150, so the
    // same balance shows a refusal and then a purchase.
    Settings::SetInt(keys::Coins, 299);
    w.Open(kStore);
    ASSERT_TRUE(w.Click("Canvas/Silencer"));
    EXPECT_TRUE(w.Active("Canvas/NotEnough"));
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 299);
    EXPECT_FALSE(Settings::HasKey(keys::Silencer(4)));
    EXPECT_FALSE(Settings::HasKey(keys::HasSilencer(4)));

    Store(w).NextWeapon(); // the Hornet offers only the silencer
    EXPECT_EQ(Button(w, "Canvas/RedDot") + " | " + Button(w, "Canvas/Holo") + " | " + Button(w, "Canvas/Silencer"),
              "- | - | lock 150");
    ASSERT_TRUE(w.Click("Canvas/Silencer"));
    EXPECT_EQ(Settings::GetInt(keys::HasSilencer(1), 0), 1);
    EXPECT_FALSE(Settings::HasKey(keys::HasSilencer(4))) << "keys are per gun";
}

TEST(StoreSkins, BuyingSelectsAndPaintsTheSharedMaterials) {
    ShopWorld w;
    // Gives three outcomes in turn: 300 - 250 = 50 buys Skin1, 50 is too little for Skin2 at 400,
    // and Skin0 at 0 can still be bought.
    Settings::SetInt(keys::Coins, 300);
    w.Open(kStore);
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Camo") << "skin 0 while nothing was chosen";
    // Skin 0 is already painted although its button is still locked: the default look needs no
    // ownership record.
    EXPECT_EQ(Button(w, "Canvas/Skin0") + " | " + Button(w, "Canvas/Skin1") + " | " + Button(w, "Canvas/Skin2"),
              "lock 0 | lock 250 | lock 400");
    EXPECT_EQ(w.Get<engine::Image>("Canvas/Skin1").sprite->Name(), "DesertIcon");

    ASSERT_TRUE(w.Click("Canvas/Skin1"));
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 50);
    EXPECT_EQ(Settings::GetString(keys::Texture(4, 1), ""), "Unlocked");
    EXPECT_EQ(Settings::GetInt(keys::CurrentTexture(4), -1), 1);
    EXPECT_EQ(Settings::GetInt(keys::TextureBuy, -1), 1);
    EXPECT_TRUE(w.capture.Contains("Textures Unlocked :-  1"));
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Desert") << "the poster shares it and shows it too";
    EXPECT_EQ(Button(w, "Canvas/Skin1"), "open");

    ASSERT_TRUE(w.Click("Canvas/Skin2")); // 400: refused
    EXPECT_TRUE(w.Active("Canvas/NotEnough"));
    // A refusal leaves the choice and the counter on the skin bought before.
    EXPECT_EQ(Settings::GetInt(keys::CurrentTexture(4), -1), 1);
    EXPECT_EQ(Settings::GetInt(keys::TextureBuy, -1), 1);

    ASSERT_TRUE(w.Click("Canvas/Skin0")); // costs 0: bought and counted like any other
    EXPECT_EQ(Settings::GetInt(keys::TextureBuy, -1), 2);
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Camo");
    // Emptied so that the message looked for next has to come from the coming press.
    w.capture.Clear();
    ASSERT_TRUE(w.Click("Canvas/Skin1"));
    EXPECT_TRUE(w.capture.Contains("Already Unlocked"));
    // Pressing an owned skin paints and selects it without taking coins.
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 50);
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Desert");
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(StoreSkins, TheSkinCounterReportsAtEveryPressWhileOnAMilestone) {
    struct Case {
        int before;
        Strings reported;
    };
    // An owned skin pressed: no purchase, the counter stays and its milestone is reported again.
    const std::vector<Case> cases = {
        {4, {}},
        {5, {"achievement_five_weapons_finishes"}},
        {10, {"achievement_ten_weapons_finishes"}},
        {15, {"achievement_fifteen_weapons_finishes"}},
        {20, {"achievement_all_weapon_finishes"}},
        {21, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("TextureBuy " + std::to_string(c.before));
        ShopWorld w;
        services::Services::Games().SignIn([](bool) {});
        Settings::SetInt(keys::TextureBuy, c.before);
        // Marks the skin as owned by hand, so the press takes the path without a purchase and
        // needs no coins. The counter therefore keeps the value under test.
        Settings::SetString(keys::Texture(4, 1), "Unlocked");
        w.Open(kStore);
        ASSERT_TRUE(w.Click("Canvas/Skin1"));
        EXPECT_EQ(w.Achievements(), c.reported);
    }
    // A purchase that reaches 5 reports it; a refused one on 5 reports it again.
    ShopWorld w;
    services::Services::Games().SignIn([](bool) {});
    // The first press costs all 250 coins and raises the counter from 4 to 5. The second, at 400,
    // is refused with the counter still on 5, so the same achievement is reported twice.
    Settings::SetInt(keys::TextureBuy, 4);
    Settings::SetInt(keys::Coins, 250);
    w.Open(kStore);
    ASSERT_TRUE(w.Click("Canvas/Skin1"));
    ASSERT_TRUE(w.Click("Canvas/Skin2"));
    EXPECT_EQ(w.Achievements(), (Strings{"achievement_five_weapons_finishes", "achievement_five_weapons_finishes"}));
}

TEST(StoreCoins, TheDisplayFollowsTheStoredBalanceAndAWrongKindReadsAsNoCoins) {
    ShopWorld w;
    w.Open(kStore);
    EXPECT_EQ(w.TextAt("Canvas/Coins") + " " + w.TextAt("Canvas/Coins2"), "0 0");
    // Changes the setting behind the store's back. The display picks it up by itself on the next
    // frame, on both labels.
    Settings::SetInt(keys::Coins, 1234); // earned elsewhere
    w.Frames(1);
    EXPECT_EQ(w.TextAt("Canvas/Coins") + " " + w.TextAt("Canvas/Coins2"), "1234 1234");

    // Written by hand as text: every read gives the default 0; a purchase is refused, nothing breaks.
    Settings::SetString(keys::Coins, "x");
    w.Frames(1);
    EXPECT_EQ(w.TextAt("Canvas/Coins"), "0");
    // The Hornet costs 1000, and a balance that reads as 0 cannot pay for it.
    Store(w).NextWeapon();
    ASSERT_TRUE(w.Click("Canvas/Buy"));
    EXPECT_TRUE(w.Active("Canvas/NotEnough"));
    // The text is still there, so not even an unchanged balance of 0 was written back.
    EXPECT_EQ(Settings::GetString(keys::Coins, ""), "x") << "a refused purchase writes nothing";
    EXPECT_EQ(w.capture.Errors(), 0);
}

} // namespace

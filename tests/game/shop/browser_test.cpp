// WeaponNavigationNew: the wake (stored gun or 4, gun 4 owned), the wrap-around carousel, buying a gun
// with the exact-balance rule, the figure bars and labels, the paid skins with their one-lower keys, and
// the display models shown when the menu opens straight on the gun panel.
#include <string>
#include <vector>

#include "game/flow/keys.h"
#include "game/shop/weapon_navigation_new.h"
#include "tests/game/shop/shop_world.h"

using namespace shop_test;
using engine::Settings;

namespace {

// The component is looked up in the loaded scene at each call, so Open(kBrowser) has to come
// first.
WeaponNavigationNew& Browser(ShopWorld& w) {
    return w.Get<WeaponNavigationNew>("Browser");
}

/// The shown gun: "G4 select", "G1 buy 1200".
std::string Shown(ShopWorld& w) {
    std::string out;
    // Reads each gun's own flag, because the parent stays inactive without a gun-panel request and
    // a test through the hierarchy would then find no gun at all. Two guns left on would read "G1
    // G4 ..." and none would leave the text without a "G", so both mistakes fail the comparison.
    for (int g = 0; g < 7; ++g)
        if (w.Obj("Parent/G" + std::to_string(g)).ActiveSelf()) out += (out.empty() ? "G" : " G") + std::to_string(g);
    const bool select = w.Active("Canvas/Select");
    const bool buy = w.Active("Canvas/Buy");
    const bool priced = w.Get<engine::Text>("Canvas/GunPrice").Enabled();
    // Buttons and price label have to agree: Select alone without a price means owned, Buy alone
    // with a price means for sale. Any other mix ends in "?", which no test expects.
    if (select && !buy && !priced) return out + " select";
    if (buy && !select && priced) return out + " buy " + w.TextAt("Canvas/GunPrice");
    return out + " ?";
}

TEST(BrowserWake, StartsOnTheStoredGunOrFourAndOwnsGunFour) {
    struct Case {
        const char* why;
        int stored; ///< -1: absent
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"nothing stored: gun 4", -1, "G4 select"},
        {"the stored gun", 1, "G1 buy 1200"},
        {"gun 0 stored is not the default", 0, "G0 buy 800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ShopWorld w;
        // Written before Open, since the wake reads the stored gun. The case with -1 leaves the
        // key absent, which must differ from a stored 0.
        if (c.stored >= 0) Settings::SetInt(keys::CurrentSelectedGun, c.stored);
        w.Open(kBrowser);
        EXPECT_EQ(Shown(w), c.shown);
        EXPECT_EQ(Settings::GetString(keys::WeaponIsUnlock(4), ""), "UnLocked");
        EXPECT_FALSE(Settings::HasKey(keys::Gun(4))) << "the store's record is its own";
        EXPECT_FALSE(Settings::HasKey(keys::Gun(8)));
        EXPECT_EQ(Settings::HasKey(keys::CurrentSelectedGun), c.stored >= 0) << "not stored until selected";
        EXPECT_FALSE(w.Obj("Parent").ActiveSelf()) << "no gun-panel request: the parent keeps its state";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
    ShopWorld w;
    // The request must be stored before the scene opens, because the parent is checked straight
    // after Open with no further call.
    Settings::SetInt(keys::gunpanal, 1);
    w.Open(kBrowser);
    EXPECT_TRUE(w.Obj("Parent").ActiveSelf());
}

TEST(BrowserCarousel, WrapsAroundSevenGunsAndShowsTheFigures) {
    ShopWorld w;
    // Starting on gun 0 makes the first Previous cross the lower end: 0 goes to 6, Next brings 6
    // back to 0, and one more Next reaches 1.
    Settings::SetInt(keys::CurrentSelectedGun, 0);
    w.Open(kBrowser);
    ASSERT_TRUE(w.Click("Canvas/Previous"));
    EXPECT_EQ(Shown(w), "G6 buy 5000");
    ASSERT_TRUE(w.Click("Canvas/Next"));
    EXPECT_EQ(Shown(w), "G0 buy 800");
    ASSERT_TRUE(w.Click("Canvas/Next"));
    EXPECT_EQ(Shown(w), "G1 buy 1200");
    // The bar takes the bare number 15 while the label adds the percent sign. The labels keep
    // their fractions, as in 50.5% and 12.25%.
    EXPECT_EQ(w.Get<engine::Slider>("Canvas/Power").GetValue(), 15);
    EXPECT_EQ(w.TextAt("Canvas/TPower") + " " + w.TextAt("Canvas/TRange") + " " + w.TextAt("Canvas/TMagazine") +
                  " " + w.TextAt("Canvas/TReload"),
              "15% 50.5% 30% 12.25%");
    Browser(w).DisplayGunPrice();
    EXPECT_EQ(w.TextAt("Canvas/Confirm"), "Do You Want To Buy This Gun For 1200");
    // Puts the carousel on the last of its seven positions directly, so a single Next has to give
    // 0 and not 7.
    Browser(w).CurrentIndex = 6;
    Browser(w).Next();
    EXPECT_EQ(Shown(w), "G0 buy 800") << "past the last position";
}

TEST(BrowserGuns, BuyingMarksTheGunOwnedForTheMissionOnlyWhenTheCoinsSuffice) {
    struct Case {
        const char* why;
        int coins;
        bool bought;
        int after;
    };
    // The cases sit on both sides of the limit: 1200 - 1200 = 0 is accepted, 1199 - 1200 = -1 is
    // refused.
    const std::vector<Case> cases = {
        {"exactly the price leaves 0", 1200, true, 0},
        {"one coin short", 1199, false, 1199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ShopWorld w;
        // Without a signed-in user no achievement is reported anyway, so the empty list expected
        // below would prove nothing about buying.
        services::Services::Games().SignIn([](bool) {});
        Settings::SetInt(keys::Coins, c.coins);
        Settings::SetInt(keys::CurrentSelectedGun, 1);
        w.Open(kBrowser);
        ASSERT_TRUE(w.Click("Canvas/Buy"));
        // The default -1 cannot be confused with the balance of 0 that the first case leaves, so a
        // missing key fails here.
        EXPECT_EQ(Settings::GetInt(keys::Coins, -1), c.after);
        EXPECT_EQ(Settings::HasKey(keys::WeaponIsUnlock(1)), c.bought);
        EXPECT_FALSE(Settings::HasKey(keys::Gun(1))) << "the store's record stays apart";
        EXPECT_EQ(w.Active("Canvas/NotEnough"), !c.bought);
        EXPECT_EQ(Shown(w), c.bought ? "G1 select" : "G1 buy 1200");
        EXPECT_EQ(Settings::GetInt(keys::CurrentSelectedGun, -1), 1) << "buying does not select";
        EXPECT_FALSE(Settings::HasKey(keys::GunBuy)) << "nor does it count";
        EXPECT_TRUE(w.Achievements().empty());
    }
    ShopWorld w;
    Settings::SetInt(keys::CurrentSelectedGun, 2);
    w.Open(kBrowser);
    ASSERT_TRUE(w.Click("Canvas/Buy")); // gun 2 costs nothing
    ASSERT_TRUE(w.Click("Canvas/Select"));
    EXPECT_EQ(Settings::GetInt(keys::CurrentSelectedGun, -1), 2);
}

TEST(BrowserSkins, PaidSkinsUseKeysOneLowerAndPaintTheSharedMaterials) {
    ShopWorld w;
    // One balance serves both outcomes: 700 - 500 = 200 pays for SkinB, and the 200 left is too
    // little for SkinC at 500.
    Settings::SetInt(keys::Coins, 700);
    Settings::SetInt(keys::CurrentSelectedGun, 3);
    w.Open(kBrowser);
    // Captures the world by reference, so each call reads the buttons as they are at that moment.
    // A skin reads as locked only while its lock and its price are both showing.
    auto locks = [&] {
        auto one = [&](const char* b) {
            std::string p = std::string("Canvas/") + b;
            return w.Active(p + "/Lock") && w.Active(p + "/Price") ? "lock " + w.TextAt(p + "/Price") : std::string("open");
        };
        return one("SkinB") + " | " + one("SkinC");
    };
    EXPECT_EQ(locks(), "lock 500 | lock 500");
    EXPECT_EQ(w.Get<engine::Image>("Canvas/SkinC").sprite->Name(), "DigitalIcon");

    ASSERT_TRUE(w.Click("Canvas/SkinB"));
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 200);
    EXPECT_EQ(Settings::GetString(keys::Texture(3, 0), ""), "Unlocked") << "skin 1 is stored as Texture0";
    EXPECT_FALSE(Settings::HasKey(keys::Texture(3, 1)));
    // The chosen skin is not shifted like the ownership key. SkinA is 0, SkinB is 1 and SkinC is
    // 2, so SkinB is owned under Texture(3, 0) but chosen as 1.
    EXPECT_EQ(Settings::GetInt(keys::CurrentTexture(3), -1), 1);
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Desert");
    EXPECT_EQ(locks(), "open | lock 500");

    ASSERT_TRUE(w.Click("Canvas/SkinC")); // 200 left: refused, nothing painted or stored
    EXPECT_TRUE(w.Active("Canvas/NotEnough"));
    EXPECT_EQ(Settings::GetInt(keys::CurrentTexture(3), -1), 1);
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Desert");

    // Going back to SkinA sets the stored choice to 0, so the 1 found after the next press of
    // SkinB can come only from that press.
    ASSERT_TRUE(w.Click("Canvas/SkinA"));
    EXPECT_EQ(Settings::GetInt(keys::CurrentTexture(3), -1), 0);
    EXPECT_EQ(w.MaterialTexture("GunMetal"), "Camo");
    ASSERT_TRUE(w.Click("Canvas/SkinB")); // owned: repainted and reselected without charge
    EXPECT_EQ(Settings::GetInt(keys::Coins, -1), 200);
    EXPECT_EQ(Settings::GetInt(keys::CurrentTexture(3), -1), 1);
    EXPECT_FALSE(Settings::HasKey(keys::TextureBuy)) << "the browser counts no skins";
    EXPECT_EQ(w.capture.Errors(), 0);
}

} // namespace

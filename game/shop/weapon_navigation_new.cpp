/*
 * Drives the menu's gun carousel: CurrentIndex picks one entry from parallel lists of models,
 * figures, prices and textures, and UpdateStatus redraws the screen from that index and the stored
 * keys. Next and Previous move the index and redraw. BuyGun and CheckTextureAvailbility pay
 * through CheckBuyAvailability, then write an ownership key, then redraw, so the screen follows
 * the settings and not a copy of its own. Ownership is the presence of a key, whatever word it
 * holds.
 */
#include "game/shop/weapon_navigation_new.h"

#include <fmt/format.h>

#include "game/flow/keys.h"
#include "game/shop/shop_detail.h"
#include "platform/engine/settings/settings.h"

using engine::GameObject;
using engine::Settings;
using shop::detail::NamedChild;

namespace {

/// A paid skin button: locked with the fixed price, or open.
void ShowSkinLock(const engine::Image& button, bool owned) {
    NamedChild(button.gameObject, "Lock").SetActive(!owned);
    GameObject& price = NamedChild(button.gameObject, "Price");
    price.SetActive(!owned);
    // An owned skin's label is hidden, so its text may stay stale; a locked one shows the same
    // constant that CheckTextureAvailbility charges.
    if (!owned) shop::detail::TextOf(price).text = std::to_string(WeaponNavigationNew::kSkinPrice);
}

/// A figure as the bars' labels show it: up to seven significant digits, then "%".
std::string Percent(float value) {
    // Trailing zeros are dropped and fractions kept: 80.0 gives "80%" and 72.5 gives "72.5%".
    return fmt::format("{:.7g}%", value);
}

} // namespace

void WeaponNavigationNew::Awake() {
    // Read with 4 as default here, unlike the mission's readers (0).
    CurrentIndex = Settings::GetInt(keys::CurrentSelectedGun, 4);
    // Gun 4 is granted before UpdateStatus tests the key; in the other order a new player would
    // first see it with a price and a buy button.
    Settings::SetString(keys::WeaponIsUnlock(4), keys::words::UnLocked);
    UpdateStatus();
}

void WeaponNavigationNew::Start() {
    if (Settings::GetInt(keys::gunpanal, 0) == 1) WeaponParent->SetActive(true);
}

// Reads the balance again each frame, so coins earned or spent by other code reach the labels
// without a notification.
void WeaponNavigationNew::Update() {
    UpdateCoins();
}

// CurrentIndex must be valid in WeaponArray, Specs, Prices and Textures, and in GunRenders for
// ApplyTexture. A new gun therefore needs an entry at the same position in each of them.
void WeaponNavigationNew::UpdateStatus() {
    // Hiding the whole list first means the previously shown index need not be remembered.
    for (const auto& model : WeaponArray)
        model->SetActive(false);
    WeaponArray[CurrentIndex]->SetActive(true);

    const Spec& figures = Specs[CurrentIndex];
    Power->SetValue(figures.Power);
    Range->SetValue(figures.Range);
    Magazine->SetValue(figures.Magazine);
    Reload->SetValue(figures.Reload);
    _Power->text = Percent(figures.Power);
    _Range->text = Percent(figures.Range);
    _Magazine->text = Percent(figures.Magazine);
    _Reload->text = Percent(figures.Reload);

    const int n = CurrentIndex;
    if (Settings::HasKey(keys::WeaponIsUnlock(n))) {
        SelectButton->SetActive(true);
        BuyButton->SetActive(false);
        GunPrice->SetEnabled(false);
    } else {
        SelectButton->SetActive(false);
        BuyButton->SetActive(true);
        GunPrice->SetEnabled(true);
        GunPrice->text = std::to_string(Prices[n]);
    }

    const GunTextures& skins = Textures[n];
    Image01->sprite = skins.Sprite01;
    Image02->sprite = skins.Sprite02;
    Image03->sprite = skins.Sprite03;
    // One lower: paid skin 1 is Texture0, paid skin 2 is Texture1.
    ShowSkinLock(*Image02, Settings::HasKey(keys::Texture(n, 0)));
    ShowSkinLock(*Image03, Settings::HasKey(keys::Texture(n, 1)));
}

void WeaponNavigationNew::Next() {
    // Wraps by the list's own length: with seven models, 5 goes to 6 and 6 goes to 0.
    CurrentIndex = CurrentIndex >= WeaponArray.Length() - 1 ? 0 : CurrentIndex + 1;
    UpdateStatus();
}

void WeaponNavigationNew::Previous() {
    // Wraps to the constant, not to the list's length, so WeaponArray must reach index 6: 3 goes
    // to 2 and 0 goes to 6.
    CurrentIndex = CurrentIndex <= 0 ? kLastGun : CurrentIndex - 1;
    UpdateStatus();
}

// Browsing changes CurrentIndex in memory alone; this stores it under the key that Awake reads at
// the next start.
void WeaponNavigationNew::SaveGun() {
    Settings::SetInt(keys::CurrentSelectedGun, CurrentIndex);
}

// Fills in the question without charging. BuyGun looks the price up again from CurrentIndex when
// it runs.
void WeaponNavigationNew::DisplayGunPrice() {
    BuyPopUpPriceText->text = "Do You Want To Buy This Gun For " + std::to_string(Prices[CurrentIndex]);
}

void WeaponNavigationNew::BuyGun() {
    // A refused payment leaves both the balance and the ownership keys as they were.
    if (!CheckBuyAvailability(Prices[CurrentIndex])) {
        NotEnough->SetActive(true);
        return;
    }
    Settings::SetString(keys::WeaponIsUnlock(CurrentIndex), keys::words::UnLocked);
    UpdateStatus();
}

// A true result means the coins are already taken, so this is no mere test: the caller must hand
// over the purchase. With 700 coins and a price of 500 it stores 200 and returns true; with 300
// the rest is -200, nothing is stored and it returns false. A rest of exactly 0 passes.
bool WeaponNavigationNew::CheckBuyAvailability(int Price) {
    // The labels are refreshed before the charge; the reduced balance appears with the next
    // Update.
    UpdateCoins();
    // In 64 bits: a rest that does not fit the stored 32-bit balance is refused like a short one.
    const long long rest = static_cast<long long>(Settings::GetInt(keys::Coins, 0)) - Price;
    if (rest < 0 || rest > INT32_MAX) return false;
    Settings::SetInt(keys::Coins, static_cast<int>(rest));
    return true;
}

void WeaponNavigationNew::UpdateCoins() {
    const int coins = Settings::GetInt(keys::Coins, 0);
    for (const auto& label : Coin_Texts)
        label->text = std::to_string(coins);
}

void WeaponNavigationNew::CheckTextureAvailbility(int index) {
    const std::string key = keys::Texture(CurrentIndex, index - 1);
    // A skin already owned skips this block and is just painted again, at no charge.
    if (!Settings::HasKey(key)) {
        if (!CheckBuyAvailability(kSkinPrice)) {
            NotEnough->SetActive(true);
            return;
        }
        Settings::SetString(key, keys::words::Unlocked);
        UpdateStatus();
    }
    ApplyTexture(index);
}

void WeaponNavigationNew::ApplyTexture(int index) {
    const GunTextures& skins = Textures[CurrentIndex];
    // The index counts from 0 but the fields from 01: 0 takes Texture01, 1 takes Texture02, and
    // any other value falls through to Texture03.
    engine::Texture* texture = index == 0   ? skins.Texture01.Get()
                               : index == 1 ? skins.Texture02.Get()
                                            : skins.Texture03.Get();
    // Recorded only when the model has a material to show it on.
    if (shop::PaintSharedMaterials(GunRenders[CurrentIndex].renders, texture))
        Settings::SetInt(keys::CurrentTexture(CurrentIndex), index);
}

// A Range belongs to the entry before it. CheckTextureAvailbility starts at 1 because index 0
// would ask for a key numbered -1; the free skin 0 is accepted by ApplyTexture.
void WeaponNavigationNew::Reflect(engine::TypeBuilder<WeaponNavigationNew>& t) {
    t.Field("WeaponParent", &WeaponNavigationNew::WeaponParent)
        .Field("WeaponArray", &WeaponNavigationNew::WeaponArray)
        .Field("SelectButton", &WeaponNavigationNew::SelectButton)
        .Field("BuyButton", &WeaponNavigationNew::BuyButton)
        .Field("GunPrice", &WeaponNavigationNew::GunPrice)
        .Field("BuyPopUpPriceText", &WeaponNavigationNew::BuyPopUpPriceText)
        .Field("Prices", &WeaponNavigationNew::Prices)
        .Range(0, shop::kMaxPrice)
        .Field("NotEnough", &WeaponNavigationNew::NotEnough)
        .Field("CurrentIndex", &WeaponNavigationNew::CurrentIndex)
        .Range(0, kLastGun)
        .Field("GunRenders", &WeaponNavigationNew::GunRenders)
        .Field("Textures", &WeaponNavigationNew::Textures)
        .Field("Image01", &WeaponNavigationNew::Image01)
        .Field("Image02", &WeaponNavigationNew::Image02)
        .Field("Image03", &WeaponNavigationNew::Image03)
        .Field("Coin_Texts", &WeaponNavigationNew::Coin_Texts)
        .Field("Specs", &WeaponNavigationNew::Specs)
        .Field("Power", &WeaponNavigationNew::Power)
        .Field("Range", &WeaponNavigationNew::Range)
        .Field("Magazine", &WeaponNavigationNew::Magazine)
        .Field("Reload", &WeaponNavigationNew::Reload)
        .Field("_Power", &WeaponNavigationNew::_Power)
        .Field("_Range", &WeaponNavigationNew::_Range)
        .Field("_Magazine", &WeaponNavigationNew::_Magazine)
        .Field("_Reload", &WeaponNavigationNew::_Reload)
        .Method("UpdateStatus", &WeaponNavigationNew::UpdateStatus)
        .Method("Next", &WeaponNavigationNew::Next)
        .Method("Previous", &WeaponNavigationNew::Previous)
        .Method("SaveGun", &WeaponNavigationNew::SaveGun)
        .Method("DisplayGunPrice", &WeaponNavigationNew::DisplayGunPrice)
        .Method("BuyGun", &WeaponNavigationNew::BuyGun)
        .Method("CheckBuyAvailability", &WeaponNavigationNew::CheckBuyAvailability)
        .Range(0, shop::kMaxPrice)
        .Method("UpdateCoins", &WeaponNavigationNew::UpdateCoins)
        .Method("CheckTextureAvailbility", &WeaponNavigationNew::CheckTextureAvailbility)
        .Range(1, 2)
        .Method("ApplyTexture", &WeaponNavigationNew::ApplyTexture)
        .Range(0, 2);
}

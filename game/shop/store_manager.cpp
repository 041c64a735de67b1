/*
 * Runs the store screen as a view over stored keys. The category and the place in it select one
 * record through ShownGun, and browsing, buying, equipping and painting act on that record. A
 * purchase debits the coins in CheckBuyAvailability, then writes an ownership key, then redraws.
 * The redraws read the keys afresh, so a key has to be written before the refresh that should show
 * it. Sights, silencer and skins follow the same path with keys of their own for each gun.
 */
#include "game/shop/store_manager.h"

#include <fmt/format.h>

#include "game/flow/keys.h"
#include "game/services/achievements.h"
#include "game/services/game_ids.h"
#include "game/shop/shop_detail.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/settings/settings.h"

using engine::GameObject;
using engine::Settings;
using shop::detail::NamedChild;
using shop::detail::ParseInt;

namespace {

// Indexed by the number of the WeaponTypes value, so the order has to match the enum.
constexpr const char* kTypeLabels[] = {"Assault Rifles", "Sniper Rifles", "SMG", "Pistols", "Shotguns"};
// Place of the silencer in a record's Attachments; 0 is the red dot and 1 the holographic sight.
constexpr int kSilencerSlot = 2;

/// The ownership key of an attachment word (the word is the key's suffix).
std::string AttachmentKey(int gun, const std::string& word) {
    if (word == "RedDot") return keys::RedDot(gun);
    if (word == "Holographic") return keys::Holographic(gun);
    if (word == "Silencer") return keys::Silencer(gun);
    // An unlisted word still gives a key of the same form: gun 7 with "Grip" gives "7Grip".
    return std::to_string(gun) + word;
}

/// A button's "Lock" and "Price" children: shown with the price for what is not owned, hidden otherwise.
void ShowLock(const GameObject& button, bool owned, int price) {
    NamedChild(button, "Lock").SetActive(!owned);
    GameObject& priceLabel = NamedChild(button, "Price");
    priceLabel.SetActive(!owned);
    // The price is written only while the label is visible, which lets a caller pass 0 for
    // something owned.
    if (!owned) shop::detail::TextOf(priceLabel).text = std::to_string(price);
}

} // namespace

// --- Lifecycle ------------------------------------------------------------------------------------------

void StoreManager::Awake() {
    InitializeStore();
    UpdateCoins();
}

void StoreManager::Update() {
    UpdateCoins();
}

// --- Guns -----------------------------------------------------------------------------------------------

engine::List<Weapons>& StoreManager::ActiveArray() {
    // The type is an editable field, so a number outside 0 to 4 matches no case and reaches the
    // error below.
    switch (CurrentActiveType) {
    case WeaponTypes::AssaultRifle:
        return AssaultRifle_0;
    case WeaponTypes::SniperRifle:
        return SniperRifle_1;
    case WeaponTypes::SMG:
        return SMG_2;
    case WeaponTypes::Pistols:
        return Pistols_3;
    case WeaponTypes::Shotguns:
        return Shotguns_4;
    }
    engine::ThrowScriptError(fmt::format("no gun category {}", static_cast<int>(CurrentActiveType)));
}

Weapons& StoreManager::ShownGun() {
    // Returns a reference into the list, so changes such as Equipped land in the record itself.
    // The active category needs at least one gun, as index 0 is used right after a tab change.
    return ActiveArray()[CurrentWeaponIndex];
}

// The two ownership keys are written before the first redraw, because GunsStatus chooses between
// the buy and equip buttons from them.
void StoreManager::InitializeStore() {
    // Always owned here, rewritten at every start of the store.
    Settings::SetString(keys::Gun(4), keys::words::Unlocked);
    Settings::SetString(keys::Gun(8), keys::words::Unlocked);
    for (const auto& panel : WeaponPanels)
        panel->SetActive(false);
    ActivateWeaponPanel(static_cast<int>(WeaponTypes::SMG));
    InitializeGun();
    AttachmentsLockStatus();
}

// The type and the place have to be set before the three refreshes, which find their gun through
// ShownGun.
void StoreManager::ActivateWeaponPanel(int index) {
    for (const auto& panel : WeaponPanels)
        panel->SetActive(false);
    WeaponPanels[index]->SetActive(true);
    CurrentActiveType = static_cast<WeaponTypes>(index);
    // The old place may lie past the end of the new category: place 6 does not exist in a category
    // of three guns.
    CurrentWeaponIndex = 0;
    InitializeGun();
    AttachmentsLockStatus();
    TextureLockStatus();
}

void StoreManager::GunsStatus() {
    // Ownership is the key's presence; its value is not read. Exactly one of the two buttons ends
    // up active.
    const bool owned = Settings::HasKey(keys::Gun(ShownGun().WeaponIndex));
    BuyButton->SetActive(!owned);
    EquipButton->SetActive(owned);
}

void StoreManager::DeactivateAllGuns() {
    // Walks the five categories, not just the active one, because after a tab change the model
    // still showing belongs to the previous category.
    for (engine::List<Weapons>* category : {&AssaultRifle_0, &SniperRifle_1, &SMG_2, &Pistols_3, &Shotguns_4})
        for (Weapons& record : *category)
            record.Gun->SetActive(false);
}

// Redraws the gun but not its attachments, so the browsing methods call AttachmentsLockStatus
// themselves. UnlockGun can leave that out, since the gun shown stays the same.
void StoreManager::InitializeGun() {
    GunsStatus();
    DeactivateAllGuns();
    Weapons& gun = ShownGun();
    // Comes after DeactivateAllGuns, which would otherwise hide this model as well.
    gun.Gun->SetActive(true);
    WeaponName->text = gun.Name;
    Range->text = gun.Specs.Range;
    Power->text = gun.Specs.Power;
    Magazine->text = gun.Specs.Magazine;
    Reload->text = gun.Specs.Reload;
    WeaponPrice->text = std::to_string(gun.Price);
    TypeName->text = kTypeLabels[static_cast<int>(CurrentActiveType)];
    // The bars come from the texts now shown, so every record needs integer figures.
    const engine::Ref<engine::Text>* labels[] = {&Range, &Power, &Magazine, &Reload};
    // The order of labels is the order of SpecSliders: a Range text of "45" sets bar 0 to 45,
    // while "45m" raises an error and the steps below are not reached.
    for (int i = 0; i < 4; ++i)
        SpecSliders[i]->SetValue(static_cast<float>(ParseInt((*labels[i])->text, "gun figure")));
    TextureLockStatus();
}

void StoreManager::NextWeapon() {
    // With three guns the place stops at 2. An empty category compares with -1, so the place stays
    // 0 and the redraw raises the error.
    if (CurrentWeaponIndex < ActiveArray().Length() - 1) ++CurrentWeaponIndex;
    InitializeGun();
    AttachmentsLockStatus();
}

void StoreManager::PreviousWeapon() {
    if (CurrentWeaponIndex > 0) --CurrentWeaponIndex;
    InitializeGun();
    AttachmentsLockStatus();
}

void StoreManager::GunPriceInPanelHandler() {
    // Taken from the record, while BuyGun charges what WeaponPrice shows; both agree because
    // InitializeGun fills that label from the same field.
    GunPriceInPanel->text = "Do You Want To Buy This Gun For " + std::to_string(ShownGun().Price);
}

// More than a check: on success the coins are already gone, so the caller has to grant the item.
// With 500 coins a price of 300 stores 200 and returns true, 500 stores 0 and returns true, and
// 600 leaves a rest of -100 and returns false.
bool StoreManager::CheckBuyAvailability(int Price) {
    UpdateCoins();
    // In 64 bits: a rest that does not fit the stored 32-bit balance is refused like a short one.
    const long long rest = static_cast<long long>(Settings::GetInt(keys::Coins, 0)) - Price;
    if (rest < 0 || rest > INT32_MAX) return false;
    Settings::SetInt(keys::Coins, static_cast<int>(rest));
    return true;
}

// Meant for a gun not yet owned: ownership is not tested here, GunsStatus hides the buy button
// instead.
void StoreManager::BuyGun() {
    // The price shown, not the record's field.
    const int price = ParseInt(WeaponPrice->text, "gun price");
    if (!CheckBuyAvailability(price)) {
        NotEnough->SetActive(true);
    } else {
        UnlockGun();
        // From 2: the counter is the number of store guns owned, the two free ones included.
        const int bought = Settings::GetInt(keys::GunBuy, 2) + 1;
        // The first purchase turns the default 2 into 3, and the eighth brings the counter to 10.
        Settings::SetInt(keys::GunBuy, bought);
        if (bought == 3) ReportAchievement(GameIds::Achievements::achievement_five_weapons_unlock);
        if (bought == 5) ReportAchievement(GameIds::Achievements::achievement_five_weapons_unlock);
        if (bought == 10) ReportAchievement(GameIds::Achievements::achievement_all_weapons_unlock);
    }
    UpdateCoins();
}

// Grants the shown gun without charging or counting. The redraw after the write swaps the buy
// button for the equip button.
void StoreManager::UnlockGun() {
    Settings::SetString(keys::Gun(ShownGun().WeaponIndex), keys::words::Unlocked);
    InitializeGun();
}

void StoreManager::SaveGun() {
    // Stores the gun's own number, not its place in the category, because the mission indexes its
    // sprites and gun data by that number. Ownership is left to GunsStatus, which shows the equip
    // button only for owned guns.
    Settings::SetInt(keys::CurrentSelectedGun, ShownGun().WeaponIndex);
}

void StoreManager::UpdateCoins() {
    // A balance that was not stored yet shows as 0.
    const int coins = Settings::GetInt(keys::Coins, 0);
    for (const auto& label : Coin_Texts)
        label->text = std::to_string(coins);
}

void StoreManager::Init() {
    AttachmentsLockStatus();
    TextureLockStatus();
}

void StoreManager::Clear() {
    // Guns 4 and 8 lose their keys too, until InitializeStore writes them again. Only the coin
    // labels follow by themselves, at the next Update; the rest of the screen waits for a refresh.
    Settings::DeleteAll();
}

// --- Attachments ----------------------------------------------------------------------------------------

void StoreManager::AttachmentsLockStatus() {
    // Everything is hidden first, since the loop below skips kinds the gun does not offer and
    // would leave the previous gun's buttons visible.
    RedDot->SetActive(false);
    Holographic->SetActive(false);
    Silencer->SetActive(false);
    NamedChild(*Silencer, "Close").SetActive(false);

    Weapons& gun = ShownGun();
    const int n = gun.WeaponIndex;
    struct Kind {
        bool offered;
        engine::Ref<GameObject>& button;
        const char* word;
    };
    // The order is the slot order of Attachments, because the loop counter picks both the kind and
    // its price.
    const Kind kinds[] = {{gun.RedDot, RedDot, "RedDot"},
                          {gun.Holographic, Holographic, "Holographic"},
                          {gun.Silencer, Silencer, "Silencer"}};
    for (int slot = 0; slot < 3; ++slot) {
        const Kind& kind = kinds[slot];
        if (!kind.offered) continue;
        kind.button->SetActive(true);
        const bool owned = Settings::HasKey(AttachmentKey(n, kind.word));
        ShowLock(*kind.button, owned, owned ? 0 : gun.Attachments[slot].Price);
        // Close appears once the silencer is owned, whether it is mounted or not.
        if (owned && slot == kSilencerSlot) NamedChild(*kind.button, "Close").SetActive(true);
    }
    // The display models follow the keys of the gun now shown, so this runs for a gun without
    // attachment buttons as well.
    ApplyAttachments();
}

void StoreManager::ApplyAttachments() {
    Weapons& gun = ShownGun();
    const int n = gun.WeaponIndex;
    // Every gun, whatever it offers: the silencer entry is always consulted.
    const bool silencer = Settings::HasKey(keys::HasSilencer(n));
    // Each record therefore needs three Attachments entries with a silencer model in the last,
    // even when the gun offers none.
    WeaponAttachments& silencerEntry = gun.Attachments[kSilencerSlot];
    silencerEntry.Equipped = silencer;
    silencerEntry.ObjRefrence->SetActive(silencer);

    // A sight never chosen keeps the state the scene gave both models.
    if (!Settings::HasKey(keys::CurrentSight(n))) return;
    // Both sights go off before one comes on, which keeps them exclusive: a stored 1 hides the red
    // dot and shows the holographic model.
    gun.Attachments[0].ObjRefrence->SetActive(false);
    gun.Attachments[1].ObjRefrence->SetActive(false);
    const int sight = Settings::GetInt(keys::CurrentSight(n), 0);
    WeaponAttachments& mounted = gun.Attachments[sight];
    gun.Attachments[0].Equipped = gun.Attachments[1].Equipped = false;
    mounted.Equipped = true;
    mounted.ObjRefrence->SetActive(true);
}

// Handles both the first purchase and later presses: a missing ownership key leads through the
// debit, a present one goes straight to mounting.
void StoreManager::BuyAttachment(const std::string& index) {
    // Any other word counts as the red dot's slot; the screen passes only the three.
    const int slot = index == "Holographic" ? 1 : index == "Silencer" ? 2 : 0;
    Weapons& gun = ShownGun();
    const std::string key = AttachmentKey(gun.WeaponIndex, index);
    if (!Settings::HasKey(key)) {
        if (!CheckBuyAvailability(gun.Attachments[slot].Price)) {
            NotEnough->SetActive(true);
            AttachmentsLockStatus();
            // Leaves before the mounting step, so a refused purchase changes neither the ownership
            // key nor the sight or silencer in use.
            return;
        }
        // Written only after the debit succeeded, and from then on the test above skips the
        // charge.
        Settings::SetString(key, keys::words::Unlocked);
    }
    // Buying always equips; owned, the same button re-equips for free.
    if (index == "RedDot")
        SightEquippe(0);
    else if (index == "Holographic")
        SightEquippe(1);
    else if (index == "Silencer")
        SilencerEquippe();
    // The mounting methods refresh only the models; the lock and price of the button need this
    // wider refresh.
    AttachmentsLockStatus();
}

void StoreManager::SightEquippe(int index) {
    // One number per gun holds the sight, 0 for the red dot and 1 for the holographic, so choosing
    // one replaces the other. Ownership is not tested here; BuyAttachment settles it before
    // calling.
    Settings::SetInt(keys::CurrentSight(ShownGun().WeaponIndex), index);
    ApplyAttachments();
}

void StoreManager::SilencerEquippe() {
    // ApplyAttachments tests only that the key exists, so the stored 1 carries no meaning there.
    Settings::SetInt(keys::HasSilencer(ShownGun().WeaponIndex), 1);
    ApplyAttachments();
}

void StoreManager::DeEquipSilencer() {
    // The key has to be deleted, since writing 0 would leave it present and the silencer mounted.
    // The ownership key is a separate one and stays, so mounting it again costs nothing.
    Settings::DeleteKey(keys::HasSilencer(ShownGun().WeaponIndex));
    ApplyAttachments();
}

// --- Skins ----------------------------------------------------------------------------------------------

void StoreManager::TextureLockStatus() {
    Weapons& gun = ShownGun();
    const int n = gun.WeaponIndex;
    const int selected = Settings::GetInt(keys::CurrentTexture(n), 0);
    // A gun with no stored choice is painted with skin 0, so each record needs at least one skin.
    shop::PaintSharedMaterials(gun.RenderTarget, gun.Textures[selected].TargetTexture.Get());
    // Buttons past the gun's skin count keep what they showed.
    for (int k = 0; k < gun.Textures.Length(); ++k) {
        // Here Textures is the screen's list of buttons, while gun.Textures holds the gun's skins:
        // a gun with six skins needs at least six buttons.
        engine::Image& button = *Textures[k];
        button.sprite = gun.Textures[k].UI_Display;
        const bool owned = Settings::HasKey(keys::Texture(n, k));
        ShowLock(button.gameObject, owned, gun.Textures[k].Price);
    }
}

// An owned skin is only selected, an affordable one is charged, unlocked and selected, and
// otherwise the NotEnough object is shown with the selection unchanged.
void StoreManager::BuyTexture(int index) {
    Weapons& gun = ShownGun();
    const std::string key = keys::Texture(gun.WeaponIndex, index);
    if (Settings::HasKey(key)) {
        engine::Log::Info("Already Unlocked");
        SaveCurrentTexture(index);
    } else if (CheckBuyAvailability(gun.Textures[index].Price)) {
        // Comes before SaveCurrentTexture, whose redraw decides from this key whether the button
        // still shows its lock.
        Settings::SetString(key, keys::words::Unlocked);
        SaveCurrentTexture(index);
        const int bought = Settings::GetInt(keys::TextureBuy, 0) + 1;
        // One counter covers the skins of all guns. It starts from 0, and selecting a skin already
        // owned does not raise it.
        Settings::SetInt(keys::TextureBuy, bought);
        engine::Log::Info("Textures Unlocked :-  " + std::to_string(bought));
    } else {
        NotEnough->SetActive(true);
    }
    // Whatever happened above: while the counter stays on a milestone, every press reports it again.
    const int bought = Settings::GetInt(keys::TextureBuy, 0);
    if (bought == 20) ReportAchievement(GameIds::Achievements::achievement_all_weapon_finishes);
    if (bought == 10) ReportAchievement(GameIds::Achievements::achievement_ten_weapons_finishes);
    if (bought == 5) ReportAchievement(GameIds::Achievements::achievement_five_weapons_finishes);
    if (bought == 15) ReportAchievement(GameIds::Achievements::achievement_fifteen_weapons_finishes);
    TextureLockStatus();
}

void StoreManager::SaveCurrentTexture(int index) {
    // Gameplay_TextureApply uses this number as an index into its own list of the gun's textures,
    // so both lists need the skins in the same order.
    Settings::SetInt(keys::CurrentTexture(ShownGun().WeaponIndex), index);
    TextureLockStatus();
}

// --- Reflection -----------------------------------------------------------------------------------------

void StoreManager::Reflect(engine::TypeBuilder<StoreManager>& t) {
    // A Range bounds the entry just before it: 0 to 4 matches the five categories and 0 to 1 the
    // two sights. These limits are wider than the data in places, such as 99 for skins, so the
    // real bound there is the length of the shown gun's list.
    t.Field("CurrentActiveType", &StoreManager::CurrentActiveType)
        .Field("AssaultRifle_0", &StoreManager::AssaultRifle_0)
        .Field("SniperRifle_1", &StoreManager::SniperRifle_1)
        .Field("SMG_2", &StoreManager::SMG_2)
        .Field("Pistols_3", &StoreManager::Pistols_3)
        .Field("Shotguns_4", &StoreManager::Shotguns_4)
        .Field("WeaponName", &StoreManager::WeaponName)
        .Field("TypeName", &StoreManager::TypeName)
        .Field("Range", &StoreManager::Range)
        .Field("Power", &StoreManager::Power)
        .Field("Magazine", &StoreManager::Magazine)
        .Field("Reload", &StoreManager::Reload)
        .Field("SpecSliders", &StoreManager::SpecSliders)
        .Field("Textures", &StoreManager::Textures)
        .Field("EquipButton", &StoreManager::EquipButton)
        .Field("BuyButton", &StoreManager::BuyButton)
        .Field("RedDot", &StoreManager::RedDot)
        .Field("Holographic", &StoreManager::Holographic)
        .Field("Silencer", &StoreManager::Silencer)
        .Field("WeaponPanels", &StoreManager::WeaponPanels)
        .Field("Coin_Texts", &StoreManager::Coin_Texts)
        .Field("NextButton", &StoreManager::NextButton)
        .Field("PreButton", &StoreManager::PreButton)
        .Field("GunPriceInPanel", &StoreManager::GunPriceInPanel)
        .Field("Coins", &StoreManager::Coins)
        .Field("CurrentWeaponIndex", &StoreManager::CurrentWeaponIndex)
        .Range(0, 999)
        .Field("WeaponPrice", &StoreManager::WeaponPrice)
        .Field("NotEnough", &StoreManager::NotEnough)
        .Method("InitializeStore", &StoreManager::InitializeStore)
        .Method("ActivateWeaponPanel", &StoreManager::ActivateWeaponPanel)
        .Range(0, 4)
        .Method("InitializeGun", &StoreManager::InitializeGun)
        .Method("GunsStatus", &StoreManager::GunsStatus)
        .Method("DeactivateAllGuns", &StoreManager::DeactivateAllGuns)
        .Method("NextWeapon", &StoreManager::NextWeapon)
        .Method("PreviousWeapon", &StoreManager::PreviousWeapon)
        .Method("GunPriceInPanelHandler", &StoreManager::GunPriceInPanelHandler)
        .Method("BuyGun", &StoreManager::BuyGun)
        .Method("CheckBuyAvailability", &StoreManager::CheckBuyAvailability)
        .Range(0, shop::kMaxPrice)
        .Method("UnlockGun", &StoreManager::UnlockGun)
        .Method("SaveGun", &StoreManager::SaveGun)
        .Method("UpdateCoins", &StoreManager::UpdateCoins)
        .Method("Init", &StoreManager::Init)
        .Method("Clear", &StoreManager::Clear)
        .Method("AttachmentsLockStatus", &StoreManager::AttachmentsLockStatus)
        .Method("ApplyAttachments", &StoreManager::ApplyAttachments)
        .Method("BuyAttachment", &StoreManager::BuyAttachment)
        .Method("SightEquippe", &StoreManager::SightEquippe)
        .Range(0, 1)
        .Method("SilencerEquippe", &StoreManager::SilencerEquippe)
        .Method("DeEquipSilencer", &StoreManager::DeEquipSilencer)
        .Method("TextureLockStatus", &StoreManager::TextureLockStatus)
        .Method("BuyTexture", &StoreManager::BuyTexture)
        .Range(0, 99)
        .Method("SaveCurrentTexture", &StoreManager::SaveCurrentTexture)
        .Range(0, 99);
}

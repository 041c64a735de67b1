#pragma once
// StoreManager: the menu's gun store. Guns by category with their figures, buying with coins and
// equipping for the next missions, the coin display; attachments (red dot, holographic, silencer) bought
// and mounted on the display gun; skins bought, selected and painted on it. Its operations are bound to
// the store screen's buttons. Its only own state is the category shown and the gun's place in it; all the
// rest lives in stored keys (game/flow/keys.h) and is re-read on every refresh.
//
// Ownership here is "Gun" + n, independent of the browser's and the mission's "WeaponIsUnlock" + n.
//
// Contents: category, designer fields, lifecycle, guns, attachments, skins.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "game/shop/catalogue.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/selectables.h"

class StoreManager : public Kv::Kv_Behaviour {
public:
    /// The categories, each with its record array and tab panel (same number).
    enum class WeaponTypes { AssaultRifle = 0, SniperRifle = 1, SMG = 2, Pistols = 3, Shotguns = 4 };

    // --- Designer fields
    WeaponTypes CurrentActiveType = WeaponTypes::AssaultRifle;
    engine::List<Weapons> AssaultRifle_0;
    engine::List<Weapons> SniperRifle_1;
    engine::List<Weapons> SMG_2;
    engine::List<Weapons> Pistols_3;
    engine::List<Weapons> Shotguns_4;
    engine::Ref<engine::Text> WeaponName;
    engine::Ref<engine::Text> TypeName;
    engine::Ref<engine::Text> Range;
    engine::Ref<engine::Text> Power;
    engine::Ref<engine::Text> Magazine;
    engine::Ref<engine::Text> Reload;
    /// Bars: 0 range, 1 power, 2 magazine, 3 reload.
    engine::List<engine::Ref<engine::Slider>> SpecSliders;
    /// Skin buttons; each has the children "Lock" and "Price".
    engine::List<engine::Ref<engine::Image>> Textures;
    engine::Ref<engine::GameObject> EquipButton;
    engine::Ref<engine::GameObject> BuyButton;
    /// Attachment buttons with the children "Lock" and "Price"; the silencer's also "Close".
    engine::Ref<engine::GameObject> RedDot;
    engine::Ref<engine::GameObject> Holographic;
    engine::Ref<engine::GameObject> Silencer;
    /// One tab panel per category.
    engine::List<engine::Ref<engine::GameObject>> WeaponPanels;
    engine::List<engine::Ref<engine::Text>> Coin_Texts;
    /// Browsing arrows; the store does not drive them.
    engine::Ref<engine::GameObject> NextButton;
    engine::Ref<engine::GameObject> PreButton;
    engine::Ref<engine::Text> GunPriceInPanel;
    /// Not read: the balance lives only in the stored "Coins".
    int Coins = 0;
    /// The shown gun's place in the active category array; not stored.
    int CurrentWeaponIndex = 0;
    /// The shown gun's price; also what BuyGun charges.
    engine::Ref<engine::Text> WeaponPrice;
    engine::Ref<engine::GameObject> NotEnough;

    // --- Lifecycle
    /// InitializeStore, then UpdateCoins.
    void Awake() override;
    /// The balance follows the stored one every frame.
    void Update() override;

    // --- Guns
    /// Guns 4 and 8 owned, every panel off, then the SMG category on its first gun.
    void InitializeStore();
    /// Category tab 0 to 4: its panel alone, its first gun, then the refreshes.
    void ActivateWeaponPanel(int index);
    /// Shows the current gun: buttons, model, name, figures, bars, price, category label, skin.
    void InitializeGun();
    void GunsStatus();
    void DeactivateAllGuns();
    /// No wrap-around at either end.
    void NextWeapon();
    void PreviousWeapon();
    void GunPriceInPanelHandler();
    /// The confirmation button: charges the price the label shows.
    void BuyGun();
    /// Debits Price when the balance minus Price is not negative; false, with nothing changed, otherwise.
    bool CheckBuyAvailability(int Price);
    void UnlockGun();
    /// The equip button: the shown gun becomes the one carried into missions.
    void SaveGun();
    void UpdateCoins();
    void Init();
    /// Deletes every stored key: progress, coins, ownership and settings.
    void Clear();

    // --- Attachments
    void AttachmentsLockStatus();
    void ApplyAttachments();
    /// "RedDot", "Holographic" or "Silencer": buys it the first time, and equips it.
    void BuyAttachment(const std::string& index);
    void SightEquippe(int index);
    void SilencerEquippe();
    void DeEquipSilencer();

    // --- Skins
    void TextureLockStatus();
    /// Buys skin `index` if needed and selects it; then the skin achievements.
    void BuyTexture(int index);
    void SaveCurrentTexture(int index);

    /// The record shown: the active category's array at CurrentWeaponIndex (a script error past it).
    Weapons& ShownGun();
    /// The active category's record array.
    engine::List<Weapons>& ActiveArray();

    static void Reflect(engine::TypeBuilder<StoreManager>& t);
};

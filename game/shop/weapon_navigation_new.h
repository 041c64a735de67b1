#pragma once
// WeaponNavigationNew: the menu's weapon browser. A wrap-around carousel over seven guns (indices 0 to 6)
// with figure bars, a buy button with the price, a select button, and three skins per gun: skin 0 free,
// skins 1 and 2 at a fixed 500 coins each. It keeps the ownership record the mission's gun selection reads
// ("WeaponIsUnlock" + n), independent of the gun store's "Gun" + n.
//
// Its skin ownership keys are numbered one lower than its skins: paid skin 1 of gun n is n + "Texture0"
// (the free skin 0 has no key), so the same key is skin 0 in the gun store.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "game/shop/catalogue.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/selectables.h"

class WeaponNavigationNew : public Kv::Kv_Behaviour {
public:
    /// Coins per paid skin: both the amount charged and the text on the locked skin buttons.
    static constexpr int kSkinPrice = 500;
    /// The carousel's last gun index when going back from the first.
    static constexpr int kLastGun = 6;

    /// Parent of the display models; shown when the menu opens straight on the gun panel.
    engine::Ref<engine::GameObject> WeaponParent;
    /// Display model per gun index.
    engine::List<engine::Ref<engine::GameObject>> WeaponArray;
    engine::Ref<engine::GameObject> SelectButton;
    engine::Ref<engine::GameObject> BuyButton;
    engine::Ref<engine::Text> GunPrice;
    engine::Ref<engine::Text> BuyPopUpPriceText;
    /// Gun prices by gun index.
    engine::List<int> Prices;
    engine::Ref<engine::GameObject> NotEnough;
    int CurrentIndex = 0;
    engine::List<GunRenderObjects> GunRenders;
    engine::List<GunTextures> Textures;
    /// Skin buttons 0, 1, 2; buttons 1 and 2 have the children "Lock" and "Price".
    engine::Ref<engine::Image> Image01;
    engine::Ref<engine::Image> Image02;
    engine::Ref<engine::Image> Image03;
    engine::List<engine::Ref<engine::Text>> Coin_Texts;
    engine::List<Spec> Specs;
    engine::Ref<engine::Slider> Power;
    engine::Ref<engine::Slider> Range;
    engine::Ref<engine::Slider> Magazine;
    engine::Ref<engine::Slider> Reload;
    engine::Ref<engine::Text> _Power;
    engine::Ref<engine::Text> _Range;
    engine::Ref<engine::Text> _Magazine;
    engine::Ref<engine::Text> _Reload;

    /// Starts on the stored gun (4 when none), marks gun 4 owned, shows it.
    void Awake() override;
    /// Shows the display models when the menu opened straight on the gun panel.
    void Start() override;
    void Update() override;

    void UpdateStatus();
    void Next();
    void Previous();
    /// The select button: the current gun becomes the one carried (the button shows only for owned guns).
    void SaveGun();
    void DisplayGunPrice();
    /// The confirmation button: buys the current gun; neither selects it nor counts for achievements.
    void BuyGun();
    bool CheckBuyAvailability(int Price);
    void UpdateCoins();
    /// Paid skin 1 or 2: bought if needed, then painted and selected.
    void CheckTextureAvailbility(int index);
    /// Paints skin `index` on the current gun's model and records it.
    void ApplyTexture(int index);

    static void Reflect(engine::TypeBuilder<WeaponNavigationNew>& t);
};

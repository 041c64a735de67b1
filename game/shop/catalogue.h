#pragma once
// The weapon catalogue: plain records the designers fill in the scenes, one family per screen that uses
// them. The gun store holds `Weapons` (with `WeaponSpecs`, `WeaponAttachments`, `WeaponTextures`) in its
// category arrays, the weapon browser holds `GunRenderObjects`, `GunTextures` and `Spec` in arrays indexed
// by gun index, and the mission's skin applier holds `GunData`, also by gun index. What ties them together
// is the gun index: the first-person kit's weapon number and the number inside every per-gun stored key
// (game/flow/keys.h).

#include <string>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/render/renderers.h"

namespace shop {

/// The most coins a designer may ask for anything (a price past it is a content error).
inline constexpr int kMaxPrice = 10'000'000;
/// Gun indices a record may name.
inline constexpr int kMaxGunIndex = 99;

/// Puts the texture on every material the renderers share: the materials themselves change, so every other
/// object drawn with them shows the new skin too. Returns whether at least one material was painted.
bool PaintSharedMaterials(const engine::List<engine::Ref<engine::MeshRenderer>>& renderers,
                          engine::Texture* texture);

} // namespace shop

/// The store's four gun figures as texts; the store also reads each as a decimal integer for its bar.
struct WeaponSpecs {
    std::string Range = "Undefined";
    std::string Power = "Undefined";
    std::string Magazine = "Undefined";
    std::string Reload = "Undefined";
    static void Reflect(engine::TypeBuilder<WeaponSpecs>& t);
};

/// One attachment of a store gun: entry 0 red-dot sight, 1 holographic sight, 2 silencer.
struct WeaponAttachments {
    std::string Name;
    /// The attachment's model on the store's display gun.
    engine::Ref<engine::GameObject> ObjRefrence;
    int Price = 0;
    /// Shown mounted right now; a run-time mirror, never stored.
    bool Equipped = false;
    static void Reflect(engine::TypeBuilder<WeaponAttachments>& t);
};

/// One skin of a store gun; its position in the gun's list is its skin index.
struct WeaponTextures {
    std::string Name;
    /// Put on the gun's materials when this skin is applied.
    engine::Ref<engine::Texture> TargetTexture;
    /// The picture on the skin's button.
    engine::Ref<engine::Sprite> UI_Display;
    int Price = 0;
    static void Reflect(engine::TypeBuilder<WeaponTextures>& t);
};

/// One gun offered by the store.
struct Weapons {
    std::string Name;
    /// The display model; the store shows exactly one at a time.
    engine::Ref<engine::GameObject> Gun;
    WeaponSpecs Specs;
    /// Exactly three, in the fixed order red dot, holographic, silencer, even on a gun offering fewer.
    engine::List<WeaponAttachments> Attachments;
    engine::List<WeaponTextures> Textures;
    /// The display model's renderers that receive the skin.
    engine::List<engine::Ref<engine::MeshRenderer>> RenderTarget;
    int WeaponIndex = 0;
    bool RedDot = false;
    bool Holographic = false;
    bool Silencer = false;
    int Price = 0;
    static void Reflect(engine::TypeBuilder<Weapons>& t);
};

/// The browser's display model of one gun.
struct GunRenderObjects {
    std::string Name;
    engine::List<engine::Ref<engine::MeshRenderer>> renders;
    static void Reflect(engine::TypeBuilder<GunRenderObjects>& t);
};

/// The browser's three skins of one gun (skin 0 free, 1 and 2 paid).
struct GunTextures {
    std::string Name;
    engine::Ref<engine::Texture> Texture01;
    engine::Ref<engine::Sprite> Sprite01;
    engine::Ref<engine::Texture> Texture02;
    engine::Ref<engine::Sprite> Sprite02;
    engine::Ref<engine::Texture> Texture03;
    engine::Ref<engine::Sprite> Sprite03;
    /// Not read: the browser charges a fixed price per paid skin.
    engine::List<int> Prices;
    static void Reflect(engine::TypeBuilder<GunTextures>& t);
};

/// The browser's figures of one gun, percentages.
struct Spec {
    std::string Name;
    float Power = 0;
    float Range = 0;
    float Magazine = 0;
    float Reload = 0;
    static void Reflect(engine::TypeBuilder<Spec>& t);
};

/// The mission's view of one gun.
struct GunData {
    /// Reported in the "Gun" analytics event.
    std::string GunName;
    /// The in-mission gun models' renderers.
    engine::List<engine::Ref<engine::MeshRenderer>> TargetRenderers;
    /// Position k is skin k.
    engine::List<engine::Ref<engine::Texture>> Textures;
    static void Reflect(engine::TypeBuilder<GunData>& t);
};

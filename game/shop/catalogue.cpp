/*
 * Implements skin painting and the reflection of the catalogue records. Each Reflect pairs field
 * names with members, and a Range call bounds the field added just before it, using the limits
 * from the header. The records carry no logic of their own; PaintSharedMaterials is the one
 * function here that changes materials, and it works on whichever renderers it is handed.
 */
#include "game/shop/catalogue.h"

namespace shop {

// Gives false for an empty list or when every material slot is empty. The texture is not checked,
// so a null one is assigned like any other and still counts as painted.
bool PaintSharedMaterials(const engine::List<engine::Ref<engine::MeshRenderer>>& renderers,
                          engine::Texture* texture) {
    bool painted = false;
    for (const auto& renderer : renderers) {
        // An empty slot ends the callback, as every missing reference does.
        for (const auto& material : renderer->sharedMaterials) {
            // Unlike an empty renderer slot, an empty material slot is passed over, so the
            // remaining materials still get the texture.
            if (!material) continue;
            material->mainTexture = texture;
            painted = true;
        }
    }
    return painted;
}

} // namespace shop

void WeaponSpecs::Reflect(engine::TypeBuilder<WeaponSpecs>& t) {
    t.Field("Range", &WeaponSpecs::Range)
        .Field("Power", &WeaponSpecs::Power)
        .Field("Magazine", &WeaponSpecs::Magazine)
        .Field("Reload", &WeaponSpecs::Reload);
}

// Range has to stay directly behind Price; moved after Equipped it would apply to the flag.
void WeaponAttachments::Reflect(engine::TypeBuilder<WeaponAttachments>& t) {
    t.Field("Name", &WeaponAttachments::Name)
        .Field("ObjRefrence", &WeaponAttachments::ObjRefrence)
        .Field("Price", &WeaponAttachments::Price)
        .Range(0, shop::kMaxPrice)
        .Field("Equipped", &WeaponAttachments::Equipped);
}

void WeaponTextures::Reflect(engine::TypeBuilder<WeaponTextures>& t) {
    t.Field("Name", &WeaponTextures::Name)
        .Field("TargetTexture", &WeaponTextures::TargetTexture)
        .Field("UI_Display", &WeaponTextures::UI_Display)
        .Field("Price", &WeaponTextures::Price)
        .Range(0, shop::kMaxPrice);
}

// The two whole numbers have different bounds: WeaponIndex runs from 0 to 99, Price from 0 to
// 10,000,000.
void Weapons::Reflect(engine::TypeBuilder<Weapons>& t) {
    t.Field("Name", &Weapons::Name)
        .Field("Gun", &Weapons::Gun)
        .Field("Specs", &Weapons::Specs)
        .Field("Attachments", &Weapons::Attachments)
        .Field("Textures", &Weapons::Textures)
        .Field("RenderTarget", &Weapons::RenderTarget)
        .Field("WeaponIndex", &Weapons::WeaponIndex)
        .Range(0, shop::kMaxGunIndex)
        .Field("RedDot", &Weapons::RedDot)
        .Field("Holographic", &Weapons::Holographic)
        .Field("Silencer", &Weapons::Silencer)
        .Field("Price", &Weapons::Price)
        .Range(0, shop::kMaxPrice);
}

void GunRenderObjects::Reflect(engine::TypeBuilder<GunRenderObjects>& t) {
    t.Field("Name", &GunRenderObjects::Name).Field("renders", &GunRenderObjects::renders);
}

// The three skins are separate member pairs, not a list, so a fourth would need two new members
// and two more lines here.
void GunTextures::Reflect(engine::TypeBuilder<GunTextures>& t) {
    t.Field("Name", &GunTextures::Name)
        .Field("Texture01", &GunTextures::Texture01)
        .Field("Sprite01", &GunTextures::Sprite01)
        .Field("Texture02", &GunTextures::Texture02)
        .Field("Sprite02", &GunTextures::Sprite02)
        .Field("Texture03", &GunTextures::Texture03)
        .Field("Sprite03", &GunTextures::Sprite03)
        .Field("Prices", &GunTextures::Prices)
        .Range(0, shop::kMaxPrice);
}

// Shares its four figure names with WeaponSpecs, but here they are floats and there they are
// strings.
void Spec::Reflect(engine::TypeBuilder<Spec>& t) {
    t.Field("Name", &Spec::Name)
        .Field("Power", &Spec::Power)
        .Field("Range", &Spec::Range)
        .Field("Magazine", &Spec::Magazine)
        .Field("Reload", &Spec::Reload);
}

void GunData::Reflect(engine::TypeBuilder<GunData>& t) {
    t.Field("GunName", &GunData::GunName)
        .Field("TargetRenderers", &GunData::TargetRenderers)
        .Field("Textures", &GunData::Textures);
}

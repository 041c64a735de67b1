/*
 * Gives the built-in asset types their reflected fields, Material its lookups by name and
 * TemplateAsset its way into a scene. Material keeps textures and colours in small lists searched
 * from the front, and its setters replace a match or append. RegisterAssetTypes makes the types
 * known by name, which data needs before it can declare them.
 */
#include "platform/engine/assets/asset_types.h"

#include <fmt/format.h>

#include "platform/engine/core/engine.h"

namespace engine {

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
    t.Field("length", &AudioClip::length).Field("voice", &AudioClip::voice);
}

void Texture::Reflect(TypeBuilder<Texture>& t) {
    t.Field("width", &Texture::width).Field("height", &Texture::height).Field("color", &Texture::color).Field("file", &Texture::file);
}

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
    t.Field("texture", &Sprite::texture)
        .Field("rect", &Sprite::rect)
        .Field("color", &Sprite::color)
        .Field("icon", &Sprite::icon)
        .Field("iconColor", &Sprite::iconColor);
}

void MaterialTexture::Reflect(TypeBuilder<MaterialTexture>& t) {
    t.Field("name", &MaterialTexture::name).Field("texture", &MaterialTexture::texture);
}

void MaterialColor::Reflect(TypeBuilder<MaterialColor>& t) {
    t.Field("name", &MaterialColor::name).Field("color", &MaterialColor::color);
}

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color)
        .Field("mainTexture", &Material::mainTexture)
        .Field("textures", &Material::textures)
        .Field("colors", &Material::colors);
}

// A nullptr can mean that the name is absent or that its entry holds an empty reference. The
// separate mainTexture is not searched.
Texture* Material::GetTexture(std::string_view name) const {
    for (const auto& t : textures)
        if (t.name == name) return t.texture.Get();
    return nullptr;
}

// Replacing in place keeps one entry per name; GetTexture stops at the first match and would not
// reach a second. Passing nullptr empties the entry but keeps its name in the list.
void Material::SetTexture(std::string_view name, Texture* texture) {
    for (auto& t : textures)
        if (t.name == name) {
            t.texture = texture;
            return;
        }
    textures.push_back({std::string(name), texture});
}

bool Material::HasColor(std::string_view name) const {
    for (const auto& c : colors)
        if (c.name == name) return true;
    return false;
}

// White can also be a stored colour, so a caller that must tell it from a missing name asks
// HasColor.
Color Material::GetColor(std::string_view name) const {
    for (const auto& c : colors)
        if (c.name == name) return c.color;
    return Color::White;
}

void Material::SetColor(std::string_view name, Color color) {
    for (auto& c : colors)
        if (c.name == name) {
            c.color = color;
            return;
        }
    colors.push_back({std::string(name), color});
}

void TemplateAsset::Reflect(TypeBuilder<TemplateAsset>& t) {
    t.Field("file", &TemplateAsset::file);
}

GameObject* TemplateAsset::Root() const {
    return root_.Get();
}

void TemplateAsset::SetRoot(GameObject* root) {
    root_ = root;
}

GameObject& TemplateAsset::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    GameObject* root = root_.Get();
    // Checked before the dereference below, since the reference is empty until SetRoot supplies a
    // tree and again once that tree is gone.
    if (!root) ThrowScriptError(fmt::format("template \"{}\" has no loaded object tree", Name()));
    return Engine::Current().Instantiate(*root, position, rotation, parent);
}

void RegisterAssetTypes() {
    auto& r = TypeRegistry::Get();
    // Asset is the default Base of the RegisterAssetType calls below, so it comes first. The two
    // entry structs use plain Register because they do not derive from Asset, which
    // RegisterAssetType asserts.
    r.Register<Asset>("Asset");
    r.Register<MaterialTexture>("MaterialTexture");
    r.Register<MaterialColor>("MaterialColor");
    RegisterAssetType<AudioClip>("AudioClip");
    RegisterAssetType<Texture>("Texture");
    RegisterAssetType<Sprite>("Sprite");
    RegisterAssetType<Material>("Material");
    RegisterAssetType<TemplateAsset>("TemplateAsset");
}

} // namespace engine

#pragma once
// The engine's plain asset types. Other modules add theirs with RegisterAssetType (see asset.h).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/asset.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/math.h"

namespace engine {

class GameObject;
class Transform;

/// A sound clip; headless, so only its length and the name of the sound a frontend makes for it.
class AudioClip : public Asset {
public:
    float length = 0; ///< seconds
    /// The synthesized sound a frontend plays (its recipe name); empty: the clip's own name.
    std::string voice;
    static void Reflect(TypeBuilder<AudioClip>& t);
};

/// An image; headless runs draw it as one colour.
class Texture : public Asset {
public:
    int width = 1;
    int height = 1;
    /// What a frontend without the picture shows: the whole texture in one colour.
    Color color = Color::White;
    /// A PNG under the content folder a frontend draws instead ("images/levels/level01.png"); empty: none.
    std::string file;
    static void Reflect(TypeBuilder<Texture>& t);
};

/// A rectangle of a texture, tinted.
class Sprite : public Asset {
public:
    Ref<Texture> texture;
    Vector4 rect{0, 0, 0, 0}; ///< x, y, width, height in pixels; a zero size means the whole texture
    Color color = Color::White;
    /// A glyph of the interface's icon font drawn over the sprite, as its hex code point ("f04c"), or a gun
    /// class's silhouette ("gun.rifle"); empty: none. A frontend without the font shows the plain colour.
    std::string icon;
    Color iconColor = Color::White;
    static void Reflect(TypeBuilder<Sprite>& t);
};

/// A texture a material knows under a name ("_BumpMap").
struct MaterialTexture {
    std::string name;
    Ref<Texture> texture;
    static void Reflect(TypeBuilder<MaterialTexture>& t);
};

/// A colour a material knows under a name ("_EmissionColor").
struct MaterialColor {
    std::string name;
    Color color = Color::White;
    static void Reflect(TypeBuilder<MaterialColor>& t);
};

/// Surface settings. Copyable: a renderer keeps its own copy to change per object.
class Material : public Asset {
public:
    Color color = Color::White;
    Ref<Texture> mainTexture;
    std::vector<MaterialTexture> textures;
    std::vector<MaterialColor> colors;

    /// The named texture, or nullptr.
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);
    bool HasColor(std::string_view name) const;
    /// The named colour; white when it has none.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color color);

    static void Reflect(TypeBuilder<Material>& t);
};

/// An object tree kept dormant outside every scene and copied into scenes. Its file is loaded into the
/// tree by the scene loader; every instance is a full independent scene object.
class TemplateAsset : public Asset {
public:
    std::string file; ///< relative to the content folder

    /// The dormant root, or nullptr before it is loaded (or after its engine is gone).
    GameObject* Root() const;
    void SetRoot(GameObject* root);
    /// A new instance in the active scene (or under parent); a script error when there is no root.
    GameObject& Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

    static void Reflect(TypeBuilder<TemplateAsset>& t);

private:
    Ref<GameObject> root_;
};

/// Registers Asset and the types above with reflection and as asset types. Safe to call more than once.
void RegisterAssetTypes();

} // namespace engine

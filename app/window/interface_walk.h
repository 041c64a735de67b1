#pragma once
// The screen-space interface as a flat list of things to draw, read from the interface components in
// the order they are drawn: canvases by sorting order (stable, so equal canvases keep hierarchy order),
// and within a canvas hierarchy order (later siblings and children over earlier ones), as hit testing
// sees it. Rects are pixels from the top left, y down, ready for ImGui's draw lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/math.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect.h"

namespace engine {
class GameObject;
}

namespace frontend {

/// Scene: 3-D objects inside the interface's tree (a gun on display in the shop), drawn by the scene's
/// camera at this point of the order: over what the panel shows behind it, under the panel's own items.
enum class UiItemKind { Image, Text, Slider, WorldText, Scene };

/// One thing to draw.
struct UiItem {
    UiItemKind kind = UiItemKind::Image;
    engine::Rect rect;
    /// Final colour: the graphic's tint, its sprite's and texture's colours, the groups' alpha and the
    /// button's disabled dimming.
    engine::Color color = engine::Color::White;
    /// Images: how much shows from the left, 0 to 1.
    float fill = 1;
    /// Images: turn about the rect's centre, degrees clockwise on screen.
    float rotation = 0;
    /// Images: the sprite's icon-font code point (0: none) and its colour, alpha included.
    std::uint32_t icon = 0;
    /// Images: a gun class's silhouette instead ("gun.rifle" gives "rifle"; empty: none).
    std::string_view gun;
    engine::Color iconColor = engine::Color::White;
    /// Images: the texture's picture file under the content folder (empty: none), the part of it the
    /// sprite shows (u0, v0, u1, v1, v down) and the tint without the texture's stand-in colour.
    std::string_view picture;
    engine::Vector4 pictureUv{0, 0, 1, 1};
    engine::Color pictureTint = engine::Color::White;
    /// Texts.
    std::string text;
    int fontSize = 14;
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    /// Sliders without a fill bar of their own: where the knob is, 0 to 1.
    float value = 0;
    /// The object it comes from (for the window's pressed look); a Scene's 3-D object.
    const engine::GameObject* object = nullptr;
};

/// The interface items of the current engine's active scene objects, for a screen of this height.
/// Reuses the list's storage.
void WalkInterface(float screenHeight, std::vector<UiItem>& out);

/// Multiplier a button's disabled look applies to its graphic.
inline constexpr engine::Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

} // namespace frontend

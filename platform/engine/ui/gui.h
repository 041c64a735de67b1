#pragma once
// The immediate-mode GUI pass: calls made inside OnGUI() are recorded, in order, into a draw list that a
// frontend draws and tests read. The list is cleared at the start of each frame (by the UiSystem, or by
// the first call of a new frame without one). Rects are pixels from the top left of the screen, y down.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/rect.h"

namespace engine {

/// How DrawTexture fits a texture into its rect.
enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

enum class GuiCommandKind { Label, Button, Texture };

/// One recorded call.
struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    Rect rect;
    std::string text;
    Ref<Texture> texture;
    ScaleMode scaleMode = ScaleMode::StretchToFill;
    /// Where the texture lands inside rect after scaling (ScaleToFit may leave bars).
    Rect drawRect;
    int fontSize = 0;
    Color color = Color::White;
    /// A Button the player clicked this frame.
    bool clicked = false;
};

/// Immediate-mode calls for OnGUI().
class Gui {
public:
    static int ScreenWidth();
    static int ScreenHeight();
    /// The font size of later text calls; 0 means the skin's default. Kept across frames.
    static int FontSize();
    static void SetFontSize(int size);
    /// The tint of later calls. Kept across frames.
    static Color GetColor();
    static void SetColor(Color color);

    static void Label(const Rect& rect, std::string_view text);
    /// True when the player clicked it this frame: the pointer was released inside the rect.
    static bool Button(const Rect& rect, std::string_view text);
    static void DrawTexture(const Rect& rect, const Texture* texture,
                            ScaleMode mode = ScaleMode::StretchToFill);

    /// This frame's calls in order.
    static std::span<const GuiCommand> DrawList();
    /// Starts a new frame's list.
    static void BeginFrame();
    /// Empties the list and restores the font size and colour (tests).
    static void Reset();
};

} // namespace engine

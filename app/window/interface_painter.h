#pragma once
// Paints the interface with ImGui's draw lists: the interface components (from the walk), the
// immediate-mode GUI pass, placed ads, the on-screen touch controls and the full-screen ad overlay.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/combat_feedback.h"
#include "app/window/interface_walk.h"
#include "app/window/on_screen_controls.h"
#include "app/window/touch_config.h"

struct ImFont;

namespace frontend {

class InterfacePainter {
public:
    InterfacePainter() = default;
    InterfacePainter(const InterfacePainter&) = delete;
    InterfacePainter& operator=(const InterfacePainter&) = delete;
    /// Frees the pictures' textures: the GL context must still be current.
    ~InterfacePainter();
    /// Where textures' picture files are read from (the content folder).
    void SetContentFolder(std::filesystem::path folder) { content_ = std::move(folder); }
    /// The font texts are drawn with (ImGui's default when null).
    void SetFont(ImFont* font) { font_ = font; }
    /// The text font with the icon font's glyphs merged in, added to ImGui's atlas (before its first frame).
    static ImFont* LoadFonts();

    /// The interface components and the GUI pass of the current engine, in the background draw list.
    /// pressed is the object the pointer holds down (drawn darker), or null.
    void PaintInterface(float width, float height, const engine::GameObject* pressed);
    /// Banners and native ads that are loaded and visible.
    void PaintPlacedAds(float width, float height);
    /// The on-screen controls, in the foreground draw list.
    void PaintControls(const OnScreenLayout& layout, const TouchConfig& config,
                       const DeviceSnapshot& snapshot);
    /// The fight's feedback over the HUD (hit and kill markers, damage, ammo, gun, kill feed, crosshair
    /// spread); nothing while the game is paused or the player is down.
    void PaintFeedback(float width, float height);
    /// The interstitial or video overlay as a modal ImGui window, closed by its button; true while one shows.
    bool PaintOverlay(float width, float height);
    /// Draws the 3-D objects the interface holds (its Scene items) at their place in the order, while
    /// the draw lists render; without one they stay hidden behind the panels.
    void SetSceneDrawer(std::function<void(const engine::GameObject&)> draw) { sceneDrawer_ = std::move(draw); }

private:
    /// The picture's texture, loaded on first use; 0 when it cannot be read (said once in the log), and the
    /// caller draws the texture's colour instead.
    unsigned PictureTexture(std::string_view file);

    ImFont* font_ = nullptr;
    std::filesystem::path content_;
    std::map<std::string, unsigned, std::less<>> pictures_;
    std::function<void(const engine::GameObject&)> sceneDrawer_;
    std::vector<UiItem> items_;
    CombatFeedback feedback_;
};

} // namespace frontend

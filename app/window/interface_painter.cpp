/*
 * Turns the state of the interface, ads, touch controls and fight into ImGui draw commands, with
 * pictures uploaded once as OpenGL textures. The helpers at the top place text, glyphs, gun shapes
 * and pictures in top-down pixel rects, and the paint methods feed them. Most painting goes to the
 * background list, where a method called later covers an earlier one; the touch controls use the
 * foreground list and the ad overlay is a window. Scene items are only queued as callbacks that
 * point into items_, so the painter and that list must stay untouched until the draw lists have
 * been rendered.
 */
#include "app/window/interface_painter.h"

#include <imgui.h>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <stb/stb_image.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "app/window/ad_layout.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/ui/gui.h"
#include "platform/services/services.h"

namespace frontend {

using engine::Color;
using engine::Rect;

namespace {

// Clamps first, so a computed alpha of 1.2 packs as fully opaque and a negative one as fully
// clear.
ImU32 ToU32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

ImVec2 Corner(const Rect& r) {
    return {r.x, r.y};
}
ImVec2 FarCorner(const Rect& r) {
    return {r.x + r.width, r.y + r.height};
}

// Places the text as one block inside the rect; wrapped lines stay left-aligned within that block.
// Text larger than the rect isn't clipped: with a centred anchor it spills over equally on both
// sides.
void Text(ImDrawList* list, ImFont* font, const Rect& r, float size, Color color, engine::TextAnchor anchor,
          const std::string& text) {
    if (!font) font = ImGui::GetFont();
    // A wrap width of 0 means no wrapping to ImGui, so a rect without width works as a bare point
    // the text is anchored to.
    const float wrap = r.width > 0 ? r.width : 0;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str(), text.c_str() + text.size());
    // Relies on the anchors being numbered row by row from the upper left: 4 gives column 1 and
    // row 1. Each step adds half of the spare room, so a 40 pixel text in a 100 pixel rect starts
    // at 0, 30 or 60.
    const int column = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    const float x = r.x + (r.width - extent.x) * 0.5f * static_cast<float>(column);
    const float y = r.y + (r.height - extent.y) * 0.5f * static_cast<float>(row);
    // Whole pixels keep the glyphs from being smeared between neighbouring pixels.
    list->AddText(font, size, ImVec2(std::floor(x), std::floor(y)), ToU32(color), text.c_str(),
                  text.c_str() + text.size(), wrap);
}

// An icon-font glyph centred in the rect, filling most of its shorter side, turned clockwise by degrees
// about the rect's centre (a pointer hand aimed at a button).
void Icon(ImDrawList* list, ImFont* font, const Rect& r, std::uint32_t code, Color color, float degrees = 0,
          bool shadow = false) {
    // Looks the glyph up without the fallback, so a font that lacks the icon draws nothing rather
    // than a substitute character.
    if (!font || !font->FindGlyphNoFallback(static_cast<ImWchar>(code))) return;
    // The three-byte UTF-8 form, right for codes from 0x800 to 0xffff: 0xf000 becomes ef 80 80.
    // Image passes on nothing above 0xffff.
    char utf8[4] = {static_cast<char>(0xe0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3f)),
                    static_cast<char>(0x80 | (code & 0x3f)), 0};
    const float size = std::min(r.width, r.height) * 0.62f;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, utf8);
    // Remembers where this glyph's vertices begin, before the shadow is added, so the turn below
    // moves shadow and glyph together and leaves earlier drawing alone.
    const int first = list->VtxBuffer.Size;
    const ImVec2 at{std::floor(r.x + (r.width - extent.x) * 0.5f), std::floor(r.y + (r.height - extent.y) * 0.5f)};
    // A glyph on no tile of its own gets a soft shadow, so it reads over a bright sky or sand too.
    if (shadow) {
        const float off = std::max(1.0f, size * 0.05f);
        list->AddText(font, size, {at.x + off, at.y + off}, ToU32({0, 0, 0, 0.55f * color.a}), utf8);
    }
    list->AddText(font, size, at, ToU32(color), utf8);
    if (std::fabs(degrees) < 0.01f) return;
    // The glyph's own quad turned in place: text has no rotation of its own.
    const float a = degrees * engine::Deg2Rad, c = std::cos(a), s = std::sin(a);
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& p = list->VtxBuffer[i].pos;
        // With y pointing down this turns clockwise: at 90 degrees a point to the right of the
        // centre, (1, 0), lands below it at (0, 1).
        const float dx = p.x - cx, dy = p.y - cy;
        p = {cx + dx * c - dy * s, cy + dx * s + dy * c};
    }
}

// A gun class's side view, muzzle to the right, from boxes in the rect's unit square (x right, y down).
void GunSilhouette(ImDrawList* list, const Rect& r, std::string_view gun, Color color) {
    // Opposite corners as fractions of the drawing area, which is twice as wide as it is high, so
    // 0.1 in y is half as many pixels as 0.1 in x.
    struct Box {
        float x0, y0, x1, y1;
    };
    static const Box pistol[] = {{0.2f, 0.3f, 0.8f, 0.44f}, {0.25f, 0.44f, 0.4f, 0.78f}, {0.4f, 0.44f, 0.5f, 0.52f}};
    static const Box smg[] = {{0.12f, 0.34f, 0.72f, 0.5f}, {0.72f, 0.39f, 0.9f, 0.45f}, {0.46f, 0.5f, 0.56f, 0.82f},
                              {0.28f, 0.5f, 0.37f, 0.72f}, {0.02f, 0.36f, 0.12f, 0.46f}};
    static const Box rifle[] = {{0.02f, 0.4f, 0.22f, 0.6f},  {0.22f, 0.37f, 0.62f, 0.52f}, {0.62f, 0.41f, 0.96f, 0.46f},
                                {0.42f, 0.52f, 0.52f, 0.8f}, {0.3f, 0.52f, 0.37f, 0.72f},  {0.38f, 0.3f, 0.5f, 0.37f}};
    static const Box shotgun[] = {{0.02f, 0.42f, 0.26f, 0.62f}, {0.26f, 0.4f, 0.97f, 0.47f},
                                  {0.55f, 0.47f, 0.78f, 0.55f}, {0.3f, 0.47f, 0.37f, 0.66f}};
    static const Box sniper[] = {{0.02f, 0.42f, 0.24f, 0.62f}, {0.24f, 0.42f, 0.6f, 0.52f}, {0.6f, 0.45f, 0.98f, 0.49f},
                                 {0.3f, 0.28f, 0.58f, 0.36f},  {0.4f, 0.36f, 0.46f, 0.42f}, {0.33f, 0.52f, 0.39f, 0.7f}};
    static const Box lmg[] = {{0.02f, 0.4f, 0.2f, 0.58f},  {0.2f, 0.34f, 0.66f, 0.54f}, {0.66f, 0.4f, 0.96f, 0.47f},
                              {0.38f, 0.54f, 0.56f, 0.74f}, {0.26f, 0.54f, 0.33f, 0.72f}, {0.8f, 0.47f, 0.82f, 0.78f}};
    auto draw = [&](const Box* boxes, std::size_t count) {
        // The silhouette keeps a gun's proportions inside the tile, centred.
        const float side = std::min(r.width, r.height * 2.0f) * 0.9f;
        // A 100 by 100 tile gives side 90, so the gun is drawn 90 wide and 45 high, starting 5
        // pixels in from the left and 27.5 from the top.
        const float w = side, h = side * 0.5f, x = r.x + (r.width - w) * 0.5f, y = r.y + (r.height - h) * 0.5f;
        for (std::size_t i = 0; i < count; ++i)
            list->AddRectFilled({x + boxes[i].x0 * w, y + boxes[i].y0 * h}, {x + boxes[i].x1 * w, y + boxes[i].y1 * h}, ToU32(color));
    };
    // A name that matches none of the cases gets the rifle's shape, so an unknown gun class still
    // shows something.
    if (gun == "pistol") draw(pistol, std::size(pistol));
    else if (gun == "smg") draw(smg, std::size(smg));
    else if (gun == "shotgun") draw(shotgun, std::size(shotgun));
    else if (gun == "sniper") draw(sniper, std::size(sniper));
    else if (gun == "lmg") draw(lmg, std::size(lmg));
    else draw(rifle, std::size(rifle));
}

// Draws one image item by the first form that applies: picture, gun silhouette, icon glyph, then a
// plain rectangle. The colour means something different in each: it tints a picture, fills the
// tile behind a gun or icon, and is the rectangle itself otherwise.
void Image(ImDrawList* list, ImFont* font, const UiItem& item, Color color, unsigned picture) {
    Rect r = item.rect;
    const float fill = std::clamp(item.fill, 0.0f, 1.0f);
    // The fill cuts the width from the right, as a progress bar does; a fill of 0 leaves nothing
    // to draw and returns before a texture or glyph is considered.
    r.width *= fill;
    if (r.width <= 0 || r.height <= 0) return;
    if (picture != 0) {
        const engine::Vector4 uv = item.pictureUv;
        // The texture is cut at the same fraction as the rect, so a half-filled picture shows its
        // left half instead of being squeezed: u from 0.25 to 0.75 at fill 0.5 ends at 0.5.
        const float u1 = uv.x + (uv.z - uv.x) * fill;
        const float a = item.rotation * engine::Deg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        // The centre is taken from the full rect, not the filled part, so a turned bar keeps its
        // pivot while its fill changes.
        const ImVec2 centre{item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f};
        auto turn = [&](float x, float y) {
            const float dx = x - centre.x, dy = y - centre.y;
            return ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
        };
        // The GL texture name travels inside ImGui's texture id, which the rendering backend must
        // read back as a GL name. Corners and texture coordinates are listed in the same order,
        // clockwise from the upper left.
        list->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(picture)), turn(r.x, r.y),
                           turn(r.x + r.width, r.y), turn(r.x + r.width, r.y + r.height), turn(r.x, r.y + r.height),
                           {uv.x, uv.y}, {u1, uv.y}, {u1, uv.w}, {uv.x, uv.w}, ToU32(color));
        return;
    }
    if (!item.gun.empty()) {
        // An almost clear colour leaves out the tile and the silhouette stands alone; its own
        // colour comes from iconColor.
        if (color.a > 0.01f) list->AddRectFilled(Corner(r), FarCorner(r), ToU32(color), std::min(r.width, r.height) * 0.18f);
        GunSilhouette(list, r, item.gun, item.iconColor);
        return;
    }
    // An icon whose glyph the font lacks fails this test and falls through to the plain rectangle,
    // so the item stays visible.
    if (item.icon != 0 && item.icon <= 0xffff && font && font->FindGlyphNoFallback(static_cast<ImWchar>(item.icon))) {
        // Icon buttons are rounded tiles; a clear sprite leaves the glyph on its own.
        if (color.a > 0.01f)
            list->AddRectFilled(Corner(r), FarCorner(r), ToU32(color), std::min(r.width, r.height) * 0.18f);
        Icon(list, font, r, item.icon, item.iconColor, item.rotation, color.a <= 0.01f);
        return;
    }
    if (std::fabs(item.rotation) < 0.01f) {
        list->AddRectFilled(Corner(r), FarCorner(r), ToU32(color));
        return;
    }
    const float a = item.rotation * engine::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    // The same pivot rule as for pictures: the centre of the unfilled rect.
    const ImVec2 centre{item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f};
    auto turn = [&](float x, float y) {
        const float dx = x - centre.x, dy = y - centre.y;
        return ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
    };
    list->AddQuadFilled(turn(r.x, r.y), turn(r.x + r.width, r.y), turn(r.x + r.width, r.y + r.height),
                        turn(r.x, r.y + r.height), ToU32(color));
}

// RGBA pixels of a PNG, or empty. The browser decodes the files it preloads itself.
std::vector<unsigned char> ReadPicture(const std::filesystem::path& path, int& width, int& height) {
    // Both branches copy the decoder's buffer into the vector and free it at once, so the caller
    // never owns decoder memory. An empty result is the only sign of failure; width and height
    // mean nothing then.
    std::vector<unsigned char> out;
#ifdef __EMSCRIPTEN__
    // Finds only images that were preloaded under exactly this path; the buffer it returns belongs
    // to the caller.
    char* pixels = emscripten_get_preloaded_image_data(path.c_str(), &width, &height);
    if (pixels) out.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::free(pixels);
#else
    int channels = 0;
    // Asking for 4 channels makes the decoder expand grey or RGB files, so the size is width *
    // height * 4 whatever the file holds.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels) out.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
#endif
    return out;
}

// The scene drawer the draw lists call back while they render (the painting painter's).
const std::function<void(const engine::GameObject&)>* g_sceneDrawer = nullptr;

// Runs while the draw lists are rendered, not while they are built. The user data is the address
// of an element of items_, and the drawer is reached through the global because ImGui passes only
// a plain function and a pointer.
void DrawScenePart(const ImDrawList*, const ImDrawCmd* command) {
    const auto* item = static_cast<const UiItem*>(command->UserCallbackData);
    if (g_sceneDrawer && *g_sceneDrawer && item->object) (*g_sceneDrawer)(*item->object);
}

// Kill feed, newest on top, under the health bar; u is a hundredth of the screen's height.
void PaintKillFeed(ImDrawList* list, ImFont* font, const FeedbackState& f, float width, float u) {
    for (std::size_t i = 0; i < f.feed.size(); ++i) {
        // A line stays opaque for 3 seconds and fades over the fourth: at age 3.25 the alpha is
        // 0.75.
        const float a = static_cast<float>(std::clamp(1 - (f.feed[i].age - 3.0), 0.0, 1.0));
        if (a <= 0 || f.feed[i].line.empty()) continue;
        // The row comes from the entry's index, so a line that is skipped leaves its slot empty
        // and the others don't jump. Rows are 4.2 u apart and 3.8 u high; the third one starts at
        // 17.4 u.
        const Rect r{width * 0.015f, 9 * u + static_cast<float>(i) * 4.2f * u, 40 * u, 3.8f * u};
        list->AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, ToU32({0, 0, 0, 0.4f * a}), 0.5f * u);
        Text(list, font, {r.x + u, r.y, r.width - 2 * u, r.height}, 2.8f * u, {1, 1, 1, a}, engine::TextAnchor::MiddleLeft,
             f.feed[i].line);
    }
}

} // namespace

InterfacePainter::~InterfacePainter() {
    // Failed loads are kept in the map as 0 and own no texture, so they are passed over.
    for (const auto& [file, texture] : pictures_)
        if (texture != 0) glDeleteTextures(1, &texture);
}

// Results are cached by file name alone, so changing the content folder later doesn't reload names
// already looked up. The first request for a picture reads and uploads it during painting and
// needs the GL context current.
unsigned InterfacePainter::PictureTexture(std::string_view file) {
    if (file.empty()) return 0;
    if (auto it = pictures_.find(file); it != pictures_.end()) return it->second;
    const std::filesystem::path path = content_ / std::filesystem::path(std::string(file));
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = ReadPicture(path, width, height);
    unsigned texture = 0;
    if (pixels.empty() || width <= 0 || height <= 0) {
        engine::Log::Error(fmt::format("window: cannot read the picture {}; its texture's colour shows instead",
                                       path.string()));
    } else {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only one image level is uploaded. GL's default minifying filter expects mipmaps and
        // would leave the texture incomplete, so a filter without them has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping stops linear filtering from blending the opposite edge into the picture's
        // border.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The pixel rows follow each other without padding. The alignment is state of the whole
        // context, so it is put back to GL's default of 4 after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // A failure is stored too, as 0; otherwise the file would be read again and the error logged
    // on every frame that shows it.
    pictures_.emplace(std::string(file), texture);
    return texture;
}

ImFont* InterfacePainter::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    // Large, so text and glyphs stay sharp when the canvas scales them up.
    const char* textFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* iconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    // The text font must be added before the icons, because merging joins glyphs to the font added
    // last. If the font file isn't on this system, ImGui's built-in font takes its place and the
    // icons merge into that.
    ImFont* font = std::filesystem::exists(textFont) ? io.Fonts->AddFontFromFileTTF(textFont, 48.0f) : io.Fonts->AddFontDefault();
    if (std::filesystem::exists(iconFont)) {
        ImFontConfig merge;
        merge.MergeMode = true;
        merge.PixelSnapH = true;
        // First and last code of the range, ended by 0. It is static because ImGui keeps the
        // pointer and reads the range after this function has returned.
        static const ImWchar icons[] = {0xf000, 0xf2e0, 0};
        io.Fonts->AddFontFromFileTTF(iconFont, 48.0f, &merge, icons);
    }
    // Only returned, not stored: a painter uses it once it is handed over through SetFont.
    return font;
}

void InterfacePainter::PaintInterface(float width, float height, const engine::GameObject* pressed) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // Items are painted in the order of the walk, so later ones cover earlier ones. The list is a
    // member because the Scene callbacks still point into it after this method returns.
    WalkInterface(height, items_);
    // Holds the address of the member, not a copy, so this painter must still exist when the lists
    // are rendered.
    g_sceneDrawer = &sceneDrawer_;
    for (const UiItem& item : items_) {
        switch (item.kind) {
        case UiItemKind::Image: {
            Color c = item.color;
            const unsigned picture = PictureTexture(item.picture);
            // A picture brings its own colours, so the item's colour gives way to the picture's
            // tint; without a readable picture the item's colour is drawn.
            if (picture != 0) c = item.pictureTint;
            // Darkens red, green and blue but not alpha, so a pressed button doesn't turn
            // see-through: 1.0 becomes 0.78. A glyph or gun on it keeps its colour.
            if (pressed && item.object == pressed) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
            Image(list, font_, item, c, picture);
            break;
        }
        case UiItemKind::Text:
            Text(list, font_, item.rect, static_cast<float>(item.fontSize), item.color, item.alignment,
                 item.text);
            break;
        case UiItemKind::WorldText: {
            // Uses only the rect's position, as the middle of a 400 by 100 box. With a centred
            // anchor the text sits on that point, and it wraps at 400 pixels.
            const Rect r{item.rect.x - 200, item.rect.y - 50, 400, 100};
            Text(list, font_, r, static_cast<float>(item.fontSize), item.color, item.alignment, item.text);
            break;
        }
        case UiItemKind::Scene:
            if (sceneDrawer_) {
                // Queued between the commands before and after it, so the object appears at its
                // place in the painting order: over earlier items and under later ones.
                list->AddCallback(DrawScenePart, const_cast<UiItem*>(&item));
                // The scene drawer changes GL state behind ImGui's back; this special callback
                // asks the backend to set up its own state again before the next items.
                list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            }
            break;
        case UiItemKind::Slider: {
            const Rect& r = item.rect;
            const float mid = r.y + r.height * 0.5f;
            // The knob's radius follows the height but never falls under 4 pixels, so a thin
            // slider stays visible: a height of 20 gives 8.
            const float knob = std::max(4.0f, r.height * 0.4f);
            const Color track{0.3f, 0.3f, 0.3f, 0.8f * item.color.a};
            list->AddRectFilled({r.x, mid - 3}, {r.x + r.width, mid + 3}, ToU32(track), 3);
            // The value moves the knob's centre from edge to edge, 0.25 on a 200 pixel track being
            // 50 pixels in; at the ends the knob reaches past the rect by its radius.
            list->AddCircleFilled({r.x + r.width * std::clamp(item.value, 0.0f, 1.0f), mid}, knob,
                                  ToU32(item.color));
            break;
        }
        }
    }

    // The GUI pass: rects are already top-down pixels.
    for (const engine::GuiCommand& c : engine::Gui::DrawList()) {
        // A font size of 0 or less counts as unset and becomes 14.
        const float size = static_cast<float>(c.fontSize > 0 ? c.fontSize : 14);
        switch (c.kind) {
        case engine::GuiCommandKind::Label:
            Text(list, font_, c.rect, size, c.color, engine::TextAnchor::UpperLeft, c.text);
            break;
        case engine::GuiCommandKind::Button:
            // The greys are fixed and take only the alpha of the command's colour; the caption
            // takes the whole colour.
            list->AddRectFilled(Corner(c.rect), FarCorner(c.rect),
                                ToU32({0.2f, 0.2f, 0.2f, 0.85f * c.color.a}), 3);
            list->AddRect(Corner(c.rect), FarCorner(c.rect), ToU32({0.8f, 0.8f, 0.8f, c.color.a}), 3);
            Text(list, font_, c.rect, size, c.color, engine::TextAnchor::MiddleCenter, c.text);
            break;
        case engine::GuiCommandKind::Texture: {
            Color tint = c.color;
            // The texture contributes only its colour, multiplied into the command's; without a
            // texture the command's colour is used as it is.
            if (const engine::Texture* t = c.texture.Get())
                tint = {tint.r * t->color.r, tint.g * t->color.g, tint.b * t->color.b, tint.a * t->color.a};
            list->AddRectFilled(Corner(c.drawRect), FarCorner(c.drawRect), ToU32(tint));
            break;
        }
        }
    }
    (void)width;
}

void InterfacePainter::PaintPlacedAds(float width, float height) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const services::PlacedAd& ad : services::Services::DisplayAds().PlacedAds()) {
        // Both conditions count, so an ad still loading leaves no empty box and a loaded one stays
        // hidden until it is made visible.
        if (!ad.visible || ad.state != services::AdLoadState::Loaded) continue;
        const Rect r = AdRect(ad, {width, height});
        list->AddRectFilled(Corner(r), FarCorner(r), ToU32({0.95f, 0.95f, 0.85f, 1}));
        list->AddRect(Corner(r), FarCorner(r), ToU32({0.4f, 0.4f, 0.3f, 1}));
        Text(list, font_, r, 14, {0.2f, 0.2f, 0.2f, 1}, engine::TextAnchor::MiddleCenter, "Ad: " + ad.name);
    }
}

void InterfacePainter::PaintControls(const OnScreenLayout& layout, const TouchConfig& config,
                                     const DeviceSnapshot& s) {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const Color ring{1, 1, 1, 0.35f};
    if (config.HasOnScreenStick()) {
        const ImVec2 c{layout.stickCentre.x, layout.stickCentre.y};
        list->AddCircleFilled(c, layout.stickRadius, ToU32({0, 0, 0, 0.2f}), 48);
        list->AddCircle(c, layout.stickRadius, ToU32(ring), 48, 2);
        // The stick's y points up and the screen's down, hence the minus: a stick at (0, 0.5) with
        // a radius of 100 puts the knob 50 pixels above the centre.
        const ImVec2 knob{c.x + s.touchStick.x * layout.stickRadius,
                          c.y - s.touchStick.y * layout.stickRadius};
        list->AddCircleFilled(knob, layout.stickRadius * 0.4f, ToU32({1, 1, 1, 0.55f}), 32);
    }
    // One index serves the layout, the configuration and the held flags, so their order must
    // agree. The loop stops at the shorter of the first two lists.
    for (std::size_t i = 0; i < layout.buttons.size() && i < config.onScreenButtons.size(); ++i) {
        const Rect& r = layout.buttons[i];
        // The snapshot's list may be shorter or still empty; a button it doesn't cover is drawn as
        // not held.
        const bool held = i < s.touchButtons.size() && s.touchButtons[i];
        const ImVec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        list->AddCircleFilled(c, r.width * 0.5f, ToU32(held ? Color{1, 1, 1, 0.5f} : Color{0, 0, 0, 0.25f}),
                              40);
        list->AddCircle(c, r.width * 0.5f, ToU32(ring), 40, 2);
        Text(list, font_, r, std::max(12.0f, r.height * 0.22f), {1, 1, 1, 0.9f},
             engine::TextAnchor::MiddleCenter, config.onScreenButtons[i].label);
    }
}

void InterfacePainter::PaintFeedback(float width, float height) {
    const engine::Engine& engine = engine::Engine::Current();
    // Updated before the early return, so the feedback keeps following the clock on frames where
    // nothing is drawn.
    feedback_.Update(engine.GetClock().time);
    const FeedbackState& f = feedback_.State();
    if (!f.inPlay || engine.GetClock().timeScale <= 0 || f.health <= 0) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float u = height / 100.0f; // one hundredth of the screen's height
    const ImVec2 c{std::floor(width * 0.5f), std::floor(height * 0.5f)};
    // Falls in a straight line from 1 to 0 and stays there: 0.3 seconds into a length of 1.2 gives
    // 0.75.
    auto fade = [](double since, double length) { return static_cast<float>(std::clamp(1 - since / length, 0.0, 1.0)); };

    // Damage: the screen's edges run red, and an arrow points at the shooter.
    if (const float a = fade(f.sinceDamage, 1.2) * std::clamp(0.35f + f.damageAmount / 30.0f, 0.0f, 1.0f); a > 0) {
        // Here a is the strength of the hit times its fade. A damage of 6 starts at 0.35 + 0.2 =
        // 0.55, and from 19.5 upwards the strength is full.
        const ImU32 red = ToU32({0.75f, 0.0f, 0.0f, 0.7f * a}), clear = ToU32({0.75f, 0, 0, 0});
        const float band = 18 * u;
        // ImGui takes the corner colours clockwise from the upper left. The clear colour is the
        // same red with no alpha, so the band fades without changing hue. The bands overlap in the
        // corners, which come out stronger.
        list->AddRectFilledMultiColor({0, 0}, {width, band}, red, red, clear, clear);
        list->AddRectFilledMultiColor({0, height - band}, {width, height}, clear, clear, red, red);
        list->AddRectFilledMultiColor({0, 0}, {band, height}, red, clear, clear, red);
        list->AddRectFilledMultiColor({width - band, 0}, {width, height}, clear, red, red, clear);
        if (f.damageKnown) {
            const float turn = f.damageAngle * engine::Deg2Rad;
            // Angle 0 points up and grows clockwise: 90 degrees gives the direction (1, 0), to the
            // right. The side vector is at right angles to it and spreads the arrow's base.
            const ImVec2 dir{std::sin(turn), -std::cos(turn)}, side{-dir.y, dir.x};
            const float r = 16 * u, len = 4.5f * u, half = 2.5f * u;
            const ImVec2 tip{c.x + dir.x * (r + len), c.y + dir.y * (r + len)};
            const ImVec2 b0{c.x + dir.x * r + side.x * half, c.y + dir.y * r + side.y * half};
            const ImVec2 b1{c.x + dir.x * r - side.x * half, c.y + dir.y * r - side.y * half};
            list->AddTriangleFilled(tip, b0, b1, ToU32({0.9f, 0.08f, 0.05f, 0.9f * fade(f.sinceDamage, 1.5)}));
        }
    }

    // The rest is the player's own view's: a tank's camera has the tank's interface instead.
    if (!f.ownView) {
        PaintKillFeed(list, font_, f, width, u);
        return;
    }
    // The crosshair opens with the spread; its centre stays the HUD's own.
    const float gap = std::max(1.2f * u, f.spread * height), tick = 1.6f * u;
    const ImU32 white = ToU32({1, 1, 1, 0.85f}), shadow = ToU32({0, 0, 0, 0.5f});
    for (int k = 0; k < 4; ++k) {
        // The four ticks in turn: right, left, down, up.
        const float dx = k == 0 ? 1.0f : k == 1 ? -1.0f : 0.0f, dy = k == 2 ? 1.0f : k == 3 ? -1.0f : 0.0f;
        // Each tick starts at the gap and runs outwards. The spread is a fraction of the screen's
        // height, so 0.03 on 1000 pixels opens the gap to 30; it never closes below 1.2 u, here
        // 12.
        const ImVec2 a{c.x + dx * gap, c.y + dy * gap}, b{c.x + dx * (gap + tick), c.y + dy * (gap + tick)};
        // The shadow goes first, one pixel down and right and slightly wider, so the white tick
        // lies on top and stays readable on bright ground.
        list->AddLine({a.x + 1, a.y + 1}, {b.x + 1, b.y + 1}, shadow, 0.35f * u);
        list->AddLine(a, b, white, 0.3f * u);
    }
    // Hit marker: four short white strokes; kill marker: a larger red cross with a ring.
    if (const float a = fade(f.sinceKill, 0.7); a > 0) {
        // The kill marker is tested first, and the hit marker is drawn only once it has faded, so
        // the two never overlap.
        const ImU32 red = ToU32({0.95f, 0.1f, 0.08f, a});
        for (int k = 0; k < 4; ++k) {
            // The low bit of k picks left or right and the next bit top or bottom, so four rounds
            // reach all four diagonals.
            const float sx = k % 2 ? 1.0f : -1.0f, sy = k / 2 ? 1.0f : -1.0f;
            list->AddLine({c.x + sx * 1.6f * u, c.y + sy * 1.6f * u}, {c.x + sx * 4.4f * u, c.y + sy * 4.4f * u}, red, 0.7f * u);
        }
        list->AddCircle(c, 5.5f * u, red, 32, 0.35f * u);
    } else if (const float h = fade(f.sinceHit, 0.25); h > 0) {
        for (int k = 0; k < 4; ++k) {
            const float sx = k % 2 ? 1.0f : -1.0f, sy = k / 2 ? 1.0f : -1.0f;
            list->AddLine({c.x + sx * 1.4f * u, c.y + sy * 1.4f * u}, {c.x + sx * 3.0f * u, c.y + sy * 3.0f * u},
                          ToU32({1, 1, 1, h}), 0.4f * u);
        }
    }

    // The gun: name over the magazine and reserve, at the bottom, left of the fire buttons' corner.
    if (!f.weaponName.empty()) {
        char count[48];
        std::snprintf(count, sizeof count, "%d", f.bulletsLeft);
        // A negative reserve is shown as dashes instead of a number.
        char reserve[48];
        if (f.ammo < 0) std::snprintf(reserve, sizeof reserve, "/ --");
        else std::snprintf(reserve, sizeof reserve, "/ %d", f.ammo);
        // Left of the on-screen buttons' bottom row (which reaches 0.64 of the height in from the right
        // edge) on a narrow screen.
        const float right = std::min(width * 0.62f, width - 68 * u), base = height - 4 * u;
        // The magazine is aligned to the right of its box and the reserve to the left of the next,
        // half a u further on, so the two stay together however many digits they have.
        const Rect big{right - 22 * u, base - 8 * u, 11 * u, 8 * u};
        const Rect small{right - 10.5f * u, base - 5.5f * u, 12 * u, 5 * u};
        // Exactly 0 bullets turns the magazine's count red; the reserve keeps its grey.
        const Color tone = f.bulletsLeft == 0 ? Color{1, 0.3f, 0.25f, 1} : Color{1, 1, 1, 0.95f};
        // The dark panel is added before the texts because the list paints in order.
        list->AddRectFilled({right - 23 * u, base - 13 * u}, {right + 2 * u, base + 0.8f * u}, ToU32({0, 0, 0, 0.35f}), 0.8f * u);
        Text(list, font_, big, 7 * u, tone, engine::TextAnchor::LowerRight, count);
        Text(list, font_, small, 3.6f * u, {0.85f, 0.85f, 0.85f, 0.95f}, engine::TextAnchor::LowerLeft, reserve);
        Text(list, font_, {right - 22 * u, base - 12.5f * u, 23 * u, 4 * u}, 3.2f * u, {1, 0.85f, 0.4f, 0.95f},
             engine::TextAnchor::UpperLeft, f.reloading ? f.weaponName + "  RELOADING" : f.weaponName);
    }
    PaintKillFeed(list, font_, f, width, u);
}

bool InterfacePainter::PaintOverlay(float width, float height) {
    // A display ad takes precedence over a video. The flag remembers which service the overlay
    // came from, so the button closes it there.
    const services::AdOverlay* ad = services::Services::DisplayAds().CurrentOverlay();
    const bool display = ad != nullptr;
    if (!ad) ad = services::Services::VideoAds().CurrentOverlay();
    if (!ad) return false;
    // Position, size and background apply to the next window begun, so they must be set before
    // Begin, and on every frame to follow a resize.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, height});
    ImGui::SetNextWindowBgAlpha(0.92f);
    bool closed = false;
    ImGui::Begin("##ad", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    char line[160];
    // A long unit id is cut to fit the buffer instead of running past it.
    std::snprintf(line, sizeof line, "%s  %s", ad->kind == services::AdKind::Video ? "Video ad" : "Ad",
                  ad->unitId.c_str());
    ImGui::SetCursorPos({width * 0.5f - 120, height * 0.4f});
    ImGui::TextUnformatted(line);
    // An overlay without a length shows no time line.
    if (ad->length > 0) {
        std::snprintf(line, sizeof line, "%.0f / %.0f s", ad->elapsed, ad->length);
        ImGui::SetCursorPos({width * 0.5f - 120, height * 0.4f + 30});
        ImGui::TextUnformatted(line);
    }
    ImGui::SetCursorPos({width - 140, 20});
    closed = ImGui::Button("Close", {120, 44});
    ImGui::End();
    // Closing waits until the window is ended and the ad's fields have been read; nothing after
    // this point uses ad.
    if (closed) {
        if (display)
            services::Services::DisplayAds().CloseOverlay();
        else
            services::Services::VideoAds().CloseOverlay();
    }
    // Still true on the frame the button is pressed; the caller sees false on the next call if
    // neither service has an overlay then.
    return true;
}

} // namespace frontend

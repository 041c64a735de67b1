/*
 * Records GUI calls into one draw list kept in shared state. Label, Button and DrawTexture all go
 * through Record, which empties the list when the clock's frame has changed, then fills the next
 * slot with the current font size and colour. Button and DrawTexture finish their own fields on
 * the slot it returns, and DrawList exposes the slots in use.
 */
#include "platform/engine/ui/gui.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/platform_services/screen.h"

namespace engine {

namespace {
struct GuiState {
    // Commands past `count` keep their string storage, so a steady frame records without allocating.
    std::vector<GuiCommand> commands;
    std::size_t count = 0;
    long frame = -1;
    int fontSize = 0;
    Color color = Color::White;
};
GuiState& State() { return CurrentState<GuiState>(); }

long CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().GetClock().frameCount : -1; }

// The returned reference holds only until the next Record, which may grow the vector and move its
// elements.
GuiCommand& Record(GuiCommandKind kind, const Rect& rect, std::string_view text) {
    GuiState& s = State();
    if (s.frame != CurrentFrame()) Gui::BeginFrame();
    if (s.count == s.commands.size()) s.commands.emplace_back();
    GuiCommand& c = s.commands[s.count++];
    // A reused slot still holds an earlier call's data, so each field is overwritten; otherwise a
    // Label could carry an old texture.
    c.kind = kind;
    c.rect = rect;
    c.text.assign(text);
    c.texture.Reset();
    c.scaleMode = ScaleMode::StretchToFill;
    c.drawRect = rect;
    c.fontSize = s.fontSize;
    c.color = s.color;
    c.clicked = false;
    return c;
}

// A 200x100 texture in a 100x100 rect gives 100x50 with ScaleToFit, 25 pixels below the rect's
// top, and 200x100 with ScaleAndCrop, starting 50 pixels left of it. Sizes that would divide by
// zero return the rect unchanged.
Rect Fit(const Rect& rect, const Texture& texture, ScaleMode mode) {
    if (mode == ScaleMode::StretchToFill || texture.width <= 0 || texture.height <= 0 || rect.height <= 0)
        return rect;
    float textureAspect = static_cast<float>(texture.width) / static_cast<float>(texture.height);
    float rectAspect = rect.width / rect.height;
    // Fit shrinks the texture to lie inside; crop grows it to cover (the frontend clips to rect).
    bool matchWidth = (mode == ScaleMode::ScaleToFit) == (textureAspect > rectAspect);
    Vector2 size = matchWidth ? Vector2{rect.width, rect.width / textureAspect}
                              : Vector2{rect.height * textureAspect, rect.height};
    Vector2 min = rect.Center() - size * 0.5f;
    return {min.x, min.y, size.x, size.y};
}
} // namespace

int Gui::ScreenWidth() { return Screen::Width(); }
int Gui::ScreenHeight() { return Screen::Height(); }
int Gui::FontSize() { return State().fontSize; }
void Gui::SetFontSize(int size) { State().fontSize = std::max(size, 0); }
Color Gui::GetColor() { return State().color; }
void Gui::SetColor(Color color) { State().color = color; }

void Gui::Label(const Rect& rect, std::string_view text) { Record(GuiCommandKind::Label, rect, text); }

bool Gui::Button(const Rect& rect, std::string_view text) {
    GuiCommand& c = Record(GuiCommandKind::Button, rect, text);
    if (!Engine::HasCurrent()) return false;
    const InputState& input = Engine::Current().GetInput();
    Vector2 p = input.Pointer();
    // The pointer counts from the bottom left; GUI rects from the top left.
    Vector2 guiPoint{p.x, static_cast<float>(Screen::Height()) - p.y};
    // On a screen 720 pixels high, a release at pointer y 700 is tested as GUI y 20.
    c.clicked = input.PointerButtonUp(0) && rect.Contains(guiPoint);
    return c.clicked;
}

void Gui::DrawTexture(const Rect& rect, const Texture* texture, ScaleMode mode) {
    GuiCommand& c = Record(GuiCommandKind::Texture, rect, {});
    c.texture = const_cast<Texture*>(texture);
    c.scaleMode = mode;
    c.drawRect = texture ? Fit(rect, *texture, mode) : rect;
}

// The span views the state's own storage, so read it before further calls are recorded.
std::span<const GuiCommand> Gui::DrawList() {
    const GuiState& s = State();
    return {s.commands.data(), s.count};
}

void Gui::BeginFrame() {
    State().count = 0;
    // Stamping the frame keeps Record from clearing the list again until the frame changes.
    State().frame = CurrentFrame();
}

void Gui::Reset() {
    GuiState& s = State();
    s.count = 0;
    s.frame = -1;
    s.fontSize = 0;
    s.color = Color::White;
}

} // namespace engine

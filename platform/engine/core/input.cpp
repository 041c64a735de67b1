/*
 * Turns device-written raw input into per-frame state and serves it to scripts.
 * InputState::BeginFrame saves the last keys, buttons and pointer, lets the device update raw_,
 * then derives presses, releases and pointer movement from the difference. ScriptedInput is such a
 * device: its chained calls queue steps that Poll plays back in order. The static Input functions
 * read the current engine's InputState. A second BeginFrame in one frame would compare against the
 * state just written and lose that frame's presses.
 */
#include "platform/engine/core/input.h"

#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/script_error.h"

namespace engine {

const std::vector<std::pair<std::string, int>>& KeyCodeNames() {
    // Built once, on the first call, and shared by reference afterwards.
    static const std::vector<std::pair<std::string, int>> names = [] {
        std::vector<std::pair<std::string, int>> n{
            {"None", 0}, {"Backspace", 8}, {"Tab", 9}, {"Return", 13}, {"Escape", 27}, {"Space", 32},
            {"Delete", 127}, {"UpArrow", 273}, {"DownArrow", 274}, {"RightArrow", 275}, {"LeftArrow", 276},
            {"RightShift", 303}, {"LeftShift", 304}, {"RightControl", 305}, {"LeftControl", 306},
            {"RightAlt", 307}, {"LeftAlt", 308}, {"Mouse0", 323}, {"Mouse1", 324}, {"Mouse2", 325},
            {"JoystickButton0", 330}, {"JoystickButton1", 331}, {"JoystickButton2", 332},
            {"JoystickButton3", 333}};
        for (int i = 0; i <= 9; ++i) n.emplace_back(fmt::format("Alpha{}", i), 48 + i);
        // Names are upper case but the codes are the lower-case ASCII ones, as in KeyCode: i = 2
        // gives "C" with 99.
        for (int i = 0; i < 26; ++i) n.emplace_back(std::string(1, static_cast<char>('A' + i)), 97 + i);
        for (int i = 1; i <= 12; ++i) n.emplace_back(fmt::format("F{}", i), 281 + i);
        return n;
    }();
    return names;
}

void ScriptedInput::Poll(RawInput& state) {
    // Apply every change that is due this frame; a wait holds the state for its frames.
    while (!queue_.empty()) {
        Step& step = queue_.front();
        if (step.apply) {
            // step refers into the queue, so it must run before pop_front destroys it.
            step.apply(state);
            queue_.pop_front();
            continue;
        }
        // Returning even when the wait has just run out is what makes it last a frame. With
        // Wait(2), the first poll leaves 1, the second removes the step, and later changes apply
        // in the third.
        if (--step.waitFrames <= 0) queue_.pop_front();
        return;
    }
}

namespace {
// bitset::set throws past its size, so the code is wrapped into 0 to 511; 513 would land on 1.
std::size_t Index(KeyCode k) { return static_cast<std::size_t>(static_cast<int>(k)) % kKeyCodeCount; }
} // namespace

ScriptedInput& ScriptedInput::Hold(KeyCode key) {
    queue_.push_back({0, [key](RawInput& s) { s.keys.set(Index(key)); }});
    return *this;
}
ScriptedInput& ScriptedInput::Release(KeyCode key) {
    queue_.push_back({0, [key](RawInput& s) { s.keys.reset(Index(key)); }});
    return *this;
}
// Two chained taps of one key need a Wait(1) between them. Otherwise the first Release and the
// second Hold run in the same poll, and the key shows neither an up nor a new down.
ScriptedInput& ScriptedInput::Tap(KeyCode key) { return Hold(key).Wait(1).Release(key); }
ScriptedInput& ScriptedInput::SetAxis(std::string name, float value) {
    // The axis keeps this value in later frames until another step changes it.
    queue_.push_back({0, [name = std::move(name), value](RawInput& s) { s.axes[name] = value; }});
    return *this;
}
ScriptedInput& ScriptedInput::SetPointer(Vector2 position) {
    queue_.push_back({0, [position](RawInput& s) { s.pointer = position; }});
    return *this;
}
ScriptedInput& ScriptedInput::PointerDown(int button) {
    queue_.push_back({0, [button](RawInput& s) {
                          // Checked when the step runs; a button outside 0 to 2 is silently
                          // ignored.
                          if (button >= 0 && button < 3) s.pointerButtons[static_cast<std::size_t>(button)] = true;
                      }});
    return *this;
}
ScriptedInput& ScriptedInput::PointerUp(int button) {
    queue_.push_back({0, [button](RawInput& s) {
                          if (button >= 0 && button < 3) s.pointerButtons[static_cast<std::size_t>(button)] = false;
                      }});
    return *this;
}
ScriptedInput& ScriptedInput::SetTouches(std::vector<Touch> touches) {
    // The same touches are reported each frame, phases included, until another SetTouches replaces
    // them; an empty list lifts them all.
    queue_.push_back({0, [touches = std::move(touches)](RawInput& s) { s.touches = touches; }});
    return *this;
}
ScriptedInput& ScriptedInput::Wait(int frames) {
    // The changes queued after it take effect this many frames later.
    if (frames > 0) queue_.push_back({frames, nullptr});
    return *this;
}

void InputState::BeginFrame() {
    // Copied before polling because the device changes raw_ in place.
    auto previousKeys = raw_.keys;
    previousButtons_ = raw_.pointerButtons;
    Vector2 previousPointer = raw_.pointer;
    // Without a device raw_ stays as it was, so the down and up sets come out empty.
    if (device_) device_->Poll(raw_);
    // If A was held and now A and B are, down_ holds only B and up_ is empty.
    down_ = raw_.keys & ~previousKeys;
    up_ = previousKeys & ~raw_.keys;
    pointerDelta_ = raw_.pointer - previousPointer;
}

float InputState::Axis(std::string_view name) const {
    // StringHash is transparent, so the lookup needs no temporary string, and find adds no entry
    // for an unknown name.
    auto it = raw_.axes.find(name);
    return it == raw_.axes.end() ? 0.0f : it->second;
}

namespace {
InputState& S() { return Engine::Current().GetInput(); }
} // namespace

bool Input::GetKey(KeyCode key) { return S().Key(key); }
bool Input::GetKeyDown(KeyCode key) { return S().KeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return S().KeyUp(key); }
bool Input::AnyKey() { return S().AnyKey(); }
bool Input::AnyKeyDown() { return S().AnyKeyDown(); }
float Input::GetAxis(std::string_view name) { return S().Axis(name); }
float Input::GetAxisRaw(std::string_view name) { return S().Axis(name); }
Vector2 Input::MousePosition() { return S().Pointer(); }
bool Input::GetMouseButton(int button) { return S().PointerButton(button); }
bool Input::GetMouseButtonDown(int button) { return S().PointerButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return S().PointerButtonUp(button); }
int Input::TouchCount() { return static_cast<int>(S().Touches().size()); }
Touch Input::GetTouch(int index) {
    const auto& touches = S().Touches();
    // With two touches, only 0 and 1 pass.
    if (index < 0 || static_cast<std::size_t>(index) >= touches.size())
        ThrowScriptError(fmt::format("touch {} does not exist ({} touches)", index, touches.size()));
    return touches[static_cast<std::size_t>(index)];
}
bool Input::IsMobilePlatform() { return S().mobile; }

} // namespace engine

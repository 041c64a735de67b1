#pragma once
// The engine's own input devices: keys, named axes, the pointer and touches. A device writes the raw
// state once per frame (input phase); the engine derives what went down or up in that frame.

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/math/math.h"

namespace engine {

enum class KeyCode : int {
    None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    Mouse0 = 323, Mouse1, Mouse2,
    JoystickButton0 = 330, JoystickButton1, JoystickButton2, JoystickButton3,
};
constexpr int kKeyCodeCount = 512;
/// Names for data ("Space", "Q", "Alpha1", "Escape" ...).
const std::vector<std::pair<std::string, int>>& KeyCodeNames();

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// What a device reports for one frame. Pointer and touch positions are in screen pixels from the bottom
/// left corner, y up.
struct RawInput {
    std::bitset<kKeyCodeCount> keys;
    std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes; ///< "Horizontal", "Mouse X" ...
    Vector2 pointer{0, 0};
    std::array<bool, 3> pointerButtons{};
    std::vector<Touch> touches;
};

class InputDevice {
public:
    virtual ~InputDevice() = default;
    /// Writes this frame's state, starting from last frame's.
    virtual void Poll(RawInput& state) = 0;
};

/// A device driven by tests and the headless runner: changes are queued and applied one frame at a time.
class ScriptedInput final : public InputDevice {
public:
    void Poll(RawInput& state) override;

    ScriptedInput& Hold(KeyCode key);
    ScriptedInput& Release(KeyCode key);
    /// Down in the next frame, up in the one after.
    ScriptedInput& Tap(KeyCode key);
    ScriptedInput& SetAxis(std::string name, float value);
    ScriptedInput& SetPointer(Vector2 position);
    ScriptedInput& PointerDown(int button = 0);
    ScriptedInput& PointerUp(int button = 0);
    ScriptedInput& SetTouches(std::vector<Touch> touches);
    /// The changes queued after it take effect this many frames later.
    ScriptedInput& Wait(int frames);
    bool Idle() const { return queue_.empty(); }

private:
    struct Step {
        int waitFrames = 0;
        std::function<void(RawInput&)> apply;
    };
    std::deque<Step> queue_;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();
    /// Named axes; unknown names read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int TouchCount();
    /// A script error past the end, like any designer-set list.
    static Touch GetTouch(int index);
    static bool IsMobilePlatform();
};

/// The engine's input state, advanced once per frame from its device.
class InputState {
public:
    void SetDevice(InputDevice* device) { device_ = device; }
    InputDevice* Device() const { return device_; }
    void BeginFrame();
    bool mobile = false;

    bool Key(KeyCode k) const { return Bit(raw_.keys, k); }
    bool KeyDown(KeyCode k) const { return Bit(down_, k); }
    bool KeyUp(KeyCode k) const { return Bit(up_, k); }
    bool AnyKey() const { return raw_.keys.any(); }
    bool AnyKeyDown() const { return down_.any(); }
    float Axis(std::string_view name) const;
    Vector2 Pointer() const { return raw_.pointer; }
    Vector2 PointerDelta() const { return pointerDelta_; }
    bool PointerButton(int b) const { return b >= 0 && b < 3 && raw_.pointerButtons[b]; }
    bool PointerButtonDown(int b) const { return b >= 0 && b < 3 && raw_.pointerButtons[b] && !previousButtons_[b]; }
    bool PointerButtonUp(int b) const { return b >= 0 && b < 3 && !raw_.pointerButtons[b] && previousButtons_[b]; }
    const std::vector<Touch>& Touches() const { return raw_.touches; }

private:
    static bool Bit(const std::bitset<kKeyCodeCount>& bits, KeyCode k) {
        int i = static_cast<int>(k);
        return i >= 0 && i < kKeyCodeCount && bits[static_cast<std::size_t>(i)];
    }
    InputDevice* device_ = nullptr;
    RawInput raw_;
    std::bitset<kKeyCodeCount> down_, up_;
    std::array<bool, 3> previousButtons_{};
    Vector2 pointerDelta_{0, 0};
};

} // namespace engine

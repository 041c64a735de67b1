/*
 * Turns the touch-controls JSON into a TouchConfig: on-screen buttons, then button, axis and
 * joystick bindings whose input names become a kind and an index. The file function loads the text
 * and hands it to the text function, where one Reader checks the values and collects errors. After
 * the root has parsed as an object, a mistake is reported with its path and reading goes on, so a
 * false result can still come with a usable, partly filled configuration. Bindings refer to
 * on-screen buttons by their position in the list, so that list must not be reordered afterwards.
 */
#include "app/window/touch_config.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/core/input.h"

namespace frontend {

namespace {

using Json = nlohmann::json;
using Kind = InputRef::Kind;

// A fixed input name and what it stands for. The index has meaning only together with the kind:
// Mouse:Right and Pad:B are both 1, and Touch:LookX shares kMouseX with Mouse:X.
struct Named {
    std::string_view name;
    Kind kind;
    int index;
};

// GLFW's gamepad button order, which the frontend keeps.
constexpr std::array<Named, 34> kNamed{{
    {"Mouse:Left", Kind::MouseButton, 0},
    {"Mouse:Right", Kind::MouseButton, 1},
    {"Mouse:Middle", Kind::MouseButton, 2},
    {"Mouse:X", Kind::MouseAxis, kMouseX},
    {"Mouse:Y", Kind::MouseAxis, kMouseY},
    {"Mouse:Wheel", Kind::MouseAxis, kMouseWheel},
    {"Pad:A", Kind::PadButton, 0},
    {"Pad:B", Kind::PadButton, 1},
    {"Pad:X", Kind::PadButton, 2},
    {"Pad:Y", Kind::PadButton, 3},
    {"Pad:LeftBumper", Kind::PadButton, 4},
    {"Pad:RightBumper", Kind::PadButton, 5},
    {"Pad:Back", Kind::PadButton, 6},
    {"Pad:Start", Kind::PadButton, 7},
    {"Pad:Guide", Kind::PadButton, 8},
    {"Pad:LeftThumb", Kind::PadButton, 9},
    {"Pad:RightThumb", Kind::PadButton, 10},
    {"Pad:DpadUp", Kind::PadButton, 11},
    {"Pad:DpadRight", Kind::PadButton, 12},
    {"Pad:DpadDown", Kind::PadButton, 13},
    {"Pad:DpadLeft", Kind::PadButton, 14},
    {"Pad:LeftX", Kind::PadAxis, kPadLeftX},
    {"Pad:LeftY", Kind::PadAxis, kPadLeftY},
    {"Pad:RightX", Kind::PadAxis, kPadRightX},
    {"Pad:RightY", Kind::PadAxis, kPadRightY},
    {"Pad:LeftTrigger", Kind::PadAxis, kPadLeftTrigger},
    {"Pad:RightTrigger", Kind::PadAxis, kPadRightTrigger},
    {"Pad:DpadX", Kind::PadAxis, kPadDpadX},
    {"Pad:DpadY", Kind::PadAxis, kPadDpadY},
    {"Pad:Left", Kind::PadStick, 0},
    {"Pad:Right", Kind::PadStick, 1},
    {"Touch:Move", Kind::TouchStick, 0},
    {"Touch:LookX", Kind::TouchAxis, kMouseX},
    {"Touch:LookY", Kind::TouchAxis, kMouseY},
}};

// Checked access to JSON values. Errors go to the diagnostics with a slash-separated path such as
// /axes/Look/inputs/1, and one error makes Ok() false for good. It keeps references to the file
// name and the diagnostics, so both must outlive it.
class Reader {
public:
    Reader(const std::string& file, engine::Diagnostics& diag) : file_(file), diag_(diag) {}

    void Error(const std::string& where, const std::string& message) {
        diag_.Error(file_, where, message);
        ok_ = false;
    }
    bool Ok() const { return ok_; }

    // Appends the inputs that parse and skips the others with an error for each. The result is
    // false only when the value is not a list, so true does not mean that each entry was good;
    // Ok() tells that.
    bool Inputs(const Json& j, const std::string& where, const TouchConfig& config,
                std::vector<InputRef>& out) {
        if (!j.is_array()) {
            Error(where, fmt::format("expected a list of inputs, found {}", j.type_name()));
            return false;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = fmt::format("{}/{}", where, i);
            if (!j[i].is_string()) {
                Error(at,
                      fmt::format("expected an input name such as \"Key:W\", found {}", j[i].type_name()));
                continue;
            }
            InputRef ref;
            if (!ParseInput(j[i].get<std::string>(), config.onScreenButtons, ref)) {
                Error(at, fmt::format("unknown input \"{}\"", j[i].get<std::string>()));
                continue;
            }
            out.push_back(ref);
        }
        return true;
    }

    // A missing key counts as success and leaves out at its default. On a wrong type the
    // conversion throws before the assignment, so the default survives there too.
    template <class T> bool Get(const Json& obj, const char* key, const std::string& where, T& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        try {
            out = it->template get<T>();
            return true;
        } catch (const Json::exception&) {
            Error(fmt::format("{}/{}", where, key), fmt::format("unexpected {}", it->type_name()));
            return false;
        }
    }

    // Takes a single number or a pair such as [2, 0.5]. As in Get, a missing key is fine, and out
    // keeps its value when the form is wrong.
    bool Vec2(const Json& obj, const char* key, const std::string& where, engine::Vector2& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (it->is_number()) {
            out = engine::Vector2(it->get<float>());
            return true;
        }
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
            out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            return true;
        }
        Error(fmt::format("{}/{}", where, key), "expected a number or a list of two numbers");
        return false;
    }

    // Catches misspelt keys, which would otherwise be ignored in silence because the getters
    // accept a missing key. The callers go on reading the known keys whatever it returns.
    bool Known(const Json& obj, const std::string& where, std::initializer_list<std::string_view> keys) {
        bool fine = true;
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
                Error(fmt::format("{}/{}", where, it.key()), fmt::format("unknown key \"{}\"", it.key()));
                fine = false;
            }
        return fine;
    }

private:
    const std::string& file_;
    engine::Diagnostics& diag_;
    bool ok_ = true;
};

// Searches the engine's key names for an exact, case-sensitive match; code is left untouched when
// there is none.
bool IsKeyName(std::string_view name, int& code) {
    for (const auto& [n, c] : engine::KeyCodeNames())
        if (n == name) {
            code = c;
            return true;
        }
    return false;
}

} // namespace

bool TouchConfig::HasOnScreenStick() const {
    for (const auto& j : joysticks)
        for (const auto& in : j.inputs)
            if (in.kind == Kind::TouchStick) return true;
    return false;
}

// Gives the button's position in the list, or -1 when no button has this id.
int TouchConfig::OnScreenIndex(std::string_view id) const {
    for (std::size_t i = 0; i < onScreenButtons.size(); ++i)
        if (onScreenButtons[i].id == id) return static_cast<int>(i);
    return -1;
}

// Tries the fixed names first, so an on-screen button with the id "Move" cannot be reached:
// "Touch:Move" is already the stick. Otherwise "Touch:" plus an id gives the button's position;
// with the ids Jump and Fire, "Touch:Fire" becomes TouchButton 1. On failure out is unchanged.
bool ParseInput(std::string_view text, const std::vector<OnScreenButton>& onScreen, InputRef& out) {
    for (const auto& n : kNamed)
        if (n.name == text) {
            out = {n.kind, n.index};
            return true;
        }
    if (text.starts_with("Key:")) {
        int code = 0;
        // A key name whose code is 0 is refused like an unknown one.
        if (!IsKeyName(text.substr(4), code) || code == 0) return false;
        out = {Kind::Key, code};
        return true;
    }
    if (text.starts_with("Touch:")) {
        const std::string_view id = text.substr(6);
        for (std::size_t i = 0; i < onScreen.size(); ++i)
            if (onScreen[i].id == id) {
                out = {Kind::TouchButton, static_cast<int>(i)};
                return true;
            }
    }
    return false;
}

// Adds to config without clearing it, so pass a fresh one: reading the same text twice would
// report its on-screen buttons as declared twice and double the bindings.
bool ReadTouchConfigText(std::string_view text, const std::string& file, TouchConfig& config,
                         engine::Diagnostics& diag) {
    Json root;
    try {
        // The last two arguments make the parser throw on bad syntax and accept comments in the
        // file.
        root = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        diag.Error(file, "", e.what());
        return false;
    }
    Reader r(file, diag);
    if (!root.is_object()) {
        r.Error("", fmt::format("expected an object, found {}", root.type_name()));
        return false;
    }
    r.Known(root, "", {"onScreenButtons", "buttons", "axes", "joysticks"});

    // On-screen buttons first: the bindings name them.
    if (auto it = root.find("onScreenButtons"); it != root.end()) {
        if (!it->is_array()) r.Error("/onScreenButtons", "expected a list");
        for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
            const Json& b = (*it)[i];
            const std::string where = fmt::format("/onScreenButtons/{}", i);
            OnScreenButton button;
            // The type checks come first because a const JSON value must not be indexed with a key
            // it lacks.
            if (!b.is_object() || !b.contains("id") || !b["id"].is_string()) {
                r.Error(where, "expected an object with an \"id\"");
                continue;
            }
            r.Known(b, where, {"id", "label"});
            r.Get(b, "id", where, button.id);
            // The label falls back to the id when it is missing or not a string.
            button.label = button.id;
            r.Get(b, "label", where, button.label);
            // The first declaration wins; a second with the same id would never be found by the
            // lookups.
            if (config.OnScreenIndex(button.id) >= 0) {
                r.Error(where + "/id", fmt::format("on-screen button \"{}\" is declared twice", button.id));
                continue;
            }
            config.onScreenButtons.push_back(std::move(button));
        }
    }

    // "buttons" and "axes" map a touch-controls name to its binding.
    if (auto it = root.find("buttons"); it != root.end()) {
        if (!it->is_object()) r.Error("/buttons", "expected an object of button names");
        // The object test sits in the loop condition because a list could be iterated as well, but
        // its iterators have no key() and would throw. The JSON library sorts object keys, so
        // bindings come out in name order, not file order.
        for (auto b = it->begin(); it->is_object() && b != it->end(); ++b) {
            ButtonBinding binding{b.key(), {}};
            // A binding whose value is not a list is dropped; one with some bad names keeps the
            // good ones, even if none are left.
            if (r.Inputs(*b, "/buttons/" + b.key(), config, binding.inputs))
                config.buttons.push_back(std::move(binding));
        }
    }
    if (auto it = root.find("axes"); it != root.end()) {
        if (!it->is_object()) r.Error("/axes", "expected an object of axis names");
        for (auto a = it->begin(); it->is_object() && a != it->end(); ++a) {
            const std::string where = "/axes/" + a.key();
            AxisBinding binding;
            binding.name = a.key();
            // The short form, a bare list, leaves sensitivity and invert at their defaults; the
            // object form can set them.
            if (a->is_array()) {
                r.Inputs(*a, where, config, binding.inputs);
            } else if (a->is_object()) {
                r.Known(*a, where, {"inputs", "sensitivity", "invert"});
                if (a->contains("inputs"))
                    r.Inputs((*a)["inputs"], where + "/inputs", config, binding.inputs);
                r.Get(*a, "sensitivity", where, binding.sensitivity);
                r.Get(*a, "invert", where, binding.invert);
            } else {
                r.Error(where, "expected a list of inputs or an object with \"inputs\"");
                continue;
            }
            config.axes.push_back(std::move(binding));
        }
    }
    if (auto it = root.find("joysticks"); it != root.end()) {
        if (!it->is_object()) r.Error("/joysticks", "expected an object of joystick names");
        for (auto j = it->begin(); it->is_object() && j != it->end(); ++j) {
            const std::string where = "/joysticks/" + j.key();
            // Both axis names are required, and a joystick without them is skipped whole. A name
            // of the wrong type is reported by Get below, and the joystick is still added.
            if (!j->is_object() || !j->contains("x") || !j->contains("y")) {
                r.Error(where, "expected an object with the \"x\" and \"y\" axis names");
                continue;
            }
            r.Known(*j, where, {"x", "y", "range", "inputs", "sensitivity", "invertX", "invertY"});
            JoystickBinding binding;
            binding.name = j.key();
            r.Get(*j, "x", where, binding.xAxis);
            r.Get(*j, "y", where, binding.yAxis);
            r.Vec2(*j, "range", where, binding.range);
            r.Vec2(*j, "sensitivity", where, binding.sensitivity);
            r.Get(*j, "invertX", where, binding.invertX);
            r.Get(*j, "invertY", where, binding.invertY);
            if (j->contains("inputs")) r.Inputs((*j)["inputs"], where + "/inputs", config, binding.inputs);
            // Runs over the parsed inputs, so i counts those that were accepted: after one unknown
            // name, the reported index is one lower than in the file.
            for (std::size_t i = 0; i < binding.inputs.size(); ++i)
                if (binding.inputs[i].kind != Kind::PadStick && binding.inputs[i].kind != Kind::TouchStick)
                    r.Error(fmt::format("{}/inputs/{}", where, i),
                            "a joystick reads sticks only (Pad:Left, Pad:Right, Touch:Move)");
            config.joysticks.push_back(std::move(binding));
        }
    }
    return r.Ok();
}

// The path is used as the file name in each message. A file that cannot be opened leaves config as
// it was.
bool ReadTouchConfigFile(const std::filesystem::path& path, TouchConfig& config, engine::Diagnostics& diag) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diag.Error(path.string(), "", "cannot open the file");
        return false;
    }
    std::stringstream text;
    // An empty file gives an empty string, which the parser then reports as a syntax error.
    text << in.rdbuf();
    return ReadTouchConfigText(text.str(), path.string(), config, diag);
}

} // namespace frontend

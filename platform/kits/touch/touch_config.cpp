/*
 * Turns the touch-controls JSON into a TouchConfig whose bindings refer to device inputs by kind
 * and index instead of by name. Both public readers open a data file and hand it to ReadConfig,
 * which walks the four sections with ReadSection and resolves input names through ParseInput. The
 * on-screen buttons have to be read before the other sections, because a Touch:<id> input resolves
 * to a position in that list. Mistakes are reported on the data file, and reading goes on with the
 * next input or entry, so a config can be partly filled even when the result is false.
 */
#include "platform/kits/touch/touch_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/engine/core/input.h"
#include "platform/engine/scene/data_file.h"

namespace kits::touch {

namespace {

using Kind = InputRef::Kind;

// One fixed input name and the InputRef it stands for. An index has meaning only together with its
// kind: Mouse:X and Touch:LookX both carry kMouseX and differ by kind alone.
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

// Searches the engine's key table from the start; code is written only on a match.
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

// Returns the first match. Ids are unique in a list built by ReadConfig, since NameGiven turns
// duplicates away.
int TouchConfig::OnScreenIndex(std::string_view id) const {
    for (std::size_t i = 0; i < onScreenButtons.size(); ++i)
        if (onScreenButtons[i].id == id) return static_cast<int>(i);
    return -1;
}

// Tries the fixed names first, then keys, then on-screen buttons, and leaves out untouched when it
// returns false. Because of that order Touch:Move is the stick and Touch:LookX the look axis,
// whatever ids the on-screen buttons have.
bool ParseInput(std::string_view text, const std::vector<OnScreenButton>& onScreen, InputRef& out) {
    for (const auto& n : kNamed)
        if (n.name == text) {
            out = {n.kind, n.index};
            return true;
        }
    if (text.starts_with("Key:")) {
        int code = 0;
        // Drops the four characters of "Key:" and looks up the rest, so "Key:W" searches for "W".
        // A name whose code is 0 is refused just like an unknown one.
        if (!IsKeyName(text.substr(4), code) || code == 0) return false;
        out = {Kind::Key, code};
        return true;
    }
    if (text.starts_with("Touch:")) {
        const std::string_view id = text.substr(6);
        for (std::size_t i = 0; i < onScreen.size(); ++i)
            if (onScreen[i].id == id) {
                // The index is the button's position in onScreen, so the list must keep its order
                // for as long as the InputRef is in use.
                out = {Kind::TouchButton, static_cast<int>(i)};
                return true;
            }
    }
    return false;
}

void OnScreenButton::Reflect(engine::TypeBuilder<OnScreenButton>& t) {
    t.Field("id", &OnScreenButton::id).Field("label", &OnScreenButton::label);
}
void TouchButtonEntry::Reflect(engine::TypeBuilder<TouchButtonEntry>& t) {
    t.Field("name", &TouchButtonEntry::name).Field("inputs", &TouchButtonEntry::inputs);
}
void TouchAxisEntry::Reflect(engine::TypeBuilder<TouchAxisEntry>& t) {
    t.Field("name", &TouchAxisEntry::name)
        .Field("inputs", &TouchAxisEntry::inputs)
        .Field("sensitivity", &TouchAxisEntry::sensitivity)
        .Field("invert", &TouchAxisEntry::invert);
}
void TouchJoystickEntry::Reflect(engine::TypeBuilder<TouchJoystickEntry>& t) {
    t.Field("name", &TouchJoystickEntry::name)
        .Field("x", &TouchJoystickEntry::x)
        .Field("y", &TouchJoystickEntry::y)
        .Field("range", &TouchJoystickEntry::range)
        .Field("inputs", &TouchJoystickEntry::inputs)
        .Field("sensitivity", &TouchJoystickEntry::sensitivity)
        .Field("invertX", &TouchJoystickEntry::invertX)
        .Field("invertY", &TouchJoystickEntry::invertY);
}

// ReadConfig calls this before it reads a section, so the entry types are registered by the time
// the data file is asked to fill them.
void RegisterTouchConfigTypes() {
    engine::RegisterRecord<OnScreenButton>("OnScreenButton");
    engine::RegisterRecord<TouchButtonEntry>("TouchButtonEntry");
    engine::RegisterRecord<TouchAxisEntry>("TouchAxisEntry");
    engine::RegisterRecord<TouchJoystickEntry>("TouchJoystickEntry");
}

namespace {

/// Reads one section's list entry by entry, so a mistake in one leaves the others working.
template <class Entry, class Use>
void ReadSection(engine::DataFile& file, const char* section, const char* what, Use use) {
    const std::string at = std::string("/") + section;
    // A section may be left out; its list in the config then gains nothing and no error is raised.
    if (!file.Has(at)) return;
    const long size = file.ListSize(at);
    // A negative size marks a value that is not a list. An empty list has size 0 and passes
    // through the loop without effect.
    if (size < 0) {
        file.Error(at, fmt::format("expected a list of {}, found {}", what, file.Describe(at)));
        return;
    }
    for (long i = 0; i < size; ++i) {
        const std::string where = fmt::format("{}/{}", at, i);
        // A fresh entry for each round, so a field missing from one entry keeps its default rather
        // than the value of the entry before.
        Entry entry;
        if (file.Read(where, entry)) use(entry, where);
    }
}

/// A name an entry must give, unique within its section.
bool NameGiven(engine::DataFile& file, const std::string& where, const char* key, const std::string& name,
               std::vector<std::string>& seen) {
    // Two different places are reported: a missing name points at the entry, such as /buttons/2,
    // and a repeated one at the key itself, such as /buttons/2/name.
    if (name.empty()) {
        file.Error(where, fmt::format("needs a \"{}\"", key));
        return false;
    }
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        file.Error(fmt::format("{}/{}", where, key),
                   fmt::format("\"{}\" is declared twice", engine::EchoName(name)));
        return false;
    }
    seen.push_back(name);
    return true;
}

// Appends the inputs that resolve and reports the others by their position in the file, for
// example /axes/0/inputs/1. The caller keeps its binding even if no input was usable.
void Inputs(engine::DataFile& file, const std::string& where, const std::vector<std::string>& names,
            const TouchConfig& config, std::vector<InputRef>& out) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        InputRef ref;
        if (ParseInput(names[i], config.onScreenButtons, ref))
            out.push_back(ref);
        else
            file.Error(fmt::format("{}/inputs/{}", where, i),
                       fmt::format("unknown input \"{}\" (expected \"Device:Name\" such as \"Key:W\")",
                                   engine::EchoName(names[i])));
    }
}

// Appends to config without clearing it, so the caller should pass an empty one to get just this
// file's content.
bool ReadConfig(engine::DataFile& file, TouchConfig& config) {
    RegisterTouchConfigTypes();
    // The empty pointer addresses the root of the document. Nothing else can be read when it is
    // not an object, so this is the one early exit.
    if (!file.IsObject("")) {
        file.Error("", fmt::format("expected an object with \"buttons\", \"axes\", \"joysticks\" and "
                                   "\"onScreenButtons\", found {}",
                                   file.Describe("")));
        return false;
    }
    file.CheckKeys("", {"onScreenButtons", "buttons", "axes", "joysticks"});
    // Shared by the four sections and cleared between them: names must be unique within a section,
    // but a button and an axis may have the same one.
    std::vector<std::string> seen;
    // On-screen buttons first: the bindings name them.
    ReadSection<OnScreenButton>(file, "onScreenButtons", "on-screen buttons",
                                [&](OnScreenButton& b, const std::string& where) {
                                    if (!NameGiven(file, where, "id", b.id, seen)) return;
                                    if (b.label.empty()) b.label = b.id;
                                    // A refused entry takes up no index. With entries A, one
                                    // without an id, and B, the list becomes A, B, and Touch:B
                                    // resolves to index 1 although B is third in the file.
                                    config.onScreenButtons.push_back(std::move(b));
                                });
    seen.clear();
    ReadSection<TouchButtonEntry>(file, "buttons", "buttons", [&](TouchButtonEntry& b, const std::string& where) {
        if (!NameGiven(file, where, "name", b.name, seen)) return;
        // The binding is built from the entry rather than moved whole, because the entry holds
        // input names and the binding holds resolved InputRefs.
        ButtonBinding binding{b.name, {}};
        Inputs(file, where, b.inputs, config, binding.inputs);
        config.buttons.push_back(std::move(binding));
    });
    seen.clear();
    ReadSection<TouchAxisEntry>(file, "axes", "axes", [&](TouchAxisEntry& a, const std::string& where) {
        if (!NameGiven(file, where, "name", a.name, seen)) return;
        AxisBinding binding;
        binding.name = a.name;
        binding.sensitivity = a.sensitivity;
        binding.invert = a.invert;
        Inputs(file, where, a.inputs, config, binding.inputs);
        config.axes.push_back(std::move(binding));
    });
    seen.clear();
    ReadSection<TouchJoystickEntry>(
        file, "joysticks", "joysticks", [&](TouchJoystickEntry& j, const std::string& where) {
            if (!NameGiven(file, where, "name", j.name, seen)) return;
            // Both axis names are required, and a joystick lacking either is dropped as a whole; a
            // bad input further down costs only that input.
            if (j.x.empty() || j.y.empty()) {
                file.Error(where, "a joystick needs the \"x\" and \"y\" axis names");
                return;
            }
            JoystickBinding binding;
            binding.name = j.name;
            binding.xAxis = j.x;
            binding.yAxis = j.y;
            binding.range = j.range;
            binding.sensitivity = j.sensitivity;
            binding.invertX = j.invertX;
            binding.invertY = j.invertY;
            // Does not go through Inputs, because a joystick has one more rule: a name that
            // resolves must also be a stick. Pad:Left is accepted, while Pad:LeftX is a known
            // input but a single axis, and gets its own message.
            for (std::size_t i = 0; i < j.inputs.size(); ++i) {
                InputRef ref;
                const std::string at = fmt::format("{}/inputs/{}", where, i);
                if (!ParseInput(j.inputs[i], config.onScreenButtons, ref))
                    file.Error(at, fmt::format("unknown input \"{}\"", engine::EchoName(j.inputs[i])));
                else if (ref.kind != Kind::PadStick && ref.kind != Kind::TouchStick)
                    file.Error(at, "a joystick reads sticks only (Pad:Left, Pad:Right, Touch:Move)");
                else
                    binding.inputs.push_back(ref);
            }
            config.joysticks.push_back(std::move(binding));
        });
    // Tells whether the data file has failed, not whether config was filled; the good entries are
    // already in it.
    return !file.Failed();
}

} // namespace

// The file argument only names the source for the diagnostics; the content comes from text. When
// parsing fails, config is left as it was.
bool ReadTouchConfigText(std::string_view text, const std::string& file, TouchConfig& config,
                         engine::Diagnostics& diag) {
    engine::DataFile data(file, diag);
    if (!data.Parse(text)) return false;
    return ReadConfig(data, config);
}

bool ReadTouchConfigFile(const std::filesystem::path& path, TouchConfig& config, engine::Diagnostics& diag) {
    engine::DataFile data(path.string(), diag);
    if (!data.Load(path, engine::kTouchConfigFile)) return false;
    return ReadConfig(data, config);
}

} // namespace kits::touch

/*
 * Checks how JSON text becomes a TouchConfig and how mistakes in it are reported. Reading fills
 * two objects supplied by the caller, the config and a Diagnostics list, and the tests look at
 * both along with the returned bool. One test loads the shipped content file and looks up the
 * required names through HasButton and HasAxis, while the others pass small texts under the name
 * t.json, which then has to show up in the reports. ParseInput, which turns one input name into an
 * InputRef, is also tested alone against a fixed list of on-screen buttons. Config and Diagnostics
 * are made anew for every read, so no entry carries over from an earlier case.
 */
#include "platform/kits/touch/touch_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using kits::touch::InputRef;
namespace touch = kits::touch;
using Kind = InputRef::Kind;

// A name counts only if at least one input is bound to it. An entry with an empty list would read
// as a control that never moves, so it is treated as missing.
bool HasButton(const kits::touch::TouchConfig& c, const std::string& name) {
    return std::any_of(c.buttons.begin(), c.buttons.end(),
                       [&](const auto& b) { return b.name == name && !b.inputs.empty(); });
}
// An axis name can be driven in two ways, by its own entry under axes or as the x or y output of a
// joystick, and either one is enough.
bool HasAxis(const kits::touch::TouchConfig& c, const std::string& name) {
    if (std::any_of(c.axes.begin(), c.axes.end(),
                    [&](const auto& a) { return a.name == name && !a.inputs.empty(); }))
        return true;
    return std::any_of(c.joysticks.begin(), c.joysticks.end(), [&](const auto& j) {
        return (j.xAxis == name || j.yAxis == name) && !j.inputs.empty();
    });
}

// The shipped file must drive every name the player's input record and the gun read, or a control is dead.
TEST(TouchConfigTest, ShippedConfigurationDrivesTheGamesNames) {
    kits::touch::TouchConfig config;
    engine::Diagnostics diag;
    ASSERT_TRUE(kits::touch::ReadTouchConfigFile("content/input/touch_controls.json", config, diag))
        << diag.ToString();
    // Stricter than the returned bool: an entry that does not make the read fail still fails the
    // test here.
    EXPECT_EQ(diag.All().size(), 0u) << diag.ToString();
    for (const char* axis :
         {"Joystick Move X", "Joystick Move Y", "Joystick Look X", "Joystick Look Y", "Mouse X", "Mouse Y",
          "Mouse Scroll Wheel", "Xbox R Trigger", "Xbox L Trigger", "Xbox Dpad X", "Xbox Dpad Y"})
        EXPECT_TRUE(HasAxis(config, axis)) << axis;
    for (const char* button : {"Left", "Right", "Forward", "Back", "Fire", "Zoom", "Reload", "Jump", "Sprint",
                               "Crouch", "Pause", "Fire1"})
        EXPECT_TRUE(HasButton(config, button)) << button;
    EXPECT_TRUE(config.HasOnScreenStick());
    // Index 0 is a valid button, so a found id is tested with >= 0 and not for being non-zero.
    for (const char* id : {"Fire", "Zoom", "Reload", "Jump"})
        EXPECT_GE(config.OnScreenIndex(id), 0) << id;
}

TEST(TouchConfigTest, ParsesInputNames) {
    // The order matters: a touch button is identified by its position in this list, so Touch:Jump
    // must give 1 because Jump is the second entry.
    const std::vector<kits::touch::OnScreenButton> onScreen{{"Fire", "FIRE"}, {"Jump", "JUMP"}};
    struct Case {
        const char* text;
        bool ok;
        InputRef ref;
    };
    // Kind and code only mean something together. Mouse:Right and Touch:Jump both have code 1 and
    // differ in kind alone, and Touch:LookY reuses the mouse axis code under the kind TouchAxis.
    const Case cases[] = {
        {"Key:W", true, {Kind::Key, 119}},
        {"Key:LeftShift", true, {Kind::Key, 304}},
        {"Key:Alpha1", true, {Kind::Key, 49}},
        {"Mouse:Right", true, {Kind::MouseButton, 1}},
        {"Mouse:Wheel", true, {Kind::MouseAxis, kits::touch::kMouseWheel}},
        {"Pad:RightTrigger", true, {Kind::PadAxis, kits::touch::kPadRightTrigger}},
        {"Pad:DpadLeft", true, {Kind::PadButton, 14}},
        {"Pad:Left", true, {Kind::PadStick, 0}},
        {"Touch:Jump", true, {Kind::TouchButton, 1}},
        {"Touch:Move", true, {Kind::TouchStick, 0}},
        {"Touch:LookY", true, {Kind::TouchAxis, kits::touch::kMouseY}},
        {"Key:None", false, {}},   // a key that is no key
        {"Key:w", false, {}},      // names are exact
        {"Touch:Zoom", false, {}}, // not declared on screen
        {"Keyboard:W", false, {}},
        {"W", false, {}},
    };
    for (const Case& c : cases) {
        InputRef ref;
        EXPECT_EQ(kits::touch::ParseInput(c.text, onScreen, ref), c.ok) << c.text;
        // Rows that must be rejected carry an empty ref as filler. What ParseInput leaves in ref
        // after a failure is not checked, so callers should not rely on it.
        if (c.ok) EXPECT_EQ(ref, c.ref) << c.text;
    }
}

TEST(TouchConfigTest, ReadsSensitivityInversionAndSticks) {
    touch::TouchConfig config;
    engine::Diagnostics diag;
    ASSERT_TRUE(touch::ReadTouchConfigText(R"({
        "onScreenButtons": [{"id": "Fire"}],
        "axes": [{"name": "Mouse Y", "inputs": ["Mouse:Y"], "sensitivity": 0.25, "invert": true},
                 {"name": "Xbox Dpad X", "inputs": ["Pad:DpadX"]}],
        "joysticks": [{"name": "Look", "x": "LX", "y": "LY", "range": [2, 3], "inputs": ["Pad:Right"],
                       "sensitivity": [0.5, 0.5], "invertY": true}]
    })",
                                           "t.json", config, diag))
        << diag.ToString();
    // The sizes are asserted before indexing, so a dropped entry stops the test instead of reading
    // past the end of the list.
    ASSERT_EQ(config.axes.size(), 2u);
    EXPECT_FLOAT_EQ(config.axes[0].sensitivity, 0.25f);
    EXPECT_TRUE(config.axes[0].invert);
    EXPECT_FLOAT_EQ(config.axes[1].sensitivity, 1.0f); // the default
    ASSERT_EQ(config.joysticks.size(), 1u);
    EXPECT_EQ(config.joysticks[0].range, engine::Vector2(2, 3));
    EXPECT_EQ(config.joysticks[0].sensitivity, engine::Vector2(0.5f, 0.5f));
    EXPECT_TRUE(config.joysticks[0].invertY);
    EXPECT_FALSE(config.joysticks[0].invertX);
    EXPECT_EQ(config.onScreenButtons[0].label, "Fire"); // the id when no label is given
}

// Every mistake is reported as the scene reader reports it: file, JSON pointer, expected and found.
TEST(TouchConfigTest, ReportsEachMistakeWhereItIs) {
    struct Case {
        const char* text;
        // Holds a JSON pointer when the text parses, and a line and column when it does not, since
        // no parsed value can be pointed at then.
        const char* where;
        const char* message;
    };
    // List indexes in the pointers count from 0, while lines and columns count from 1. In the last
    // row the second line has two spaces, then the name and its value up to column 17, the comma
    // at 18 and the unexpected bracket at 19.
    const Case cases[] = {
        {R"({"buttons": [{"name": "Fire", "inputs": ["Mouse:Left", "Mouse:Fourth"]}]})", "/buttons/0/inputs/1",
         "unknown input \"Mouse:Fourth\""},
        {R"({"buttons": [{"name": "Fire", "inputs": "Mouse:Left"}]})", "/buttons/0/inputs",
         "expected list of string, found \"Mouse:Left\""},
        {R"({"buttons": [{"name": "Fire", "inputs": [3]}]})", "/buttons/0/inputs/0", "expected string, found 3"},
        {R"({"buttons": {"Fire": ["Mouse:Left"]}})", "/buttons", "expected a list of buttons, found an object"},
        {R"({"buttons": [{"inputs": ["Mouse:Left"]}]})", "/buttons/0", "needs a \"name\""},
        {R"({"axes": [{"name": "Mouse X", "inputs": ["Mouse:X"], "sensitivity": "high"}]})",
         "/axes/0/sensitivity", "expected float, found \"high\""},
        {R"({"axes": [{"name": "Mouse X", "input": ["Mouse:X"]}]})", "/axes/0/input",
         "no field \"input\" (did you mean \"inputs\"?)"},
        {R"({"joysticks": [{"name": "Move", "x": "MX", "y": "MY", "inputs": ["Key:W"]}]})",
         "/joysticks/0/inputs/0", "reads sticks only"},
        {R"({"joysticks": [{"name": "Move", "x": "MX", "y": "MY", "inputs": ["Key:Nope", "Key:W"]}]})",
         "/joysticks/0/inputs/0", "unknown input \"Key:Nope\""},
        {R"({"joysticks": [{"name": "Move", "x": "MX", "range": 2}]})", "/joysticks/0/range",
         "expected vector2 (a list of 2 numbers), found 2"},
        {R"({"joysticks": [{"name": "Move", "x": "MX"}]})", "/joysticks/0", "\"x\" and \"y\""},
        {R"({"onScreenButtons": [{"id": "Fire"}, {"id": "Fire"}]})", "/onScreenButtons/1/id",
         "\"Fire\" is declared twice"},
        {R"({"bindings": {}})", "/bindings", "unknown key \"bindings\""},
        {R"(["Key:W"])", "", "expected an object"},
        {"{\"buttons\": [\n  {\"name\": \"Fire\",]}", "line 2, column 19", "syntax error"},
    };
    for (const Case& c : cases) {
        touch::TouchConfig config;
        engine::Diagnostics diag;
        EXPECT_FALSE(touch::ReadTouchConfigText(c.text, "t.json", config, diag)) << c.text;
        ASSERT_FALSE(diag.All().empty()) << c.text;
        EXPECT_EQ(diag.All()[0].file, "t.json");
        // Only the first report is compared, so the order of reports matters. With Key:Nope
        // followed by Key:W on a joystick, the unknown name at index 0 has to come before any
        // complaint about index 1.
        EXPECT_EQ(diag.All()[0].where, c.where) << c.text;
        // The expected message is matched as a part of the reported one, so wording around it may
        // change without breaking the row.
        EXPECT_NE(diag.All()[0].message.find(c.message), std::string::npos) << diag.All()[0].message;
    }
}

// One bad input leaves the rest of the file working: the game still gets its other controls.
TEST(TouchConfigTest, KeepsTheGoodPartsOfAFileWithMistakes) {
    touch::TouchConfig config;
    engine::Diagnostics diag;
    EXPECT_FALSE(touch::ReadTouchConfigText(R"({"buttons": [
            {"name": "Fire", "inputs": ["Mouse:Left", "Mouse:Nope"]},
            {"name": "Zoom", "inputs": ["Mouse:Right"], "sensitivity": 2},
            {"name": "Jump", "inputs": ["Key:Space"]}]})",
                                            "t.json", config, diag));
    // The two mistakes cost different amounts. An unknown input removes just that input, so Fire
    // survives with one, whereas the sensitivity field, which a button does not have, removes the
    // whole Zoom entry and moves Jump up to index 1.
    EXPECT_EQ(diag.ErrorCount(), 2) << diag.ToString();
    ASSERT_EQ(config.buttons.size(), 2u); // the entry with a wrong field goes, the others stay
    EXPECT_EQ(config.buttons[0].inputs.size(), 1u); // Fire keeps Mouse:Left
    EXPECT_EQ(config.buttons[1].name, "Jump");
}

TEST(TouchConfigTest, MissingFileIsAnError) {
    kits::touch::TouchConfig config;
    engine::Diagnostics diag;
    EXPECT_FALSE(kits::touch::ReadTouchConfigFile("no/such/touch.json", config, diag));
    // Exactly one error: a file that cannot be opened must not also be reported as bad JSON.
    EXPECT_EQ(diag.ErrorCount(), 1);
}

} // namespace

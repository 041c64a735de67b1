/*
 * Checks how touch control JSON becomes a frontend::TouchConfig of buttons, axes, joysticks and
 * on-screen buttons. The shipped file is read from disk and must drive a fixed set of names; the
 * other tests mostly feed short literals to ReadTouchConfigText or single names to ParseInput.
 * Mistakes are collected in engine::Diagnostics with a file, a place and a message, and the reader
 * then returns false. That result does not mean an empty config: the entries that parsed are still
 * there.
 */
#include "app/window/touch_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using frontend::InputRef;
using Kind = InputRef::Kind;

// An entry with an empty input list counts as missing, because a button that is declared but bound
// to nothing could never be pressed.
bool HasButton(const frontend::TouchConfig& c, const std::string& name) {
    return std::any_of(c.buttons.begin(), c.buttons.end(),
                       [&](const auto& b) { return b.name == name && !b.inputs.empty(); });
}
// An axis can be driven by its own entry or as one half of a joystick: a stick with x "LX", y "LY"
// and at least one input satisfies both names.
bool HasAxis(const frontend::TouchConfig& c, const std::string& name) {
    if (std::any_of(c.axes.begin(), c.axes.end(),
                    [&](const auto& a) { return a.name == name && !a.inputs.empty(); }))
        return true;
    return std::any_of(c.joysticks.begin(), c.joysticks.end(), [&](const auto& j) {
        return (j.xAxis == name || j.yAxis == name) && !j.inputs.empty();
    });
}

// The shipped file must drive every name the player's input record and the gun read, or a control is dead.
TEST(TouchConfigTest, ShippedConfigurationDrivesTheGamesNames) {
    frontend::TouchConfig config;
    engine::Diagnostics diag;
    ASSERT_TRUE(frontend::ReadTouchConfigFile("content/input/touch_controls.json", config, diag))
        << diag.ToString();
    // Stricter than the success check above: the shipped file may not leave a single entry in the
    // diagnostics, whatever its severity.
    EXPECT_EQ(diag.All().size(), 0u) << diag.ToString();
    for (const char* axis :
         {"Joystick Move X", "Joystick Move Y", "Joystick Look X", "Joystick Look Y", "Mouse X", "Mouse Y",
          "Mouse Scroll Wheel", "Xbox R Trigger", "Xbox L Trigger", "Xbox Dpad X", "Xbox Dpad Y"})
        EXPECT_TRUE(HasAxis(config, axis)) << axis;
    for (const char* button : {"Left", "Right", "Forward", "Back", "Fire", "Zoom", "Reload", "Jump", "Sprint",
                               "Crouch", "Pause", "Fire1"})
        EXPECT_TRUE(HasButton(config, button)) << button;
    EXPECT_TRUE(config.HasOnScreenStick());
    for (const char* id : {"Fire", "Zoom", "Reload", "Jump"})
        EXPECT_GE(config.OnScreenIndex(id), 0) << id;
}

TEST(TouchConfigTest, ParsesInputNames) {
    // The order matters: a touch button is stored as its index in this list, so "Touch:Jump" must
    // give 1, and "Touch:Zoom" fails because no entry has that id.
    const std::vector<frontend::OnScreenButton> onScreen{{"Fire", "FIRE"}, {"Jump", "JUMP"}};
    struct Case {
        const char* text;
        bool ok;
        InputRef ref;
    };
    // The number in a ref has meaning only together with its kind: 1 is the right button for
    // MouseButton but the second on-screen button for TouchButton. Likewise "Pad:Left" is a stick
    // while "Pad:DpadLeft" is a button.
    const Case cases[] = {
        {"Key:W", true, {Kind::Key, 119}},
        {"Key:LeftShift", true, {Kind::Key, 304}},
        {"Key:Alpha1", true, {Kind::Key, 49}},
        {"Mouse:Right", true, {Kind::MouseButton, 1}},
        {"Mouse:Wheel", true, {Kind::MouseAxis, frontend::kMouseWheel}},
        {"Pad:RightTrigger", true, {Kind::PadAxis, frontend::kPadRightTrigger}},
        {"Pad:DpadLeft", true, {Kind::PadButton, 14}},
        {"Pad:Left", true, {Kind::PadStick, 0}},
        {"Touch:Jump", true, {Kind::TouchButton, 1}},
        {"Touch:Move", true, {Kind::TouchStick, 0}},
        {"Touch:LookY", true, {Kind::TouchAxis, frontend::kMouseY}},
        {"Key:None", false, {}},   // a key that is no key
        {"Key:w", false, {}},      // names are exact
        {"Touch:Zoom", false, {}}, // not declared on screen
        {"Keyboard:W", false, {}},
        {"W", false, {}},
    };
    for (const Case& c : cases) {
        InputRef ref;
        EXPECT_EQ(frontend::ParseInput(c.text, onScreen, ref), c.ok) << c.text;
        // The ref is compared only after a successful parse; what a failed one leaves in it is not
        // part of the contract tested here.
        if (c.ok) EXPECT_EQ(ref, c.ref) << c.text;
    }
}

TEST(TouchConfigTest, ReadsSensitivityInversionAndSticks) {
    frontend::TouchConfig config;
    engine::Diagnostics diag;
    // An axis has two accepted forms, both used here: an object with inputs and options, and a
    // bare list of inputs that leaves the options at their defaults.
    ASSERT_TRUE(frontend::ReadTouchConfigText(R"({
        "onScreenButtons": [{"id": "Fire"}],
        "axes": {"Mouse Y": {"inputs": ["Mouse:Y"], "sensitivity": 0.25, "invert": true}, "Xbox Dpad X": ["Pad:DpadX"]},
        "joysticks": {"Look": {"x": "LX", "y": "LY", "range": [2, 3], "inputs": ["Pad:Right"], "sensitivity": 0.5,
                               "invertY": true}}
    })",
                                              "t.json", config, diag))
        << diag.ToString();
    ASSERT_EQ(config.axes.size(), 2u);
    // Looks the axis up by name so that the test does not depend on the order in which the reader
    // stores axes; the size assertion before it makes index 1 valid.
    const auto& mouseY = config.axes[0].name == "Mouse Y" ? config.axes[0] : config.axes[1];
    EXPECT_FLOAT_EQ(mouseY.sensitivity, 0.25f);
    EXPECT_TRUE(mouseY.invert);
    ASSERT_EQ(config.joysticks.size(), 1u);
    EXPECT_EQ(config.joysticks[0].range, engine::Vector2(2, 3));
    // A single number applies to both directions, so 0.5 becomes (0.5, 0.5), while the range above
    // gives x and y separately.
    EXPECT_EQ(config.joysticks[0].sensitivity, engine::Vector2(0.5f, 0.5f));
    EXPECT_TRUE(config.joysticks[0].invertY);
    EXPECT_FALSE(config.joysticks[0].invertX);
    EXPECT_EQ(config.onScreenButtons[0].label, "Fire"); // the id when no label is given
}

TEST(TouchConfigTest, ReportsEachMistakeWhereItIs) {
    struct Case {
        const char* text;
        // Path of the faulty value inside the JSON, with list positions counted from 0:
        // "/buttons/Fire/1" is the second input of Fire. It is empty for a parse error, since
        // there is no document to point into.
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {R"({"buttons": {"Fire": ["Mouse:Left", "Mouse:Fourth"]}})", "/buttons/Fire/1",
         "unknown input \"Mouse:Fourth\""},
        {R"({"buttons": {"Fire": "Mouse:Left"}})", "/buttons/Fire", "expected a list of inputs"},
        {R"({"buttons": {"Fire": [3]}})", "/buttons/Fire/0", "expected an input name"},
        {R"({"axes": {"Mouse X": {"inputs": ["Mouse:X"], "sensitivity": "high"}}})",
         "/axes/Mouse X/sensitivity", "unexpected string"},
        {R"({"axes": {"Mouse X": {"input": ["Mouse:X"]}}})", "/axes/Mouse X/input", "unknown key \"input\""},
        {R"({"joysticks": {"Move": {"x": "MX", "y": "MY", "inputs": ["Key:W"]}}})",
         "/joysticks/Move/inputs/0", "reads sticks only"},
        {R"({"joysticks": {"Move": {"x": "MX"}}})", "/joysticks/Move", "\"x\" and \"y\""},
        {R"({"onScreenButtons": [{"id": "Fire"}, {"id": "Fire"}]})", "/onScreenButtons/1/id",
         "declared twice"},
        {R"({"bindings": {}})", "/bindings", "unknown key"},
        {R"({"buttons": {"Fire": ["Mouse:Left"],})", "", "parse error"},
    };
    for (const Case& c : cases) {
        frontend::TouchConfig config;
        engine::Diagnostics diag;
        EXPECT_FALSE(frontend::ReadTouchConfigText(c.text, "t.json", config, diag)) << c.text;
        // This must be an assertion that stops the test, because the lines below read the first
        // entry. The message is matched as a substring, so its wording may grow around the
        // expected part.
        ASSERT_FALSE(diag.All().empty()) << c.text;
        EXPECT_EQ(diag.All()[0].file, "t.json");
        EXPECT_EQ(diag.All()[0].where, c.where) << c.text;
        EXPECT_NE(diag.All()[0].message.find(c.message), std::string::npos) << diag.All()[0].message;
    }
}

// One bad input leaves the rest of the file working: the game still gets its other controls.
TEST(TouchConfigTest, KeepsTheGoodPartsOfAFileWithMistakes) {
    frontend::TouchConfig config;
    engine::Diagnostics diag;
    EXPECT_FALSE(frontend::ReadTouchConfigText(
        R"({"buttons": {"Fire": ["Mouse:Left", "Mouse:Nope"], "Jump": ["Key:Space"]}})", "t.json", config,
        diag));
    EXPECT_EQ(diag.ErrorCount(), 1);
    // Fire precedes Jump both in the text and alphabetically, so these indexes hold for either
    // storage order.
    ASSERT_EQ(config.buttons.size(), 2u);
    EXPECT_EQ(config.buttons[0].inputs.size(), 1u); // Fire keeps Mouse:Left
    EXPECT_EQ(config.buttons[1].inputs.size(), 1u);
}

TEST(TouchConfigTest, MissingFileIsAnError) {
    frontend::TouchConfig config;
    engine::Diagnostics diag;
    // An unreadable path is reported like any other mistake, by a false result and exactly one
    // error.
    EXPECT_FALSE(frontend::ReadTouchConfigFile("no/such/touch.json", config, diag));
    EXPECT_EQ(diag.ErrorCount(), 1);
}

} // namespace

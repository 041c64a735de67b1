/*
 * Checks how raw device state becomes named game controls. A JSON text binds button, axis and
 * joystick names to inputs; a test writes mouse, key, touch or pad values into a snapshot, steps
 * the engine one frame and reads the outcome from the controls by name. Other tests take the links
 * on either side: GLFW's gamepad arrays and key numbers turned into the snapshot's terms, and the
 * snapshot feeding the engine's own keys, pointer and axes.
 */
#include "app/window/input_mapping.h"

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h> // constants only

#include "app/window/device_input.h"
#include "platform/engine/core/core_types.h"

namespace {

using engine::KeyCode;
using engine::Vector2;
using kits::touch::TouchControls;

// The order of onScreenButtons matters: a button's place in that list is its index in the
// snapshot's touchButtons, so Fire is 0 and Jump is 1.
constexpr const char* kConfig = R"({
    "onScreenButtons": [{"id": "Fire"}, {"id": "Jump"}],
    "buttons": [{"name": "Fire", "inputs": ["Mouse:Left", "Touch:Fire", "Pad:RightBumper"]},
                {"name": "Forward", "inputs": ["Key:W"]}, {"name": "Zoom", "inputs": ["Pad:LeftTrigger"]}],
    "axes": [{"name": "Mouse X", "inputs": ["Mouse:X", "Touch:LookX"], "sensitivity": 0.1},
             {"name": "Mouse Y", "inputs": ["Mouse:Y"], "sensitivity": 0.1, "invert": true},
             {"name": "Xbox R Trigger", "inputs": ["Pad:RightTrigger"]}, {"name": "Xbox Dpad X", "inputs": ["Pad:DpadX"]}],
    "joysticks": [{"name": "Move", "x": "Joystick Move X", "y": "Joystick Move Y", "range": [1, 0.5],
                   "inputs": ["Touch:Move", "Pad:Left"]},
                  {"name": "Look", "x": "Joystick Look X", "y": "Joystick Look Y", "inputs": ["Pad:Right"], "invertX": true}]
})";

class InputMappingTest : public ::testing::Test {
protected:
    // A failed read is reported with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    InputMappingTest() {
        engine::RegisterCoreTypes();
        engine::Diagnostics diag;
        EXPECT_TRUE(frontend::ReadTouchConfigText(kConfig, "t.json", config, diag)) << diag.ToString();
        // One flag per configured on-screen button, so the config must be read before this; tests
        // then index the flags directly.
        snapshot.touchButtons.assign(config.onScreenButtons.size(), false);
        source.Configure(controls);
        controls.AddSource(&source);
    }
    // Presses and releases show for one frame, so a snapshot change needs a call of its own before
    // the controls are read.
    void Frame() { engine.Step(1.0 / 60); }

    // Members are built from top to bottom: controls needs engine, and source needs config and
    // snapshot, so those must stay declared first.
    engine::Engine engine;
    TouchControls controls{engine};
    frontend::TouchConfig config;
    frontend::DeviceSnapshot snapshot;
    frontend::SnapshotSource source{config, snapshot};
};

// Several inputs on one name must combine: a released mouse must not cancel the on-screen button.
TEST_F(InputMappingTest, InputsOfOneButtonCombine) {
    snapshot.touchButtons[0] = true;
    Frame();
    EXPECT_TRUE(controls.ButtonDown("Fire"));
    snapshot.mouseButtons[0] = true; // both held, then the touch lets go: still held, no new press
    Frame();
    snapshot.touchButtons[0] = false;
    Frame();
    EXPECT_TRUE(controls.Button("Fire"));
    EXPECT_FALSE(controls.ButtonDown("Fire"));
    // The last held input lets go, so now the name as a whole is released.
    snapshot.mouseButtons[0] = false;
    Frame();
    EXPECT_TRUE(controls.ButtonUp("Fire"));
}

TEST_F(InputMappingTest, KeysDriveButtonsAndTriggersCountPastHalf) {
    snapshot.keys.set(static_cast<std::size_t>(KeyCode::W));
    // Zoom is bound to an analogue trigger: 0.4 is short of half and does not count as held, while
    // 0.6 below does, and the frame that crosses half reports the press.
    snapshot.padAxes[frontend::kPadLeftTrigger] = 0.4f;
    Frame();
    EXPECT_TRUE(controls.Button("Forward"));
    EXPECT_FALSE(controls.Button("Zoom"));
    snapshot.padAxes[frontend::kPadLeftTrigger] = 0.6f;
    Frame();
    EXPECT_TRUE(controls.ButtonDown("Zoom"));
}

TEST_F(InputMappingTest, AxesScaleByTheirSensitivityAndInvert) {
    snapshot.mouseAxes[frontend::kMouseX] = 12;
    snapshot.touchLook[0] = 8;
    // With sensitivity 0.1 and invert set, 5 becomes -(5 * 0.1) = -0.5.
    snapshot.mouseAxes[frontend::kMouseY] = 5;
    Frame();
    EXPECT_FLOAT_EQ(controls.AxisRaw("Mouse X"), 2.0f); // (12 + 8) * 0.1
    EXPECT_FLOAT_EQ(controls.AxisRaw("Mouse Y"), -0.5f);
    snapshot.mouseAxes = {};
    snapshot.touchLook = {};
    Frame();
    EXPECT_FLOAT_EQ(controls.AxisRaw("Mouse X"), 0.0f); // movement is per frame, not kept
}

TEST_F(InputMappingTest, SticksSumInsideTheUnitCircleThenTakeTheJoysticksRange) {
    // The touch stick (0, 1) and the pad (1, 0) add up to (1, 1), which is cut back to length 1,
    // about (0.707, 0.707); the range [1, 0.5] then gives (0.707, 0.354). Applying the range
    // before the cut would give about (0.894, 0.447) instead.
    snapshot.touchStick = {0, 1};
    snapshot.padAxes[frontend::kPadLeftX] = 1;
    Frame();
    const float d = 1 / std::sqrt(2.0f);
    EXPECT_NEAR(controls.AxisRaw("Joystick Move X"), d, 1e-5f);
    EXPECT_NEAR(controls.AxisRaw("Joystick Move Y"), d * 0.5f, 1e-5f);
    // Look has invertX but no range, so X only changes sign and Y comes through as it is.
    snapshot.padAxes[frontend::kPadRightX] = 0.5f;
    snapshot.padAxes[frontend::kPadRightY] = 0.25f;
    Frame();
    EXPECT_FLOAT_EQ(controls.AxisRaw("Joystick Look X"), -0.5f);
    EXPECT_FLOAT_EQ(controls.AxisRaw("Joystick Look Y"), 0.25f);
}

TEST(GamepadTest, GlfwStateIsNormalised) {
    // GLFW triggers run from -1 at rest to 1 when full, and the snapshot wants 0 to 1, so -1
    // becomes 0 and 1 stays 1.
    float axes[6] = {0.5f, -1.0f, 0.25f, 0.75f, -1.0f, 1.0f}; // sticks, then triggers at rest and full
    unsigned char buttons[15] = {};
    buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
    buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] = GLFW_PRESS;
    buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    frontend::DeviceSnapshot s;
    frontend::SetPadFromGlfw(axes, buttons, s);
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadLeftX], 0.5f);
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadLeftY], 1.0f); // GLFW's up is -1
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadRightY], -0.75f);
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadLeftTrigger], 0.0f);
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadRightTrigger], 1.0f);
    // The d-pad arrives as four buttons but is kept as two axes: left gives -1 on X, up gives 1 on
    // Y.
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadDpadX], -1.0f);
    EXPECT_FLOAT_EQ(s.padAxes[frontend::kPadDpadY], 1.0f);
    EXPECT_TRUE(s.padButtons[0]);
    EXPECT_FALSE(s.padButtons[1]);
}

TEST_F(InputMappingTest, GamepadReachesTheTriggerAndDpadNames) {
    // The left trigger is -1 because 0 would mean half pulled; the right one is 0 and so must read
    // 0.5.
    float axes[6] = {0, 0, 0, 0, -1, 0.0f};
    unsigned char buttons[15] = {};
    buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] = GLFW_PRESS;
    buttons[GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER] = GLFW_PRESS;
    frontend::SetPadFromGlfw(axes, buttons, snapshot);
    Frame();
    EXPECT_FLOAT_EQ(controls.AxisRaw("Xbox R Trigger"), 0.5f);
    EXPECT_FLOAT_EQ(controls.AxisRaw("Xbox Dpad X"), 1.0f);
    EXPECT_TRUE(controls.Button("Fire"));
}

TEST(KeyFromGlfwTest, MapsTheKeysTheGameNames) {
    struct Case {
        int glfw;
        KeyCode key;
    };
    // The letter, digit and function-key pairs are the two ends of their runs, where an off-by-one
    // in a range would show. Keys without a counterpart, and GLFW's unknown key, which is -1, must
    // give None.
    const Case cases[] = {
        {GLFW_KEY_A, KeyCode::A},           {GLFW_KEY_Z, KeyCode::Z},
        {GLFW_KEY_0, KeyCode::Alpha0},      {GLFW_KEY_9, KeyCode::Alpha9},
        {GLFW_KEY_F1, KeyCode::F1},         {GLFW_KEY_F12, KeyCode::F12},
        {GLFW_KEY_ESCAPE, KeyCode::Escape}, {GLFW_KEY_SPACE, KeyCode::Space},
        {GLFW_KEY_ENTER, KeyCode::Return},  {GLFW_KEY_LEFT_SHIFT, KeyCode::LeftShift},
        {GLFW_KEY_UP, KeyCode::UpArrow},    {GLFW_KEY_LEFT, KeyCode::LeftArrow},
        {GLFW_KEY_KP_5, KeyCode::None},     {GLFW_KEY_UNKNOWN, KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontend::KeyFromGlfw(c.glfw), c.key) << c.glfw;
}

TEST(SnapshotDeviceTest, FeedsTheEnginesKeysPointerAndMouseAxes) {
    engine::RegisterCoreTypes();
    engine::Engine engine;
    frontend::DeviceSnapshot s;
    frontend::SnapshotDevice device(s);
    engine.GetInput().SetDevice(&device);
    s.keys.set(static_cast<std::size_t>(KeyCode::Escape));
    s.pointer = {100, 50};
    s.pointerButtons[0] = true;
    // The engine's own axis passes the movement on unscaled, so 3 stays 3; the 0.1 sensitivity
    // belongs to the mapping config, which this test does not use.
    s.mouseAxes[frontend::kMouseX] = 3;
    engine.Step(1.0 / 60);
    EXPECT_TRUE(engine.GetInput().KeyDown(KeyCode::Escape));
    EXPECT_TRUE(engine.GetInput().Key(KeyCode::Mouse0));
    EXPECT_TRUE(engine.GetInput().PointerButtonDown(0));
    EXPECT_EQ(engine.GetInput().Pointer(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(engine.GetInput().Axis("Mouse X"), 3.0f);
    s.keys.reset();
    s.pointerButtons[0] = false;
    engine.Step(1.0 / 60);
    EXPECT_TRUE(engine.GetInput().KeyUp(KeyCode::Escape));
    EXPECT_TRUE(engine.GetInput().PointerButtonUp(0));
}

} // namespace

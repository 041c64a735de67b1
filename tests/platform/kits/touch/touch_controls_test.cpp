// Named touch controls: per-frame button edges, unknown names, scripted sequences, smoothing, joysticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/kits/touch/touch_controls.h"

using namespace engine;
using kits::touch::ScriptedSource;
using kits::touch::TouchControls;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Logs what Update sees of "Fire", to show the controls are published before the Update calls.
class FireWatcher : public Behaviour {
public:
    std::vector<std::string> log;
    void Update() override {
        std::string s;
        if (TouchControls::GetButton("Fire")) s += "held ";
        if (TouchControls::GetButtonDown("Fire")) s += "down ";
        if (TouchControls::GetButtonUp("Fire")) s += "up ";
        log.push_back(s);
    }
};

class TouchControlsTest : public ::testing::Test {
protected:
    void SetUp() override { controls.AddSource(&script); }
    void Frame() { engine.Step(kFrame); }

    Engine engine;
    TouchControls controls{engine};
    ScriptedSource script;
};

TEST_F(TouchControlsTest, EdgesAreTrueInExactlyOneFrameAndUpdateSeesThem) {
    RegisterCoreTypes();
    TypeRegistry::Get().Register<FireWatcher, Behaviour>("FireWatcher");
    auto& watcher = engine.CreateObject("Watcher").AddComponent<FireWatcher>();
    // Held three frames, a frame off, then a one-frame tap.
    script.Wait(1).Press("Fire").Wait(3).Release("Fire").Wait(2).Hold("Fire", 1);
    engine.StepFrames(8, kFrame);
    std::vector<std::string> expected = {
        "",           // before the press
        "held down ", // pressed
        "held ",      // still held: no second down
        "held ",      //
        "up ",        // released
        "",           // idle: the release is not repeated
        "held down ", // one-frame tap
        "up ",        // and its release in the next frame
    };
    EXPECT_EQ(watcher.log, expected);
    EXPECT_TRUE(script.Idle());
}

TEST_F(TouchControlsTest, WritesBetweenFramesAreNotSeenUntilTheNextInputPhase) {
    controls.WriteButton("Jump", true);
    controls.WriteAxis("Mouse X", 0.5f);
    EXPECT_FALSE(controls.Button("Jump"));
    EXPECT_EQ(controls.AxisRaw("Mouse X"), 0.0f);
    Frame();
    EXPECT_TRUE(controls.ButtonDown("Jump"));
    EXPECT_EQ(controls.AxisRaw("Mouse X"), 0.5f);
}

TEST_F(TouchControlsTest, UnknownNamesReadAsNothing) {
    script.Press("Fire").SetAxis("Mouse X", 1);
    Frame();
    EXPECT_EQ(TouchControls::GetAxis("Nope"), 0.0f);
    EXPECT_EQ(TouchControls::GetAxisRaw("Nope"), 0.0f);
    EXPECT_FALSE(TouchControls::GetButton("Nope"));
    EXPECT_FALSE(TouchControls::GetButtonDown("Nope"));
    EXPECT_FALSE(TouchControls::GetButtonUp("Nope"));
    // Axes and buttons are separate name spaces.
    EXPECT_FALSE(TouchControls::GetButton("Mouse X"));
    EXPECT_EQ(TouchControls::GetAxis("Fire"), 0.0f);
    EXPECT_FALSE(controls.SetJoystickRange("Nope", {1, 1}));
    EXPECT_EQ(controls.JoystickRange("Nope"), Vector2(0, 0));
    controls.WriteStick("Nope", {1, 1}); // ignored
}

TEST(TouchControlsCurrent, NoControlsReadAsNothingAndTheLatestIsCurrent) {
    EXPECT_EQ(TouchControls::Current(), nullptr);
    EXPECT_FALSE(TouchControls::GetButton("Fire"));
    EXPECT_EQ(TouchControls::GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(TouchControls::GetKey(KeyCode::Q)); // no engine either
    {
        Engine engine;
        TouchControls outer(engine);
        {
            TouchControls inner(engine);
            EXPECT_EQ(TouchControls::Current(), &inner);
        }
        EXPECT_EQ(TouchControls::Current(), &outer);
        // The gone controls left the frame: stepping does not reach them.
        engine.Step(kFrame);
    }
    EXPECT_EQ(TouchControls::Current(), nullptr);
}

TEST_F(TouchControlsTest, KeysComeFromTheEngineDevice) {
    ScriptedInput keys;
    engine.GetInput().SetDevice(&keys);
    keys.Hold(KeyCode::Q).Hold(KeyCode::Alpha3);
    Frame();
    EXPECT_TRUE(TouchControls::GetKey(KeyCode::Q));
    EXPECT_TRUE(TouchControls::GetKey(KeyCode::Alpha3));
    EXPECT_FALSE(TouchControls::GetKey(KeyCode::Escape));
}

TEST_F(TouchControlsTest, ScriptedChangesBeforeAWaitShareAFrame) {
    controls.AddJoystick("Move", "Joystick Move X", "Joystick Move Y");
    script.Press("Left")
        .Press("Right")
        .SetAxis("Mouse Y", -0.25f)
        .MoveStick("Move", {0, 1})
        .Wait(2)
        .Release("Left");
    Frame();
    EXPECT_TRUE(controls.ButtonDown("Left"));
    EXPECT_TRUE(controls.ButtonDown("Right"));
    EXPECT_EQ(controls.AxisRaw("Mouse Y"), -0.25f);
    EXPECT_EQ(controls.AxisRaw("Joystick Move Y"), 1.0f);
    Frame();
    EXPECT_TRUE(controls.Button("Left"));
    Frame();
    EXPECT_TRUE(controls.ButtonUp("Left"));
    EXPECT_TRUE(controls.Button("Right"));
    EXPECT_TRUE(script.Idle());

    // Extending an idle script after frames went by starts at the next frame, and Wait counts from there.
    engine.StepFrames(5, kFrame);
    script.Press("Fire").Wait(2).Release("Fire");
    Frame();
    EXPECT_TRUE(controls.ButtonDown("Fire"));
    Frame();
    EXPECT_TRUE(controls.Button("Fire"));
    Frame();
    EXPECT_TRUE(controls.ButtonUp("Fire"));
}

TEST_F(TouchControlsTest, SmoothedValueMovesAtItsSensitivityInRealTime) {
    controls.SetSensitivity("Horizontal", 3);
    script.SetAxis("Horizontal", 1).SetAxis("Vertical", -1);
    Frame();
    EXPECT_NEAR(controls.Axis("Horizontal"), 3 * kFrame, 1e-6);
    EXPECT_EQ(controls.AxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(controls.Axis("Vertical"), -1.0f); // the default follows at once

    // A paused game still eases: the unscaled frame time counts.
    Time::SetTimeScale(0);
    engine.Step(0.1);
    EXPECT_NEAR(controls.Axis("Horizontal"), 3 * kFrame + 0.3, 1e-5);
    engine.StepFrames(20, kFrame);
    EXPECT_EQ(controls.Axis("Horizontal"), 1.0f); // never past the raw value

    // An instant axis stays finite on a zero-length frame.
    engine.Step(0);
    EXPECT_EQ(controls.Axis("Vertical"), -1.0f);
}

TEST_F(TouchControlsTest, JoystickRangesScaleAndLimitItsAxes) {
    struct Case {
        Vector2 position, range, expected;
        const char* why;
    };
    const Case cases[] = {
        {{0.5f, -0.5f}, {1, 1}, {0.5f, -0.5f}, "unit range passes the stick through"},
        {{2, -3}, {1, 1}, {1, -1}, "past full deflection is limited"},
        {{0.5f, 1}, {2, 0.25f}, {1, 0.25f}, "ranges scale each axis on its own"},
        {{1, 1}, {-1, 0}, {0, 0}, "negative range counts as 0"},
    };
    controls.AddJoystick("Look", "Joystick Look X", "Joystick Look Y");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        controls.SetJoystickRange("Look", c.range);
        script.MoveStick("Look", c.position);
        Frame();
        EXPECT_FLOAT_EQ(controls.AxisRaw("Joystick Look X"), c.expected.x);
        EXPECT_FLOAT_EQ(controls.AxisRaw("Joystick Look Y"), c.expected.y);
        EXPECT_FLOAT_EQ(controls.Axis("Joystick Look X"), c.expected.x);
    }
    EXPECT_EQ(controls.JoystickRange("Look"), Vector2(0, 0));

    // Changed at run time with the stick held: the next frame uses the new range.
    controls.SetJoystickRange("Look", {0.5f, 0.5f});
    Frame();
    EXPECT_FLOAT_EQ(controls.AxisRaw("Joystick Look X"), 0.5f);

    // The joystick owns its axes: a direct write to them is replaced by its output.
    controls.WriteAxis("Joystick Look Y", 0.9f);
    Frame();
    EXPECT_FLOAT_EQ(controls.AxisRaw("Joystick Look Y"), 0.5f);
}

} // namespace

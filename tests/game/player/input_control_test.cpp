// InputControl: the touch controls mapped onto the player's input record each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/framework/framework_types.h"
#include "game/player/input_control.h"
#include "game/player/player_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/kits/fps/input_record.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/kits/touch/touch_controls.h"

using namespace engine;
using kits::fps::PlayerBase;
using kits::fps::PlayerInput;
using kits::touch::ScriptedSource;
using kits::touch::TouchControls;

namespace {

// AccelerateInput scales with frame time, and the expected look values below hold for this rate.
constexpr double kFrame = 1.0 / 60.0;

// Stands in for a kit component: default order, and ahead of InputControl on the object.
class KitReader : public Behaviour {
public:
    // Holds one entry per Update, so the index is the frame number counted from the reader's first
    // frame.
    std::vector<bool> firePressSeen;
    void Update() override {
        // The record pointer is null until an InputControl hooks itself on. That reads as "not
        // pressed", so a late hook-up shows as a false entry instead of a crash.
        const PlayerInput* in = GetComponent<PlayerBase>()->input;
        firePressSeen.push_back(in && in->firePress);
    }
};

class InputControlTest : public ::testing::Test {
protected:
    // The types are registered before any object is created. The script is attached before the
    // first frame, and that frame lets InputControl find its player, so each test starts with the
    // record already hooked up.
    void SetUp() override {
        RegisterCoreTypes();
        Kv::RegisterFrameworkTypes();
        kits::fps::RegisterInputRecordTypes();
        RegisterPlayerTypes();
        // No execution order is given here, so KitReader keeps the default one and must run after
        // InputControl's -100.
        TypeRegistry::Get().Register<KitReader, Behaviour>("KitReader");
        controls.AddSource(&script);
        player = &engine.CreateObject("Player");
        base = &player->AddComponent<PlayerBase>();
        input = &player->AddComponent<InputControl>();
        // A fixed frame time, so the smoothed frame time is 1/60 s from the first frame on.
        Frame();
    }
    void Frame() { engine.Step(kFrame); }

    // Declared before controls, which is constructed with a reference to it; members are built in
    // declaration order.
    Engine engine;
    TouchControls controls{engine};
    ScriptedSource script;
    // These three point at objects created through the engine, so the fixture does not delete
    // them.
    GameObject* player = nullptr;
    PlayerBase* base = nullptr;
    InputControl* input = nullptr;
};

TEST_F(InputControlTest, HooksItselfOntoThePlayerAndRunsBeforeTheKit) {
    EXPECT_EQ(input->PlayerComponent.Get(), base);
    // InputControl converts to PlayerInput as a base, and the base part may lie at another
    // address, so the cast makes both sides the same pointer type before comparing.
    EXPECT_EQ(base->input, static_cast<const PlayerInput*>(input));

    // The reader is first on the object, so only the execution order puts InputControl ahead of it.
    auto& other = engine.CreateObject("Other");
    auto& kitBase = other.AddComponent<PlayerBase>();
    auto& reader = other.AddComponent<KitReader>();
    auto& otherInput = other.AddComponent<InputControl>();
    // Fire is held for one frame only. If the reader ran before InputControl it would see the
    // press a frame late, giving false, true, false instead of true, false, false.
    script.Hold("Fire", 1);
    engine.StepFrames(3, kFrame);
    EXPECT_EQ(kitBase.input, static_cast<const PlayerInput*>(&otherInput));
    EXPECT_EQ(reader.firePressSeen, (std::vector<bool>{true, false, false}));

    // The player base outlives its InputControl here, so its pointer has to be cleared; otherwise
    // the kit would go on reading a destroyed record. The frame gives the removal time to take
    // effect.
    engine.Destroy(otherInput);
    Frame();
    EXPECT_EQ(kitBase.input, nullptr);
}

// The dead zone works on the length of the stick vector, not on each axis. The part beyond the
// zone is stretched back to 0..1: 0.6 with a zone of 0.2 gives (0.6 - 0.2) / (1 - 0.2) = 0.5.
TEST_F(InputControlTest, DeadZoneRescalesTheMovementStick) {
    struct Case {
        Vector2 stick;
        float deadzone;
        Vector2 expected;
        const char* why;
    };
    // The diagonal (0.3, 0.3) has length about 0.42 and falls inside a zone of 0.5, while (-0.6,
    // 0.8) has length 1 and passes unchanged. The centred row checks that a zero-length stick
    // gives plain zeros even when no zone cuts it off.
    const Case cases[] = {
        {{0.1f, 0}, 0.2f, {0, 0}, "inside the dead zone"},
        {{0.2f, 0}, 0.2f, {0, 0}, "on its edge the output starts at 0"},
        {{0, 0.6f}, 0.2f, {0, 0.5f}, "0.6 straight ahead"},
        {{1, 0}, 0.2f, {1, 0}, "full deflection keeps length 1"},
        {{-0.6f, 0.8f}, 0.2f, {-0.6f, 0.8f}, "full deflection keeps its direction"},
        {{0.3f, 0.3f}, 0.5f, {0, 0}, "a wider dead zone"},
        {{0, 0}, 0, {0, 0}, "centred with no dead zone stays 0"},
        {{0.5f, 0}, 0, {0.5f, 0}, "no dead zone passes the stick through"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        input->deadzone = c.deadzone;
        // Axis values persist in the script until they are set again, so each row writes both to
        // leave nothing over from the row before.
        script.SetAxis("Joystick Move X", c.stick.x).SetAxis("Joystick Move Y", c.stick.y);
        Frame();
        EXPECT_NEAR(input->moveInput.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(input->moveInput.y, c.expected.y, 1e-5f);
        // With no direction button held, the combined moveX and moveY equal the stick's own
        // result.
        EXPECT_NEAR(input->moveX, c.expected.x, 1e-5f);
        EXPECT_NEAR(input->moveY, c.expected.y, 1e-5f);
    }
}

// At normal speed acceleration squares the stick and keeps its sign; the default 0.2 dead zone is
// applied afterwards. So 0.5 becomes 0.25, then (0.25 - 0.2) / 0.8 = 0.0625. The order matters:
// 0.4 is outside the zone as pushed but becomes 0.16, which is inside it.
TEST_F(InputControlTest, LookStickIsAcceleratedThenDeadZoned) {
    struct Case {
        float stick;
        float mouse;
        float expected;
        const char* why;
    };
    const Case cases[] = {
        {0.5f, 0, 0.0625f, "0.25 after acceleration, 0.0625 after the dead zone"},
        {0.4f, 0, 0, "0.16 after acceleration: inside the dead zone"},
        {-0.5f, 0, -0.0625f, "the sign is kept"},
        {1, 0, 1, "full deflection"},
        {0.5f, 0.3f, 0.3625f, "the raw mouse is added"},
        {0, -2, -2, "the mouse alone is not dead-zoned or clamped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        script.SetAxis("Joystick Look X", c.stick).SetAxis("Mouse X", c.mouse);
        Frame();
        EXPECT_NEAR(input->lookX, c.expected, 1e-5f);
        // lookInput holds the stick's share alone, so the mouse is subtracted from the expected
        // total. For the 0.3625 row that leaves 0.0625.
        EXPECT_NEAR(input->lookInput.x, c.expected - c.mouse, 1e-5f);
        // Only the X axes are driven, so any value here would mean the axes had been mixed up.
        EXPECT_EQ(input->lookY, 0.0f);
    }
    EXPECT_NEAR(input->AccelerateInput(0.5f), 0.25f, 1e-6f);

    // The curve scales with the smoothed (game) frame time: slow motion slows the look.
    Time::SetTimeScale(0.5f);
    // Smoothed time lags behind a change of scale, so several frames pass before it settles at
    // 1/120 s.
    engine.StepFrames(8, kFrame);
    EXPECT_NEAR(Time::SmoothDeltaTime(), kFrame / 2, 1e-7);
    // Half the frame time halves the result: 0.25 at full speed becomes 0.125.
    EXPECT_NEAR(input->AccelerateInput(0.5f), 0.125f, 1e-6f);
}

// Each axis takes +1 or -1 from its buttons, adds the stick and clamps the sum to -1..1. Forward
// with the stick fully forward sums to 2 and is cut to 1; Back with the stick forward sums to 0.
TEST_F(InputControlTest, DigitalButtonsCombineWithTheStickAndAreClamped) {
    struct Case {
        std::vector<std::string> held;
        Vector2 stick;
        float xButton, yButton, moveX, moveY;
        const char* why;
    };
    const Case cases[] = {
        {{"Left"}, {0, 0}, -1, 0, -1, 0, "left alone"},
        {{"Right"}, {0, 0}, 1, 0, 1, 0, "right alone"},
        {{"Left", "Right"}, {0, 0}, 0, 0, 0, 0, "left and right cancel"},
        {{"Forward"}, {0, 0}, 0, 1, 0, 1, "forward alone, stick centred"},
        {{"Back"}, {0, 0}, 0, -1, 0, -1, "back alone"},
        {{"Forward", "Back"}, {0, 0}, 0, 0, 0, 0, "forward and back cancel"},
        {{"Forward"}, {0, 1}, 0, 1, 0, 1, "forward with the stick fully forward is clamped"},
        {{"Left"}, {-1, 0}, -1, 0, -1, 0, "clamped at -1 too"},
        {{"Back"}, {0, 1}, 0, -1, 0, 0, "opposite button and stick cancel"},
    };
    const char* all[] = {"Left", "Right", "Forward", "Back"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Pressed buttons stay down in the script, so all four are let go before the row presses
        // its own.
        for (const char* name : all)
            script.Release(name);
        for (const auto& name : c.held)
            script.Press(name);
        script.SetAxis("Joystick Move X", c.stick.x).SetAxis("Joystick Move Y", c.stick.y);
        Frame();
        // These two hold the buttons' share before the stick is added, which is why Back against a
        // forward stick reads -1 here but 0 in moveY.
        EXPECT_EQ(input->moveXButton, c.xButton);
        EXPECT_EQ(input->moveYButton, c.yButton);
        EXPECT_FLOAT_EQ(input->moveX, c.moveX);
        EXPECT_FLOAT_EQ(input->moveY, c.moveY);
        // The hold flags report the raw buttons, so leftHold stays true even when Left and Right
        // cancel each other in the movement.
        EXPECT_EQ(input->leftHold, std::find(c.held.begin(), c.held.end(), "Left") != c.held.end());
        EXPECT_EQ(input->forwardHold, std::find(c.held.begin(), c.held.end(), "Forward") != c.held.end());
    }
}

// Fire and zoom follow the same rule: the trigger must be strictly above 0.1, or the button must
// be down. Both inputs change together, so each row checks the two flags at once.
TEST_F(InputControlTest, TriggersOrButtonsHoldFireAndZoom) {
    struct Case {
        float trigger;
        bool button;
        bool held;
        const char* why;
    };
    const Case cases[] = {
        {0, false, false, "nothing"},
        {0.1f, false, false, "0.1 is not past the threshold"},
        {0.11f, false, true, "trigger past 0.1"},
        {0, true, true, "button"},
        {1, true, true, "both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        script.SetAxis("Xbox R Trigger", c.trigger).SetAxis("Xbox L Trigger", c.trigger);
        if (c.button)
            script.Press("Fire").Press("Zoom");
        else
            script.Release("Fire").Release("Zoom");
        Frame();
        EXPECT_EQ(input->fireHold, c.held);
        EXPECT_EQ(input->zoomHold, c.held);
    }
}

// The pad is an analogue axis, so InputControl has to derive the press itself by remembering from
// frame to frame whether a direction was already held.
TEST_F(InputControlTest, DpadPressLastsOneFrameWhileHeld) {
    struct Flags {
        bool left, right, leftPress, rightPress;
    };
    auto horizontal = [&] {
        return Flags{input->xboxDpadLeftHold, input->xboxDpadRightHold, input->xboxDpadLeftPress,
                     input->xboxDpadRightPress};
    };
    struct Step {
        float x;
        Flags expected;
        const char* why;
    };
    // The rows form one continuous sequence and cannot be reordered, because each result depends
    // on the state left by the row before. In the fourth row right has been held for three frames
    // and its press is already cleared, so the turn to left shows a left press alone; after a
    // single frame of right the old press is still set.
    const Step steps[] = {
        {1, {false, true, false, true}, "pushed right: held and pressed"},
        {1, {false, true, false, false}, "second frame: held only"},
        {0.5f, {false, true, false, false}, "third frame: held only"},
        {-1, {true, false, true, false}, "straight to left: a left press, right let go"},
        {-1, {true, false, false, false}, "left held"},
        {1, {false, true, false, true}, "back to right presses again"},
        {0, {false, false, false, false}, "released: every flag off"},
        {1, {false, true, false, true}, "a new push presses again"},
        // Kept quirk: pushing one way never clears the other way's press flag, so a press that has not
        // yet been cleared by a second frame outlives the turn.
        {-1, {true, false, true, true}, "one frame left, right's press still on"},
        {1, {false, true, true, true}, "straight back to right, left's press still on"},
        {0, {false, false, false, false}, "released clears it"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        script.SetAxis("Xbox Dpad X", s.x);
        Frame();
        Flags f = horizontal();
        EXPECT_EQ(f.left, s.expected.left);
        EXPECT_EQ(f.right, s.expected.right);
        EXPECT_EQ(f.leftPress, s.expected.leftPress);
        EXPECT_EQ(f.rightPress, s.expected.rightPress);
    }
}

TEST_F(InputControlTest, DpadVerticalUsesUpForPositive) {
    // The script is queued as a timeline: frames 1 and 2 read +1, frame 3 reads -1 and frame 4
    // reads 0. Each Frame() call below advances it by one frame.
    script.SetAxis("Xbox Dpad Y", 1).Wait(2).SetAxis("Xbox Dpad Y", -1).Wait(1).SetAxis("Xbox Dpad Y", 0);
    Frame();
    EXPECT_TRUE(input->xboxDpadUpHold && input->xboxDpadUpPress && input->xbdpUstate);
    EXPECT_FALSE(input->xboxDpadDownHold || input->xboxDpadDownPress);
    Frame();
    EXPECT_TRUE(input->xboxDpadUpHold);
    EXPECT_FALSE(input->xboxDpadUpPress);
    Frame();
    // The axis jumps from up to down without passing through 0, so the same frame must drop up's
    // hold and state flags and raise down's.
    EXPECT_TRUE(input->xboxDpadDownHold && input->xboxDpadDownPress && input->xbdpDstate);
    EXPECT_FALSE(input->xboxDpadUpHold || input->xbdpUstate);
    Frame();
    // Down was held for one frame only, so its press flag was still set; the release clears it
    // together with the hold and the state.
    EXPECT_FALSE(input->xboxDpadDownHold || input->xboxDpadDownPress || input->xbdpDstate);
    // The horizontal flags never moved.
    EXPECT_FALSE(input->xboxDpadLeftHold || input->xboxDpadRightHold);
}

// Held is true on each frame the button is down, Down only on the frame it goes down, and Released
// only on the frame it is let go.
enum class Read { Held, Down, Released };
struct Binding {
    const char* name;
    // A pointer to member lets one loop read any flag of the record, so a new binding needs only a
    // row in the table.
    bool PlayerInput::*field;
    Read read;
};
// A button has one row per flag it drives, so the same name can repeat. Use has three: held,
// pressed and released.
const Binding kBindings[] = {
    {"Fire", &PlayerInput::fireHold, Read::Held},
    {"Fire", &PlayerInput::firePress, Read::Down},
    {"Zoom", &PlayerInput::zoomHold, Read::Held},
    {"Zoom", &PlayerInput::zoomPress, Read::Down},
    {"Reload", &PlayerInput::reloadPress, Read::Down},
    {"Fire Mode", &PlayerInput::fireModePress, Read::Down},
    {"Jump", &PlayerInput::jumpHold, Read::Held},
    {"Jump", &PlayerInput::jumpPress, Read::Down},
    {"Crouch", &PlayerInput::crouchHold, Read::Held},
    {"Prone", &PlayerInput::proneHold, Read::Held},
    {"Sprint", &PlayerInput::sprintHold, Read::Held},
    {"Lean Left", &PlayerInput::leanLeftHold, Read::Held},
    {"Lean Right", &PlayerInput::leanRightHold, Read::Held},
    {"Use", &PlayerInput::useHold, Read::Held},
    {"Use", &PlayerInput::usePress, Read::Down},
    {"Use", &PlayerInput::usePressUp, Read::Released},
    {"Toggle Camera", &PlayerInput::toggleCameraHold, Read::Held},
    {"Toggle Camera", &PlayerInput::toggleCameraDown, Read::Down},
    {"Throw Grenade", &PlayerInput::grenadeHold, Read::Held},
    {"Melee Attack", &PlayerInput::meleePress, Read::Down},
    {"Toggle Flashlight", &PlayerInput::flashlightPress, Read::Down},
    {"Holster Weapon", &PlayerInput::holsterPress, Read::Down},
    {"Drop Weapon", &PlayerInput::dropPress, Read::Down},
    {"Bullet Time", &PlayerInput::bulletTimePress, Read::Down},
    {"Toggle Deadzone Aiming", &PlayerInput::deadzonePress, Read::Down},
    {"Help", &PlayerInput::helpPress, Read::Down},
    {"Main Menu", &PlayerInput::menuPress, Read::Down},
    {"Pause", &PlayerInput::pausePress, Read::Down},
    {"Select Next Weapon", &PlayerInput::selectNextPress, Read::Down},
    {"Select Previous Weapon", &PlayerInput::selectPrevPress, Read::Down},
    {"Select Next Grenade", &PlayerInput::selectGrenPress, Read::Down},
    {"Select Weapon 1", &PlayerInput::selectWeap1Press, Read::Down},
    {"Select Weapon 2", &PlayerInput::selectWeap2Press, Read::Down},
    {"Select Weapon 3", &PlayerInput::selectWeap3Press, Read::Down},
    {"Select Weapon 4", &PlayerInput::selectWeap4Press, Read::Down},
    {"Select Weapon 5", &PlayerInput::selectWeap5Press, Read::Down},
    {"Select Weapon 6", &PlayerInput::selectWeap6Press, Read::Down},
    {"Select Weapon 7", &PlayerInput::selectWeap7Press, Read::Down},
    {"Select Weapon 8", &PlayerInput::selectWeap8Press, Read::Down},
    {"Select Weapon 9", &PlayerInput::selectWeap9Press, Read::Down},
    {"Select Weapon 0", &PlayerInput::selectWeap0Press, Read::Down},
    // Never set: no button reaches them.
    {"Move", &PlayerInput::moveHold, Read::Held},
    {"Move", &PlayerInput::movePress, Read::Down},
    {"Throw", &PlayerInput::throwHold, Read::Held},
};

// Each row's button is pressed in turn and the whole table is checked on each frame, so a flag
// wired to the wrong button fails as well as one that is missing. A repeated name simply runs its
// button again.
TEST_F(InputControlTest, EachButtonSetsOnlyItsOwnFlags) {
    for (const Binding& pressed : kBindings) {
        SCOPED_TRACE(pressed.name);
        // The button is down for frames 1 and 2 and let go in frame 3, so the next row starts with
        // nothing held.
        script.Press(pressed.name).Wait(2).Release(pressed.name).Wait(1);
        // Frame 1 went down, frame 2 held, frame 3 released.
        for (int frame = 1; frame <= 3; ++frame) {
            Frame();
            for (const Binding& b : kBindings) {
                // string_view compares the text of the names instead of their addresses. The three
                // excluded fields must stay false even while their own row's name is pressed.
                bool bound = std::string_view(b.name) == pressed.name && b.field != &PlayerInput::moveHold &&
                             b.field != &PlayerInput::movePress && b.field != &PlayerInput::throwHold;
                // For Use this expects useHold on frames 1 and 2, usePress on frame 1 and
                // usePressUp on frame 3. Rows of other buttons expect false throughout.
                bool expected =
                    bound && ((b.read == Read::Held && frame < 3) || (b.read == Read::Down && frame == 1) ||
                              (b.read == Read::Released && frame == 3));
                EXPECT_EQ(input->*b.field, expected) << b.name << " frame " << frame;
            }
        }
    }
}

// MoveHold writes sprintHold directly, and the next update overwrites it from the "Sprint" button,
// so a caller has to repeat the call each frame to keep sprinting.
TEST_F(InputControlTest, MoveHoldLastsUntilTheNextFrame) {
    input->MoveHold(true);
    EXPECT_TRUE(input->sprintHold);
    Frame();
    EXPECT_FALSE(input->sprintHold); // the "Sprint" button is not held

    const OperationInfo* op = TypeRegistry::Get().Find("InputControl")->FindOperation("MoveHold");
    ASSERT_NE(op, nullptr);
    // The flag is false at this point, so finding it true afterwards proves that the call by name
    // reached the method with its argument.
    op->invoke(*input, Value(true));
    EXPECT_TRUE(input->sprintHold);
}

// While the player is restarting InputControl stops reading the controls, and the record keeps its
// last values. fireHold is the exception and is forced off, so the weapon does not go on firing
// through the restart.
TEST_F(InputControlTest, RestartingFreezesTheRecordButReleasesFire) {
    script.Press("Fire").Press("Forward").SetAxis("Xbox Dpad X", 1);
    Frame();
    ASSERT_TRUE(input->fireHold && input->firePress && input->xboxDpadRightPress);
    base->restarting = true;
    // These changes happen during the freeze, so none may show until it ends: moveY stays 1 with
    // Forward released, and jumpHold stays false with Jump pressed.
    script.Release("Forward").Press("Jump").SetAxis("Xbox Dpad X", 0);
    engine.StepFrames(2, kFrame);
    EXPECT_FALSE(input->fireHold);
    EXPECT_TRUE(input->firePress); // frozen, not cleared
    EXPECT_EQ(input->moveY, 1.0f);
    EXPECT_FALSE(input->jumpHold);
    EXPECT_TRUE(input->xboxDpadRightPress && input->xbdpRstate);

    // The next frame reads the controls as they are now. Fire was never released, so its hold
    // returns, but its press belongs to a frame that has passed and is not replayed.
    base->restarting = false;
    Frame();
    EXPECT_TRUE(input->fireHold);
    EXPECT_FALSE(input->firePress); // Fire went down frames ago
    EXPECT_EQ(input->moveY, 0.0f);
    EXPECT_TRUE(input->jumpHold);
    EXPECT_FALSE(input->xboxDpadRightHold || input->xbdpRstate);
}

TEST_F(InputControlTest, AMissingPlayerOnlyReleasesFire) {
    // The object has no PlayerBase, so PlayerComponent stays empty and the component never starts
    // reading the script.
    auto& lone = engine.CreateObject("NoPlayer").AddComponent<InputControl>();
    script.Press("Jump").Press("Forward");
    Frame();
    EXPECT_FALSE(lone.PlayerComponent);
    // Both flags are set by hand to give the next frame something to change: only fireHold may be
    // cleared, and jumpPress shows that the rest of the record is left alone.
    lone.fireHold = true;
    lone.jumpPress = true;
    Frame();
    EXPECT_FALSE(lone.fireHold);
    EXPECT_TRUE(lone.jumpPress);
    EXPECT_FALSE(lone.jumpHold);
    EXPECT_EQ(lone.moveY, 0.0f);

    // The player going away later freezes the record the same way.
    ASSERT_TRUE(input->jumpHold && input->forwardHold);
    // Only the PlayerBase component is destroyed; the object and its InputControl live on with an
    // empty reference. The buttons are released afterwards so that a record still being updated
    // would show it.
    engine.Destroy(*base);
    script.Release("Jump").Release("Forward");
    engine.StepFrames(2, kFrame);
    EXPECT_TRUE(input->jumpHold);
    EXPECT_EQ(input->moveY, 1.0f);
}

TEST_F(InputControlTest, ReflectionReachesTheRecordFields) {
    const TypeInfo* type = TypeRegistry::Get().Find("InputControl");
    ASSERT_NE(type, nullptr);
    // Lower orders run first, and this value puts InputControl ahead of components with the
    // default order.
    EXPECT_EQ(type->executionOrder, -100);
    auto fields = type->AllFields();
    // Checked before front() and back(), which are undefined on an empty list.
    ASSERT_FALSE(fields.empty());
    // Own fields follow the base's (none): the game's declared order.
    EXPECT_EQ(fields.front()->name, "PlayerComponent");
    EXPECT_EQ(fields.back()->name, "xbdpDstate");
    const FieldInfo* dz = type->FindField("deadzone");
    ASSERT_NE(dz, nullptr);
    // self turns the component into the object pointer that the field accessors expect; the
    // setters below need the same conversion.
    Value deadzone = dz->get(type->self(input));
    ASSERT_TRUE(deadzone.As<float>());
    // Nothing in the fixture changes the dead zone, so this is the component's own default, on
    // which the look stick's expected values depend.
    EXPECT_EQ(*deadzone.As<float>(), 0.2f);

    // Written through reflection, read through the record the kit sees.
    type->FindField("lookY")->set(type->self(input), Value(0.75f));
    // No frame runs between writing and reading, because the next update would replace both values
    // from the controls.
    type->FindField("moveInput")->set(type->self(input), Value(Vector2(0.25f, -0.5f)));
    EXPECT_EQ(base->input->lookY, 0.75f);
    EXPECT_EQ(base->input->moveInput, Vector2(0.25f, -0.5f));
}

} // namespace

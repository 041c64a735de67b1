// Fingers on a phone's screen as the game sees them: taps shorter than a frame, two thumbs at once, and
// which finger the interface gets.
#include <gtest/gtest.h>

#include "app/web/finger_input.h"

namespace {

using engine::Vector2;

constexpr float kWidth = 1280, kHeight = 720;

struct Fingers {
    Fingers() { snapshot.touchButtons.assign(2, false); }
    /// One frame; the interface has an element in the top half of the screen.
    void Frame(bool controls = true) {
        fingers.Apply(layout, controls, [](Vector2 p) { return p.y < kHeight / 2; }, kHeight, snapshot);
    }
    web::FingerInput fingers;
    frontend::OnScreenLayout layout = frontend::LayoutControls({kWidth, kHeight}, 2);
    frontend::DeviceSnapshot snapshot;
};

const Vector2 kMenuButton{640, 100};

TEST(FingerInput, ATapBetweenTwoFramesIsAPressThenARelease) {
    for (bool controls : {true, false}) {
        SCOPED_TRACE(controls ? "in play" : "in the menu");
        Fingers f;
        f.fingers.Down(7, kMenuButton);
        f.fingers.Up(7);
        f.Frame(controls);
        EXPECT_TRUE(f.snapshot.pointerButtons[0]) << "the press is seen";
        EXPECT_FLOAT_EQ(f.snapshot.pointer.x, 640);
        EXPECT_FLOAT_EQ(f.snapshot.pointer.y, kHeight - 100) << "y up for the engine";
        f.Frame(controls);
        EXPECT_FALSE(f.snapshot.pointerButtons[0]) << "then the release, on the same spot";
        EXPECT_FLOAT_EQ(f.snapshot.pointer.x, 640);
        EXPECT_EQ(f.fingers.Count(), 0);
    }
}

TEST(FingerInput, TwoThumbsMoveLookAndShootAtOnceWithoutTouchingTheInterface) {
    Fingers f;
    const Vector2 stick = f.layout.stickCentre;
    const engine::Rect fire = f.layout.buttons[0];
    const Vector2 look{kWidth * 0.6f, kHeight * 0.6f};
    f.fingers.Down(1, stick);
    f.fingers.Down(2, look);
    f.fingers.Down(3, {fire.x + fire.width / 2, fire.y + fire.height / 2});
    f.Frame();
    f.fingers.Move(1, {stick.x, stick.y - f.layout.stickRadius}); // pushed all the way up
    f.fingers.Move(2, {look.x + 30, look.y - 10});
    f.Frame();
    EXPECT_NEAR(f.snapshot.touchStick.x, 0, 1e-5);
    EXPECT_NEAR(f.snapshot.touchStick.y, 1, 1e-5);
    EXPECT_FLOAT_EQ(f.snapshot.touchLook[0], 30);
    EXPECT_FLOAT_EQ(f.snapshot.touchLook[1], 10);
    EXPECT_TRUE(f.snapshot.touchButtons[0]);
    EXPECT_FALSE(f.snapshot.pointerButtons[0]) << "no finger went to the interface";

    // The stick's thumb lifts: the look and fire go on, the stick centres.
    f.fingers.Up(1);
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.snapshot.touchStick.x, 0);
    EXPECT_EQ(f.snapshot.touchStick.y, 0);
    EXPECT_TRUE(f.snapshot.touchButtons[0]);
    EXPECT_EQ(f.fingers.Count(), 2);
}

TEST(FingerInput, TheFirstFingerTheControlsDoNotTakeIsTheInterfacesUntilItLifts) {
    Fingers f;
    f.fingers.Down(1, f.layout.stickCentre); // the controls take it
    f.Frame();
    f.fingers.Down(2, kMenuButton);     // the pause button, say
    f.fingers.Down(3, {300, 200});      // a second finger on the interface changes nothing
    f.Frame();
    EXPECT_TRUE(f.snapshot.pointerButtons[0]);
    EXPECT_FLOAT_EQ(f.snapshot.pointer.x, kMenuButton.x);
    f.fingers.Move(3, {900, 200});
    f.Frame();
    EXPECT_FLOAT_EQ(f.snapshot.pointer.x, kMenuButton.x);
    f.fingers.Up(2);
    f.Frame();
    EXPECT_FALSE(f.snapshot.pointerButtons[0]);

    // Lost touches (the page hidden) let every finger go.
    f.fingers.Cancel();
    f.Frame();
    EXPECT_EQ(f.fingers.Count(), 0);
    EXPECT_EQ(f.snapshot.touchStick.x, 0);
    EXPECT_EQ(f.snapshot.touchStick.y, 0);
}

} // namespace

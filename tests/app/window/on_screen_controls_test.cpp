/*
 * Checks the controls drawn over the game for touch play: where they are placed, and what one
 * pointer does to them. LayoutControls gives the rects, and OnScreenPointer::Update is then called
 * once a frame with the pointer's position, whether it is held and whether the interface is under
 * it. A press decides what is grabbed, and the grab lasts until release, so the result of a frame
 * depends on the frames before it. The outcome is written into a DeviceSnapshot as touch buttons,
 * stick and look movement.
 */
#include "app/window/on_screen_controls.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Rect;
using engine::Vector2;
using frontend::OnScreenPointer;
using Grab = OnScreenPointer::Grab;

// The comparisons are strict, so rects that only share an edge do not overlap: one from 0 to 10
// and another starting at 10 fail on 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(OnScreenLayoutTest, ControlsStayOnScreenAndApart) {
    for (Vector2 size : {Vector2(1280, 720), Vector2(720, 1280), Vector2(800, 600), Vector2(2560, 1440)}) {
        const frontend::OnScreenLayout l = frontend::LayoutControls(size, 5);
        ASSERT_EQ(l.buttons.size(), 5u);
        // The square around the stick's circle. It covers more than the circle, so the overlap
        // check below is a little stricter than needed.
        const Rect stick{l.stickCentre.x - l.stickRadius, l.stickCentre.y - l.stickRadius, 2 * l.stickRadius,
                         2 * l.stickRadius};
        for (std::size_t i = 0; i < l.buttons.size(); ++i) {
            const Rect& b = l.buttons[i];
            EXPECT_GE(b.x, 0) << size.x;
            EXPECT_GE(b.y, 0) << size.x;
            EXPECT_LE(b.x + b.width, size.x) << size.x;
            EXPECT_LE(b.y + b.height, size.y) << size.x;
            EXPECT_FALSE(Overlap(b, stick)) << size.x << " button " << i;
            // Starts after i, so each pair is compared once and no button with itself.
            for (std::size_t j = i + 1; j < l.buttons.size(); ++j)
                EXPECT_FALSE(Overlap(b, l.buttons[j])) << size.x << " buttons " << i << " " << j;
        }
        EXPECT_GE(stick.x, 0);
        EXPECT_LE(stick.y + stick.height, size.y);
    }
}

TEST(OnScreenLayoutTest, StickFollowsThePointerWithYUp) {
    const Vector2 c{100, 500};
    struct Case {
        Vector2 pointer;
        Vector2 stick;
    };
    const Case cases[] = {
        {{100, 500}, {0, 0}},
        {{150, 500}, {0.5f, 0}},
        {{100, 400}, {0, 1}},  // up the screen is +y
        {{100, 700}, {0, -1}}, // beyond the ring: clamped
        {{300, 700}, {1 / std::sqrt(2.0f), -1 / std::sqrt(2.0f)}},
    };
    for (const Case& k : cases) {
        // With centre (100, 500) and radius 100, the pointer (300, 700) is (2, 2) radii away.
        // Turning y up gives (2, -2), and cutting the length to 1 gives about (0.707, -0.707): the
        // direction is kept, which clamping x and y separately would not do in general.
        const Vector2 s = frontend::StickFromPointer(c, 100, k.pointer);
        EXPECT_NEAR(s.x, k.stick.x, 1e-5f) << k.pointer.x << "," << k.pointer.y;
        EXPECT_NEAR(s.y, k.stick.y, 1e-5f) << k.pointer.x << "," << k.pointer.y;
    }
}

class OnScreenPointerTest : public ::testing::Test {
protected:
    OnScreenPointerTest() {
        layout = frontend::LayoutControls({1280, 720}, 2);
        // One flag for each of the two buttons in the layout, sized before Update writes to them
        // by index.
        snapshot.touchButtons.assign(2, false);
    }
    // True means that the controls have taken the pointer. It is false when the press belongs to
    // the interface or to nobody, and on the frame of the release.
    bool Frame(Vector2 p, bool held, bool interfaceHit = false) {
        return pointer.Update(layout, p, held, interfaceHit, snapshot);
    }
    Vector2 Centre(const Rect& r) { return r.Center(); }

    frontend::OnScreenLayout layout;
    frontend::DeviceSnapshot snapshot;
    OnScreenPointer pointer;
};

// A thumb that slides off a held button keeps it held, as on a phone.
TEST_F(OnScreenPointerTest, AButtonHoldsUntilReleaseWhereverThePointerGoes) {
    EXPECT_TRUE(Frame(Centre(layout.buttons[1]), true));
    EXPECT_TRUE(snapshot.touchButtons[1]);
    EXPECT_FALSE(snapshot.touchButtons[0]);
    EXPECT_TRUE(Frame({640, 100}, true));
    EXPECT_TRUE(snapshot.touchButtons[1]);
    EXPECT_FALSE(Frame({640, 100}, false));
    EXPECT_FALSE(snapshot.touchButtons[1]);
}

TEST_F(OnScreenPointerTest, TheStickTakesPressesOnItAndFollowsTheDrag) {
    const Vector2 c = layout.stickCentre;
    // 1.2 radii out is still taken as a grab, but the value is cut to 1.
    EXPECT_TRUE(Frame(c + Vector2(layout.stickRadius * 1.2f, 0), true)); // just outside the ring still counts
    EXPECT_EQ(pointer.Current(), Grab::Stick);
    EXPECT_NEAR(snapshot.touchStick.x, 1.0f, 1e-5f);
    // Half a radius towards the top is a smaller screen y, and reads as +0.5.
    Frame(c + Vector2(0, -layout.stickRadius * 0.5f), true);
    EXPECT_NEAR(snapshot.touchStick.y, 0.5f, 1e-5f);
    Frame(c, false);
    EXPECT_EQ(snapshot.touchStick, Vector2(0, 0));
}

// The game's own buttons (pause, results) sit over the look area and must keep their clicks.
TEST_F(OnScreenPointerTest, InterfaceElementsWinOverTheLookArea) {
    EXPECT_FALSE(Frame({1000, 100}, true, true));
    EXPECT_EQ(pointer.Current(), Grab::Interface);
    // The pointer has moved and no longer hits the interface, but the grab was settled at the
    // press, so the move of 40 does not turn the view.
    Frame({1040, 80}, true, false);
    EXPECT_EQ(snapshot.touchLook[0], 0.0f);
}

TEST_F(OnScreenPointerTest, TheLookAreaGivesTheDragPerFrameWithYUp) {
    EXPECT_TRUE(Frame({1000, 300}, true));
    // The first frame of a press has no earlier position to compare with, so it gives no movement.
    EXPECT_EQ(snapshot.touchLook[0], 0.0f);
    // The pointer moves by (10, -10) on screen, which is (10, 10) with y up.
    Frame({1010, 290}, true);
    EXPECT_FLOAT_EQ(snapshot.touchLook[0], 10.0f);
    EXPECT_FLOAT_EQ(snapshot.touchLook[1], 10.0f);
    // Held without moving, so the drag is 0. A distance measured from the start of the press would
    // still be 10.
    Frame({1010, 290}, true);
    EXPECT_FLOAT_EQ(snapshot.touchLook[0], 0.0f);
}

TEST_F(OnScreenPointerTest, PressesElsewhereAreLeftToTheGame) {
    EXPECT_FALSE(Frame({400, 100}, true)); // left half, away from the stick
    EXPECT_EQ(pointer.Current(), Grab::None);
    // A press that starts off the controls does not grab a button it is dragged onto.
    Frame(Centre(layout.buttons[0]), true);
    EXPECT_FALSE(snapshot.touchButtons[0]);
}

} // namespace

// Hit testing in screen space and pointer events to interface components.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/platform/engine/ui/ui_fixture.h"

using namespace engine;

namespace ui_test {
namespace {

// Sets up rectangles under a canvas and checks where they land on the screen, which object a point
// hits, and which calls and clicks a scripted pointer causes. Layout and hit tests read their
// result straight after changing a field, while the pointer tests change the input and then call
// Frame(), because events are delivered by the engine step. PointerLog writes every handler call
// as one line of text, so comparing the whole list also catches a wrong order or an extra call.
// Tests may resize the screen freely, since the fixture resets it before and after.
class PointerLog : public Behaviour, public PointerHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData& e) override { Note("down", e, e.position); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e, e.delta); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e, e.delta); }
    // The vector is the position for a press and the movement for a drag or release. A pointer
    // over no object is written as "-", so leaving the interface shows up in the log as well.
    void Note(const char* what, const PointerEventData& e, Vector2 v) {
        events.push_back(fmt::format("{} {},{} hit={}", what, v.x, v.y, e.hitObject ? e.hitObject->Name() : "-"));
    }
};

// The size is the anchor span plus sizeDelta, and the pivot point sits at anchoredPosition from
// the anchors. In the second row the anchor is the panel's corner (500, 300), the offset moves it
// to (490, 290), and a pivot of (1, 1) puts the top right of the 50 x 30 child there, hence (440,
// 260).
TEST_F(UiTest, RectanglesResolveAgainstParentOrScreen) {
    struct Case {
        const char* reason;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;
    };
    // Screen 1280 x 720; the parent panel covers (100, 100) to (500, 300).
    const std::vector<Case> cases = {
        {"centre anchors, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 190, 40, 20}},
        {"top right corner, offset inwards", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {440, 260, 50, 30}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 110, 380, 180}},
        {"stretched across the bottom half", {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {100, 100, 400, 100}},
    };
    auto& canvas = MakeCanvas();
    auto& panel = MakeRect("Panel", canvas, {100, 100, 400, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        auto& g = engine.CreateObject("Child");
        g.transform.SetParent(&panel.transform);
        auto& rt = g.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        EXPECT_EQ(rt.ScreenRect(), c.expected);
    }
    // Without a parent rectangle the screen is the parent; a frontend's new size moves it.
    auto& loose = engine.CreateObject("Loose").AddComponent<RectTransform>();
    loose.anchorMin = loose.anchorMax = {1, 0};
    loose.pivot = {1, 0};
    loose.sizeDelta = {100, 50};
    EXPECT_EQ(loose.ScreenRect(), (Rect{1180, 0, 100, 50}));
    Screen::SetSize(800, 600);
    // Read with no frame after SetSize, so the rectangle has to follow the current screen size:
    // the right edge moves from 1280 to 800 and x from 1180 to 700.
    EXPECT_EQ(loose.ScreenRect(), (Rect{700, 0, 100, 50}));
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, 800, 600}));
}

TEST_F(UiTest, CanvasScalerScalesOffsetsAndSizesFromTheReferenceResolution) {
    struct Case {
        const char* reason;
        int width, height;
        ScreenMatchMode mode;
        // A match of 0 takes the width ratio and 1 the height ratio; values between blend the
        // logarithms. At 2560 x 360 the ratios are 2 and 0.5, which cancel out to 1, where a plain
        // average would give 1.25. In the Expand and Shrink rows the match value points at the
        // wrong ratio, so a mode that is ignored fails the row.
        float match;
        float scale;
    };
    // Reference 1280 x 720.
    const std::vector<Case> cases = {
        {"the reference screen itself", 1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
        {"twice the size, by width", 2560, 1440, ScreenMatchMode::MatchWidthOrHeight, 0, 2},
        {"a phone, by height", 2400, 1080, ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
        {"half-way on a log scale: twice as wide, half as high", 2560, 360, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
        {"expand takes the smaller ratio (21:9)", 2560, 1080, ScreenMatchMode::Expand, 0, 1.5f},
        {"expand takes the smaller ratio (4:3)", 960, 720, ScreenMatchMode::Expand, 1, 0.75f},
        {"shrink takes the larger ratio", 960, 720, ScreenMatchMode::Shrink, 0, 1},
    };
    auto& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    // A 100 x 50 button 20 px in from the top right corner, with a 10 px label inside its left edge.
    auto& button = engine.CreateObject("Button");
    button.transform.SetParent(&canvas.transform);
    auto& rt = button.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.anchoredPosition = {-20, -20};
    rt.sizeDelta = {100, 50};
    auto& label = *MakeRect("Label", button, {10, 0, 40, 50}).TryGetComponent<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Screen::SetSize(c.width, c.height);
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        const float k = c.scale, w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(canvas.TryGetComponent<Canvas>()->ScaleFactor(), k, 1e-4f);
        const Rect r = rt.ScreenRect();
        // 120 is the 20 px offset plus the width of 100, and 70 the offset plus the height of 50.
        // On the 2400 x 1080 phone, at scale 1.5, the button starts at (2220, 975).
        EXPECT_NEAR(r.x, w - 120 * k, 1e-3f);
        EXPECT_NEAR(r.y, h - 70 * k, 1e-3f);
        EXPECT_NEAR(r.width, 100 * k, 1e-3f);
        EXPECT_NEAR(label.ScreenRect().x, r.x + 10 * k, 1e-3f) << "nested offsets scale too";
        // The canvas rectangle itself stays in real screen pixels; the factor applies to what is
        // laid out inside it.
        EXPECT_EQ(canvas.TryGetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, w, h}));
    }
    // A disabled scaler leaves the layout in screen pixels.
    scaler.SetEnabled(false);
    EXPECT_EQ(rt.ScreenRect().width, 100);
}

// Label is created last but is a child of Back, so in the hierarchy it still comes before Front.
// That separates hierarchy order from creation order.
TEST_F(UiTest, TopmostHitIsLastInHierarchyOrderAmongTargets) {
    auto& canvas = MakeCanvas();
    auto& back = MakeRect("Back", canvas, {0, 0, 400, 400});
    back.AddComponent<Image>();
    auto& front = MakeRect("Front", canvas, {100, 100, 100, 100});
    auto& frontImage = front.AddComponent<Image>();
    auto& label = MakeRect("Label", back, {0, 0, 400, 400}); // drawn over Back, under Front
    label.AddComponent<Text>().raycastTarget = false;

    EXPECT_EQ(UiSystem::HitTest({150, 150}), &front);
    EXPECT_EQ(UiSystem::HitTest({50, 50}), &back) << "a text that is no raycast target is passed through";
    EXPECT_EQ(UiSystem::HitTest({500, 500}), nullptr);

    frontImage.SetEnabled(false);
    EXPECT_EQ(UiSystem::HitTest({150, 150}), &back) << "a disabled graphic is no target";
    // Enabled again so that the group added next is the sole reason for Front to be skipped.
    frontImage.SetEnabled(true);
    front.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(UiSystem::HitTest({150, 150}), &back) << "a group that does not block raycasts";
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(UiSystem::HitTest({50, 50}), nullptr) << "a disabled canvas";
}

// Knob has a graphic but no handler, so a press on it goes up to the handler on Pad. Pad then
// stays the receiver until release, while hit= keeps naming whatever lies under the pointer at
// that moment.
TEST_F(UiTest, PressDragAndReleaseGoToTheReceiverWithMovementSinceLastEvent) {
    auto& canvas = MakeCanvas();
    auto& pad = MakeRect("Pad", canvas, {100, 100, 200, 200});
    pad.AddComponent<Image>();
    auto& log = pad.AddComponent<PointerLog>();
    auto& knob = MakeRect("Knob", pad, {75, 75, 50, 50}); // (175, 175) to (225, 225) on screen
    knob.AddComponent<Image>();

    input.SetPointer({200, 200}).PointerDown();
    Frame();
    input.SetPointer({210, 205});
    Frame();
    Frame(); // held still: no drag
    input.SetPointer({260, 205});
    Frame();
    input.SetPointer({500, 500}).PointerUp(); // released far outside: still goes to the receiver
    Frame();
    Frame();

    // Movement counts from the last pointer position, not from the press: 260 - 210 gives the drag
    // of 50, and (500, 500) - (260, 205) gives (240, 295) for the release. The extra frames, held
    // still or after the release, must add no lines.
    EXPECT_EQ(log.events, (std::vector<std::string>{"down 200,200 hit=Knob", "drag 10,5 hit=Knob",
                                                    "drag 50,0 hit=Pad", "up 240,295 hit=-"}));
}

// Neither rectangle has a graphic, yet Inner is expected as the hit, so a handler's object can be
// hit without one.
TEST_F(UiTest, PressWithoutReceiverDeliversNothingAndAHandlerOnTheHitWins) {
    auto& canvas = MakeCanvas();
    auto& outer = MakeRect("Outer", canvas, {0, 0, 300, 300});
    auto& outerLog = outer.AddComponent<PointerLog>();
    auto& inner = MakeRect("Inner", outer, {0, 0, 100, 100});
    auto& innerLog = inner.AddComponent<PointerLog>();
    // A second handler on the same object, switched off: it must get nothing although its enabled
    // neighbour is called.
    auto& disabled = inner.AddComponent<PointerLog>();
    disabled.SetEnabled(false);

    input.SetPointer({50, 50}).PointerDown();
    Frame();
    input.PointerUp();
    Frame();
    input.SetPointer({600, 600}).PointerDown();
    Frame();
    input.PointerUp();
    Frame();

    // The release is delivered even with no movement, unlike a drag. Outer contains the point too
    // but stays silent, because the handler on the hit object ends the search.
    EXPECT_EQ(innerLog.events, (std::vector<std::string>{"down 50,50 hit=Inner", "up 0,0 hit=Inner"}));
    EXPECT_TRUE(outerLog.events.empty());
    EXPECT_TRUE(disabled.events.empty());
}

TEST_F(UiTest, PointerClickIsPressAndReleaseOnTheSameButton) {
    auto& events = engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    auto& canvas = MakeCanvas();
    auto& ok = MakeRect("Ok", canvas, {100, 100, 100, 50});
    ok.AddComponent<Image>();
    auto& okButton = ok.AddComponent<Button>();
    auto& icon = MakeRect("Icon", ok, {0, 0, 20, 20}); // a child graphic counts as the button
    icon.AddComponent<Image>();
    auto& cancel = MakeRect("Cancel", canvas, {300, 100, 100, 50});
    cancel.AddComponent<Image>();
    cancel.AddComponent<Button>();
    int clicks = 0;
    okButton.onClick.AddListener([&] { ++clicks; });

    // Press and release need a frame each, or the step would not see the button go down. The
    // pointer moves to its second position in the same frame as the release.
    auto press = [&](Vector2 down, Vector2 up) {
        input.SetPointer(down).PointerDown();
        Frame();
        input.SetPointer(up).PointerUp();
        Frame();
    };
    press({150, 120}, {190, 140});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &ok);
    press({105, 105}, {150, 120});
    EXPECT_EQ(clicks, 2) << "pressed on the child icon, released on the button";
    // Neither gesture may count: Ok spans x 100 to 200 and Cancel 300 to 400, so each of them
    // starts on one button and ends on the other.
    press({150, 120}, {350, 120});
    press({350, 120}, {150, 120});
    EXPECT_EQ(clicks, 2) << "released on another button, or pressed on another one";
    okButton.interactable = false;
    press({150, 120}, {150, 120});
    EXPECT_EQ(clicks, 2) << "the click rule applies to the pointer too";
}

} // namespace
} // namespace ui_test

// Value clamping of images and sliders, through code and through scene data.
#include <vector>

#include "tests/platform/engine/ui/ui_fixture.h"

using namespace engine;

namespace ui_test {
namespace {

// Sets a field by name through the type information, the way scene data does. The component goes
// through the declaring type's self first, because the setter works on what that returns and not
// on the Component itself.
void SetField(Component& c, const char* name, const Value& v) {
    const FieldInfo* f = c.Type().FindField(name);
    ASSERT_NE(f, nullptr) << name;
    f->set(f->owner->self(&c), v);
}

TEST_F(UiTest, FillAmountIsClampedFromCodeDataAndEvents) {
    struct Case {
        float given, expected;
    };
    const std::vector<Case> cases = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}};
    auto& image = engine.CreateObject("Bar").AddComponent<Image>();
    const OperationInfo* setter = image.Type().FindOperation("fillAmount");
    ASSERT_NE(setter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        image.SetFillAmount(c.given);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.expected);
        // Moves the amount to 0.5 before the next route is tried. No case expects 0.5, so a route
        // that did nothing could not pass on the value left by the one before.
        image.SetFillAmount(0.5f);
        SetField(image, "fillAmount", c.given);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.expected);
        image.SetFillAmount(0.5f);
        setter->invoke(image, Value(c.given));
        EXPECT_FLOAT_EQ(image.FillAmount(), c.expected);
    }
}

TEST_F(UiTest, SliderClampsAndNotifiesOnlyOnChange) {
    auto& slider = engine.CreateObject("Volume").AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](const float& v) { seen.push_back(v); });

    slider.SetValue(12); // clamped to 10
    slider.SetValue(10); // unchanged: no event
    slider.SetValue(-3);
    slider.SetValueWithoutNotify(4);
    slider.wholeNumbers = true;
    slider.SetValue(6.4f);
    // 12 is cut to 10 and reported, the second 10 is no change, -3 becomes 0, 4 is set silently,
    // and 6.4 is rounded to 6. On a range of 0 to 10 that is 0.6.
    EXPECT_EQ(seen, (std::vector<float>{10, 0, 6}));
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.6f);

    slider.maxValue = 5; // a narrower range clamps the value read
    EXPECT_FLOAT_EQ(slider.GetValue(), 5);
}

// The value comes in before the maximum that allows it, so it must not be cut for good to the
// range in force at that moment.
TEST_F(UiTest, SliderValueFromDataMayComeBeforeItsRange) {
    auto& slider = engine.CreateObject("Sensitivity").AddComponent<Slider>();
    int events = 0;
    slider.onValueChanged.AddListener([&](const float&) { ++events; });
    SetField(slider, "value", 40.0f);
    SetField(slider, "maxValue", 100.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 40);
    EXPECT_EQ(events, 0) << "scene data changes nothing the player did";
}

TEST_F(UiTest, DraggingASliderFollowsThePointerAlongItsWidth) {
    auto& canvas = MakeCanvas();
    auto& bar = MakeRect("Bar", canvas, {100, 100, 200, 20});
    bar.AddComponent<Image>();
    auto& slider = bar.AddComponent<Slider>();
    slider.maxValue = 100;
    auto& fill = MakeRect("Fill", bar, {0, 0, 0, 0}).GetComponent<RectTransform>().Required();
    slider.fillRect = &fill;

    // The bar starts at x 100 and is 200 wide, so x 150 is 50 / 200 = 0.25 of the way, or 25 on a
    // maximum of 100.
    input.SetPointer({150, 110}).PointerDown();
    Frame();
    EXPECT_FLOAT_EQ(slider.GetValue(), 25);
    // The pointer is still down, so the drag goes on outside the bar. (400 - 100) / 200 = 1.5 is
    // held to 1, which gives the full 100.
    input.SetPointer({400, 110}); // past the end
    Frame();
    EXPECT_FLOAT_EQ(slider.GetValue(), 100);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1);
    input.PointerUp();
    Frame();
}

} // namespace
} // namespace ui_test

// The immediate-mode GUI pass: the per-frame draw list and button clicks.
#include <functional>
#include <vector>

#include "tests/platform/engine/ui/ui_fixture.h"

using namespace engine;

namespace ui_test {
namespace {

// Issues immediate-mode calls from a callback run in OnGUI, so a test can check the recorded draw
// list after a frame or collect a button's return value frame by frame. The callbacks capture test
// locals by reference, so the frames that run them must be stepped inside the test body.
class Hud : public Behaviour {
public:
    std::function<void()> draw;
    void OnGUI() override {
        // Calling an empty std::function throws, so a Hud without a callback draws nothing.
        if (draw) draw();
    }
};

TEST_F(UiTest, GuiCallsAreRecordedInOrderForOneFrame) {
    Texture wide;
    wide.width = 200;
    wide.height = 100;
    auto& hud = engine.CreateObject("Hud").AddComponent<Hud>();
    hud.draw = [&] {
        Gui::SetFontSize(32);
        Gui::Label({10, 10, 300, 40}, "Score: 120 of a very long line");
        Gui::SetFontSize(0);
        Gui::Button({10, 60, 100, 30}, "Pause");
        // The texture is 200 x 100, the target 100 x 100. Fit takes the smaller ratio, 0.5, and
        // centres 100 x 50 at y (100 - 50) / 2 = 25. Crop takes the larger, 1, and starts at x
        // (100 - 200) / 2 = -50.
        Gui::DrawTexture({0, 0, 100, 100}, &wide, ScaleMode::ScaleToFit);
        Gui::DrawTexture({0, 0, 100, 100}, &wide, ScaleMode::ScaleAndCrop);
    };
    Frame();
    Frame(); // each frame starts a new list

    auto list = Gui::DrawList();
    // Two frames of four calls leave 4 commands, not 8.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, GuiCommandKind::Label);
    EXPECT_EQ(list[0].text, "Score: 120 of a very long line");
    EXPECT_EQ(list[0].fontSize, 32);
    EXPECT_EQ(list[1].kind, GuiCommandKind::Button);
    EXPECT_EQ(list[1].text, "Pause");
    EXPECT_EQ(list[1].fontSize, 0);
    EXPECT_FALSE(list[1].clicked);
    EXPECT_EQ(list[2].texture.Get(), &wide);
    EXPECT_EQ(list[2].drawRect, (Rect{0, 25, 100, 50})) << "fit: bars above and below";
    EXPECT_EQ(list[3].drawRect, (Rect{-50, 0, 200, 100})) << "crop: covers the rect";

    hud.SetEnabled(false);
    Frame();
    EXPECT_TRUE(Gui::DrawList().empty()) << "a frame without GUI calls leaves an empty list";
}

TEST_F(UiTest, GuiButtonIsClickedInTheFrameThePointerIsReleasedInsideIt) {
    // GUI rects count from the top left: (100, 50, 200, 40) spans y 630..670 from the bottom of 720.
    const Rect rect{100, 50, 200, 40};
    std::vector<bool> results;
    engine.CreateObject("Hud").AddComponent<Hud>().draw = [&] { results.push_back(Gui::Button(rect, "Go")); };

    input.SetPointer({150, 650}).PointerDown();
    Frame();
    Frame();
    input.PointerUp();
    Frame();
    Frame();
    input.SetPointer({150, 60}).PointerDown(); // inside the rect only if y counted from the top
    Frame();
    input.PointerUp();
    Frame();

    // The release at y 650 is 720 - 650 = 70 from the top, inside 50..90; y 60 becomes 660 and
    // misses.
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, false, false, false}));
}

} // namespace
} // namespace ui_test

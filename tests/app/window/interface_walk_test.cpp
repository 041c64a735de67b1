/*
 * Checks how the engine's UI tree is flattened into the list of items a frontend draws, in drawing
 * order. Each test builds canvases and elements by hand on an 800 x 600 screen, walks them, and
 * compares the items' rectangles, colours, order and other values. Layout is y up while the items
 * are y down, so expected positions are flipped against the height of 600. The walk gives a new
 * list each time, so a test that changes the tree must walk again to see the effect.
 */
#include "app/window/interface_walk.h"

#include <gtest/gtest.h>

#include "app/window/device_input.h"
#include "game/game_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using frontend::UiItem;
using frontend::UiItemKind;

class InterfaceWalkTest : public ::testing::Test {
protected:
    // The screen size is shared state outside the engine object, so it is set here for the layout
    // and reset in the destructor; otherwise it would carry over into later tests in the same
    // process.
    InterfaceWalkTest() {
        RegisterGameTypes();
        engine::Screen::SetSize(800, 600);
        engine.CreateScene("ui");
    }
    ~InterfaceWalkTest() override { engine::Screen::Reset(); }

    GameObject& Canvas(const char* name, int order = 0) {
        auto& g = engine.CreateObject(name);
        g.AddComponent<engine::RectTransform>();
        g.AddComponent<engine::Canvas>().sortingOrder = order;
        return g;
    }
    // A rect of the given size with its bottom-left corner at (x, y) in the parent, y up.
    GameObject& Element(const char* name, GameObject& parent, float x, float y, float w, float h) {
        // Both anchors and the pivot sit at the bottom-left corner, so anchoredPosition is the
        // plain offset from the parent's corner and sizeDelta is the full size. With anchors
        // apart, sizeDelta would be added to the parent's extent instead.
        auto& g = engine.CreateObject(name);
        g.transform.SetParent(&parent.transform, false);
        auto& rt = g.AddComponent<engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        return g;
    }
    engine::Image& AddImage(GameObject& g, Color c) {
        auto& image = g.AddComponent<engine::Image>();
        image.color = c;
        return image;
    }
    // The 600 is the height used to turn rectangles top-down, and it must match the one given to
    // SetSize in the constructor.
    std::vector<UiItem> Walk() {
        std::vector<UiItem> items;
        frontend::WalkInterface(600, items);
        return items;
    }
    engine::Engine engine;
};

TEST_F(InterfaceWalkTest, RectsTurnTopDownAndColoursMultiply) {
    auto& canvas = Canvas("Canvas");
    // The texture and the sprite are held by pointer, so these locals must outlive the walk.
    engine::Texture texture;
    texture.color = {1, 0.5f, 1, 1};
    engine::Sprite sprite;
    sprite.texture = &texture;
    sprite.color = {0.5f, 1, 1, 1};
    auto& panel = Element("Panel", canvas, 10, 20, 100, 50);
    // Image, sprite and texture colours multiply per channel: red 1 * 0.5 * 1, green 1 * 1 * 0.5
    // and blue 0.5 * 1 * 1 each come to 0.5.
    AddImage(panel, {1, 1, 0.5f, 1}).sprite = &sprite;
    auto& label = Element("Label", panel, 0, 0, 100, 50);
    auto& text = label.AddComponent<engine::Text>();
    text.text = "Hi";
    text.fontSize = 20;
    text.alignment = engine::TextAnchor::LowerRight;

    const auto items = Walk();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UiItemKind::Image);
    EXPECT_EQ(items[0].rect, (Rect{10, 530, 100, 50})); // 600 - (20 + 50)
    EXPECT_EQ(items[0].color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(items[1].kind, UiItemKind::Text);
    EXPECT_EQ(items[1].text, "Hi");
    EXPECT_EQ(items[1].fontSize, 20);
    EXPECT_EQ(items[1].alignment, engine::TextAnchor::LowerRight);
}

// Apart from the first, each image is hidden for one reason only: inactive object, disabled
// component, fully faded group above it, disabled canvas, or no canvas above it at all. A failure
// therefore names the rule that broke.
TEST_F(InterfaceWalkTest, OnlyWhatIsShownIsDrawn) {
    auto& canvas = Canvas("Canvas");
    AddImage(Element("Shown", canvas, 0, 0, 10, 10), Color::Red);
    AddImage(Element("Inactive", canvas, 0, 0, 10, 10), Color::Red).gameObject.SetActive(false);
    AddImage(Element("Disabled", canvas, 0, 0, 10, 10), Color::Red).SetEnabled(false);
    auto& faded = Element("Faded", canvas, 0, 0, 10, 10);
    faded.AddComponent<engine::CanvasGroup>().alpha = 0;
    AddImage(Element("UnderFaded", faded, 0, 0, 10, 10), Color::Red);
    auto& hiddenCanvas = Canvas("Hidden");
    hiddenCanvas.GetComponent<engine::Canvas>()->SetEnabled(false);
    AddImage(Element("UnderHiddenCanvas", hiddenCanvas, 0, 0, 10, 10), Color::Red);
    auto& loose = engine.CreateObject("NoCanvas");
    loose.AddComponent<engine::RectTransform>();
    AddImage(loose, Color::Red);

    const auto items = Walk();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].object->Name(), "Shown");
}

TEST_F(InterfaceWalkTest, GroupsFadeAndDisabledButtonsDim) {
    auto& canvas = Canvas("Canvas");
    auto& group = Element("Group", canvas, 0, 0, 100, 100);
    auto& g = group.AddComponent<engine::CanvasGroup>();
    g.alpha = 0.5f;
    auto& buttonObject = Element("Button", group, 0, 0, 50, 20);
    auto& image = AddImage(buttonObject, Color::White);
    auto& button = buttonObject.AddComponent<engine::Button>();
    // The tint for a disabled button is expected on this graphic, so the image has to be linked to
    // the button.
    button.targetGraphic = &image;

    auto items = Walk();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[0].color.r, 1.0f);

    g.interactable = false; // the group blocks the button: it shows so
    items = Walk();
    EXPECT_FLOAT_EQ(items[0].color.r, frontend::kDisabledTint.r);
    // The two effects multiply: the group's alpha of 0.5 still applies on top of the tint's own
    // alpha.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f * frontend::kDisabledTint.a);
}

TEST_F(InterfaceWalkTest, CanvasesDrawBySortingOrderKeepingHierarchyOrderWithin) {
    // The canvases are created in the order 5, -1, 0, so a walk that kept creation order would
    // fail. T1 and T2, like M1 and M2, share a canvas and must stay in the order they were added.
    auto& top = Canvas("Top", 5);
    AddImage(Element("T1", top, 0, 0, 1, 1), Color::Red);
    AddImage(Element("T2", top, 0, 0, 1, 1), Color::Red);
    auto& bottom = Canvas("Bottom", -1);
    AddImage(Element("B1", bottom, 0, 0, 1, 1), Color::Red);
    auto& middle = Canvas("Middle", 0);
    AddImage(Element("M1", middle, 0, 0, 1, 1), Color::Red);
    AddImage(Element("M2", middle, 0, 0, 1, 1), Color::Red);

    const auto items = Walk();
    std::vector<std::string> names;
    for (const auto& i : items)
        names.push_back(i.object->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "M1", "M2", "T1", "T2"}));
}

TEST_F(InterfaceWalkTest, FillSlidersAndRotation) {
    auto& canvas = Canvas("Canvas");
    auto& bar = Element("Bar", canvas, 0, 0, 200, 10);
    AddImage(bar, Color::Green).SetFillAmount(0.25f);
    bar.GetComponent<engine::RectTransform>()->rotation = engine::Euler({0, 0, 90});
    // The slider has no image, yet it yields an item of its own kind that carries the value.
    auto& slider = Element("Slider", canvas, 0, 0, 100, 10).AddComponent<engine::Slider>();
    slider.SetValue(0.75f);

    const auto items = Walk();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].fill, 0.25f);
    EXPECT_NEAR(items[0].rotation, -90.0f,
                1e-3f); // counter-clockwise in y up is clockwise-negative on screen
    EXPECT_EQ(items[1].kind, UiItemKind::Slider);
    EXPECT_FLOAT_EQ(items[1].value, 0.75f);
}

// A texture with a picture file: the item names the file, the sprite's part of it (rows counted from the
// bottom, as sprite rects are) and the tint without the texture's stand-in colour.
TEST_F(InterfaceWalkTest, APictureKeepsItsFileItsPartAndATintWithoutTheStandIn) {
    auto& canvas = Canvas("Canvas");
    engine::Texture texture;
    texture.width = 200;
    texture.height = 100;
    texture.color = {0.2f, 0.4f, 0.6f, 1};
    texture.file = "images/levels/level01.png";
    engine::Sprite sprite;
    sprite.texture = &texture;
    sprite.rect = {50, 0, 100, 50}; // the bottom half's middle
    sprite.color = {0.5f, 1, 1, 1};
    AddImage(Element("Picture", canvas, 0, 0, 100, 50), {1, 1, 0.5f, 1}).sprite = &sprite;
    AddImage(Element("Plain", canvas, 0, 0, 10, 10), Color::White);

    const auto items = Walk();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].picture, "images/levels/level01.png");
    // Left, top, right and bottom as fractions of the texture. Across, 50 / 200 = 0.25 and 150 /
    // 200 = 0.75. The rect covers rows 0 to 50 from the bottom of 100, which counted from the top
    // is 50 to 100, hence 0.5 to 1.
    EXPECT_EQ(items[0].pictureUv, engine::Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    // Sprite (0.5, 1, 1) times image (1, 1, 0.5). The colour checked next multiplies in the
    // texture's (0.2, 0.4, 0.6) as well, giving (0.1, 0.4, 0.3).
    EXPECT_EQ(items[0].pictureTint, Color(0.5f, 1, 0.5f, 1));
    EXPECT_EQ(items[0].color, Color(0.1f, 0.4f, 0.3f, 1)); // what a frontend without the file shows
    EXPECT_TRUE(items[1].picture.empty());
}

// A tween moves the object's own transform: the drawing follows, scaled by the canvas, y up.
TEST_F(InterfaceWalkTest, AMovedTransformShiftsTheDrawing) {
    auto& canvas = Canvas("Canvas");
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {400, 300};
    scaler.screenMatchMode = engine::ScreenMatchMode::Expand; // 2x on 800 x 600
    auto& pointer = Element("Pointer", canvas, 10, 20, 30, 30);
    AddImage(pointer, Color::White);
    // This offset adds to the anchored position rather than replacing it.
    pointer.transform.SetLocalPosition({5, 12, 0});

    const auto items = Walk();
    ASSERT_EQ(items.size(), 1u);
    // X is (10 + 5) * 2 = 30. The bottom edge is (20 + 12) * 2 = 64 up and the height is 30 * 2 =
    // 60, so the top edge is 124 up, or 476 from the top of the screen.
    EXPECT_EQ(items[0].rect, (Rect{30, 600 - 100 - 24, 60, 60}));
}

} // namespace

// A shop's gun on display is a 3-D object inside its panel: it must come over the panel behind it and
// under the panel's own buttons and pop-ups, or the opaque backdrop hides it (or it covers a pop-up).
TEST_F(InterfaceWalkTest, ThreeDObjectsInsideAPanelComeBetweenWhatIsBehindAndThePanelsItems) {
    auto& canvas = Canvas("Canvas");
    AddImage(Element("Backdrop", canvas, 0, 0, 800, 600), Color::White);
    auto& store = Element("Store", canvas, 0, 0, 800, 600);
    AddImage(Element("Buy", store, 10, 10, 100, 40), Color::White);
    // Models is added after Buy, yet its scene item is expected before it: 3-D content comes ahead
    // of the panel's own items whatever the order of the children.
    auto& shown = engine.CreateObject("Models");
    shown.transform.SetParent(&store.transform, false);
    auto& gun = engine.CreateObject("Gun");
    gun.transform.SetParent(&shown.transform, false);
    gun.AddComponent<engine::MeshFilter>().shape = engine::PrimitiveShape::Box;
    gun.AddComponent<engine::MeshRenderer>();
    auto& idle = engine.CreateObject("Spare");
    idle.transform.SetParent(&store.transform, false);
    AddImage(Element("NotEnough", store, 200, 200, 300, 200), Color::White);

    auto order = [&] {
        std::vector<std::string> names;
        // The star marks a scene item. It carries Models, the panel's direct child, and not the
        // gun beneath it that has the mesh.
        for (const UiItem& item : Walk())
            names.push_back(std::string(item.object->Name()) + (item.kind == UiItemKind::Scene ? "*" : ""));
        return names;
    };
    // Nothing drawn under the spare object: no scene item for it.
    EXPECT_EQ(order(), (std::vector<std::string>{"Backdrop", "Models*", "Buy", "NotEnough"}));
    // Models itself stays active, but with nothing left to draw under it, its scene item must go
    // too.
    gun.SetActive(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"Backdrop", "Buy", "NotEnough"}));
}

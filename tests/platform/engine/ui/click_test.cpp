// The player's click rule on buttons, against clicks raised from code.
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/engine/ui/ui_fixture.h"

using namespace engine;

namespace ui_test {
namespace {

// Canvas (root group) / Panel (panel group) / Button
struct Rig {
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    GameObject* buttonObject = nullptr;
    Button* button = nullptr;
    CanvasGroup* rootGroup = nullptr;
    CanvasGroup* panelGroup = nullptr;
    int clicks = 0;
};

class ClickTest : public UiTest {
protected:
    // events is a reference, so the EventSystem has to be created in the initialiser list. That
    // also puts it ahead of any that a test body adds.
    ClickTest() : events(engine.CreateObject("EventSystem").AddComponent<EventSystem>()) {}

    // Fills the caller's Rig in place because the listener keeps a reference to it. The Rig must
    // stay where it is for as long as the button can be clicked.
    void Build(Rig& rig) {
        rig.root = &MakeCanvas();
        rig.rootGroup = &rig.root->AddComponent<CanvasGroup>();
        rig.panel = &MakeRect("Panel", *rig.root, {0, 0, 400, 400});
        rig.panelGroup = &rig.panel->AddComponent<CanvasGroup>();
        rig.buttonObject = &MakeRect("Button", *rig.panel, {10, 10, 100, 40});
        rig.buttonObject->AddComponent<Image>();
        rig.button = &rig.buttonObject->AddComponent<Button>();
        rig.button->onClick.AddListener([&rig] { ++rig.clicks; });
    }

    EventSystem& events;
};

// Runs each arrangement through both ways of clicking. A click that is allowed shows in two
// places, the listener's count and the selection; a refused one must leave both as they were.
TEST_F(ClickTest, PlayerClickNeedsActiveInteractableButtonInInteractableGroups) {
    struct Case {
        const char* reason;
        std::function<void(Rig&)> arrange;
        bool clicks;
    };
    const std::vector<Case> cases = {
        {"everything interactable", [](Rig&) {}, true},
        {"button's object inactive", [](Rig& r) { r.buttonObject->SetActive(false); }, false},
        {"a parent inactive", [](Rig& r) { r.panel->SetActive(false); }, false},
        {"button component disabled", [](Rig& r) { r.button->SetEnabled(false); }, false},
        {"button not interactable", [](Rig& r) { r.button->interactable = false; }, false},
        {"group on the button's own object",
         [](Rig& r) { r.buttonObject->AddComponent<CanvasGroup>().interactable = false; }, false},
        {"enclosing group two levels up", [](Rig& r) { r.rootGroup->interactable = false; }, false},
        {"a disabled group does not count",
         [](Rig& r) {
             // Without the next line this group would block the click, as in the case before.
             // Disabling the component takes it out of the rule.
             r.rootGroup->interactable = false;
             r.rootGroup->SetEnabled(false);
         },
         true},
        {"a group ignoring its parents shields from them",
         [](Rig& r) {
             // The root group would block the click, but the panel's group lies between it and the
             // button. That group is itself interactable and cuts off whatever lies above it.
             r.rootGroup->interactable = false;
             r.panelGroup->ignoreParentGroups = true;
         },
         true},
        {"a group that only lets the pointer through",
         [](Rig& r) { r.rootGroup->blocksRaycasts = false; }, true},
    };
    // The same rule holds for the code entry and for the operation designers bind to.
    const std::vector<std::pair<const char*, std::function<void(Button&)>>> ways = {
        {"ClickButton", [](Button& b) { ClickButton(b); }},
        {"registered Click operation",
         [](Button& b) { TypeRegistry::Get().Find("Button")->FindOperation("Click")->invoke(b, Value{}); }},
    };
    for (const auto& [way, click] : ways)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.reason);
            Rig rig;
            Build(rig);
            c.arrange(rig);
            // Cleared first, so that a selection found afterwards can only come from this click.
            events.SetSelectedGameObject(nullptr);
            click(*rig.button);
            EXPECT_EQ(rig.clicks, c.clicks ? 1 : 0);
            EXPECT_EQ(events.CurrentSelectedGameObject(), c.clicks ? rig.buttonObject : nullptr);
            // Takes the canvas down before rig goes out of scope, since the button's listener
            // refers to rig.
            engine.Destroy(*rig.root);
            Frame();
        }
}

// Raising the event directly passes by both the interactable check and the change of selection.
// The listener runs although the button and its root group are switched off, and Other stays
// selected.
TEST_F(ClickTest, ClickRaisedFromCodeOnlyRunsListeners) {
    Rig rig;
    Build(rig);
    rig.button->interactable = false;
    rig.rootGroup->interactable = false;
    auto& other = engine.CreateObject("Other");
    events.SetSelectedGameObject(&other);

    rig.button->onClick.Invoke();

    EXPECT_EQ(rig.clicks, 1);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &other);
}

// A listener that asks for the current selection must already find the clicked button. It records
// what it sees, so the comparison at the end also shows that it ran exactly once.
TEST_F(ClickTest, SelectionIsSetBeforeClickListenersRun) {
    Rig rig;
    Build(rig);
    std::vector<GameObject*> seen;
    rig.button->onClick.AddListener([&] { seen.push_back(EventSystem::Current()->CurrentSelectedGameObject()); });

    EXPECT_TRUE(ClickButton(*rig.button));

    EXPECT_EQ(seen, (std::vector<GameObject*>{rig.buttonObject}));
}

// The order is that of enabling, not of creation. events comes first until it is disabled; enabled
// again, it stands behind second and is current only once second has been destroyed.
TEST_F(ClickTest, CurrentEventSystemIsTheFirstEnabledOne) {
    auto& second = engine.CreateObject("Second").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), &events);
    events.SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), &second);
    events.SetEnabled(true);
    EXPECT_EQ(EventSystem::Current(), &second);
    engine.Destroy(second.gameObject);
    Frame();
    EXPECT_EQ(EventSystem::Current(), &events);
}

} // namespace
} // namespace ui_test

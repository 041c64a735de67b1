// The menu and the HUD as the engine lays them out on every screen the game is played on: in each panel
// state, every graphic stays on screen and no two things the player can press overlap (in play, the
// on-screen controls count as pressable too). The modal overlays meant to cover the rest (the notice
// panel, popups, tutorial overlays) are left out.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "app/window/device_input.h"
#include "app/window/on_screen_controls.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct Screen {
    const char* name;
    int width, height;
};
const Screen kScreens[] = {
    {"16:9 smallest", 960, 540},     {"16:9", 1280, 720},   {"16:9 full HD", 1920, 1080},
    {"16:9 largest", 2560, 1440},    {"19.5:9 phone", 2340, 1080}, {"20:9 phone", 2400, 1080},
    {"4:3", 1024, 768},              {"4:3 small", 960, 720}, {"21:9", 2560, 1080},
    {"16:10", 1920, 1200},
};

/// Panels shown together, by path under the canvas; `controls`: the on-screen controls show in play.
struct PanelState {
    const char* name;
    std::vector<std::string> shown;
    bool controls = false;
};

// Everything under the canvas's top-level panels that the player can press, active as the state leaves it.
struct Pressable {
    std::string path;
    Rect rect;
};

std::string PathOf(const GameObject& g) {
    std::string path = g.Name();
    for (const engine::Transform* t = g.transform.Parent(); t; t = t->Parent()) path = t->gameObject.Name() + "/" + path;
    return path;
}

class InterfaceFitTest : public ::testing::Test {
protected:
    InterfaceFitTest() : input_("content/input/touch_controls.json") {}

    // The menu (level 0) or a level opened as the menu opens it.
    bool Start(int level) {
        host::HostOptions o;
        o.memoryStore = true;
        o.device = &input_.Device();
        std::string error;
        game_ = host::GameHost::Open(o, input_.Source(), error);
        if (!game_) return false;
        input_.Configure(game_->Touch());
        if (!(level > 0 ? game_->OpenLevel(level) : game_->LoadSceneNow(host::kMenuScene))) return false;
        for (int i = 0; i < 3; ++i) game_->Step(1.0 / 60);
        canvas_ = game_->GetEngine().FindByName("Canvas");
        return canvas_ != nullptr;
    }

    // Shows exactly the state's panels among the canvas's children (and the nested ones it names).
    void Show(const PanelState& state) {
        for (engine::Transform* child : canvas_->transform.Children()) child->gameObject.SetActive(false);
        for (const std::string& path : state.shown) {
            engine::Transform* t = canvas_->transform.Find(path);
            ASSERT_NE(t, nullptr) << path;
            for (engine::Transform* up = t; up && up != &canvas_->transform; up = up->Parent())
                up->gameObject.SetActive(true);
        }
    }

    // Every fault of the laid-out state on this screen, one line each.
    std::vector<std::string> Faults(const PanelState& state, const Screen& screen) {
        engine::Screen::SetSize(screen.width, screen.height);
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        std::vector<std::string> faults;
        std::vector<Pressable> pressables;
        game_->GetEngine().ForEachObject(
            [&](GameObject& g) {
                if (!IsUnder(g, *canvas_)) return;
                auto* rt = g.TryGetComponent<engine::RectTransform>();
                if (!rt || engine::CanvasGroup::AlphaOf(g) <= 0) return;
                const bool graphic = g.TryGetComponent<engine::Graphic>() != nullptr;
                const Rect r = rt->ScreenRect();
                if (graphic && (r.x < -0.5f || r.y < -0.5f || r.x + r.width > w + 0.5f || r.y + r.height > h + 0.5f))
                    faults.push_back(fmt::format("{} leaves the screen: ({}, {}) {} x {}", PathOf(g), r.x, r.y,
                                                 r.width, r.height));
                auto* s = g.TryGetComponent<engine::Selectable>();
                if (s && s->CanOperate() && engine::CanvasGroup::AllowsRaycasts(g) &&
                    engine::CanvasGroup::AllowsInteraction(g))
                    pressables.push_back({PathOf(g), r});
            },
            false);
        if (state.controls) {
            const frontend::OnScreenLayout layout =
                frontend::LayoutControls({w, h}, static_cast<int>(input_.Config().onScreenButtons.size()));
            for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
                const Rect& b = layout.buttons[i]; // top-down, as drawn
                pressables.push_back({"on-screen " + input_.Config().onScreenButtons[i].label,
                                      {b.x, h - b.y - b.height, b.width, b.height}});
            }
            const float r = layout.stickRadius;
            pressables.push_back({"on-screen stick", {layout.stickCentre.x - r, h - layout.stickCentre.y - r, 2 * r, 2 * r}});
        }
        for (std::size_t i = 0; i < pressables.size(); ++i)
            for (std::size_t j = i + 1; j < pressables.size(); ++j) {
                const Rect &a = pressables[i].rect, &b = pressables[j].rect;
                const float dx = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float dy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                if (dx > 0.5f && dy > 0.5f)
                    faults.push_back(fmt::format("{} overlaps {}", pressables[i].path, pressables[j].path));
            }
        return faults;
    }

    void CheckEveryScreen(const std::vector<PanelState>& states) {
        for (const PanelState& state : states) {
            Show(state);
            for (const Screen& screen : kScreens) {
                SCOPED_TRACE(fmt::format("{} at {}x{} ({})", state.name, screen.width, screen.height, screen.name));
                for (const std::string& fault : Faults(state, screen)) ADD_FAILURE() << fault;
            }
        }
    }

    // Every top-level panel with something to press is in some state, so a new panel is laid out too.
    void CheckStatesCover(const std::vector<PanelState>& states, const std::set<std::string>& modal) {
        std::set<std::string> listed = modal;
        for (const PanelState& s : states)
            for (const std::string& path : s.shown) listed.insert(path.substr(0, path.find('/')));
        for (engine::Transform* child : canvas_->transform.Children()) {
            bool pressable = false;
            game_->GetEngine().ForEachObject(
                [&](GameObject& g) { pressable = pressable || (IsUnder(g, child->gameObject) && g.TryGetComponent<engine::Selectable>()); },
                true);
            EXPECT_TRUE(!pressable || listed.count(child->gameObject.Name()))
                << child->gameObject.Name() << " has buttons but no state here lays it out";
        }
    }

    static bool IsUnder(const GameObject& g, const GameObject& root) {
        for (const engine::Transform* t = &g.transform; t; t = t->Parent())
            if (&t->gameObject == &root) return true;
        return false;
    }

    frontend::DeviceInput input_;
    std::unique_ptr<host::GameHost> game_;
    GameObject* canvas_ = nullptr;
};

TEST_F(InterfaceFitTest, MenuPanelsFitEveryScreen) {
    ASSERT_TRUE(Start(0));
    const std::vector<PanelState> states = {
        {"main", {"Background", "Header", "MainPanel"}},
        {"credits", {"MainPanel/Credits"}},
        {"modes", {"Background", "Header", "ModePanel"}},
        {"levels with the level's info", {"Background", "Header", "LevelPanel", "LevelPanel/InfoPanel"}},
        {"guns", {"Background", "Header", "GunPanel"}},
        {"quit", {"Background", "QuitPanel", "QuitPanel/Close"}},
    };
    CheckStatesCover(states, {});
    CheckEveryScreen({states[0]});
    CheckEveryScreen({states.begin() + 2, states.end()});

    // The credits fade in over the main panel on the same object: opened, they are the only layer.
    Show(states[1]);
    engine::Transform* main = canvas_->transform.Find("MainPanel");
    for (engine::Transform* t : main->Children()) t->gameObject.SetActive(t->gameObject.Name() == "Credits");
    auto* group = main->Find("Credits")->gameObject.TryGetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    group->alpha = 1;
    group->interactable = group->blocksRaycasts = true;
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(fmt::format("credits at {}x{} ({})", screen.width, screen.height, screen.name));
        for (const std::string& fault : Faults(states[1], screen)) ADD_FAILURE() << fault;
    }
}

TEST_F(InterfaceFitTest, HudAndGameplayPanelsFitEveryScreen) {
    ASSERT_TRUE(Start(1)); // the tank's view buttons are shown by hand below
    const std::vector<PanelState> states = {
        {"in play, on foot", {"HUD", "Placement"}, true},
        {"in play, in the tank", {"HUD", "TankUI"}, true},
        {"choosing a gun", {"GunSelection"}, true},
        {"paused", {"PausePanel"}},
        {"complete", {"CompletePanel", "Results"}},
        {"failed", {"FailedPanel", "Results"}},
    };
    CheckStatesCover(states, {"NoticePanel"});
    CheckEveryScreen(states);
}

} // namespace

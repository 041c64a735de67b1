// The menu and the HUD as the engine lays them out on every screen the game is played on: in each panel
// state, every graphic stays on screen and no two things the player can press overlap (in play, the
// on-screen controls count as pressable too). The modal overlays meant to cover the rest (the notice
// panel, popups, tutorial overlays) are left out.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "app/window/device_input.h"
#include "app/window/interface_walk.h"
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

/// Panels shown together, by path under the canvas; `controls`: the on-screen controls show in play;
/// `centred`: panels whose buttons, taken together, sit in the middle of the screen's width.
struct PanelState {
    const char* name;
    std::vector<std::string> shown;
    bool controls = false;
    std::vector<std::string> centred = {};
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
        for (const std::string& panel : state.centred) {
            const std::string under = canvas_->Name() + "/" + panel + "/";
            float left = w, right = 0;
            for (const Pressable& p : pressables)
                if (p.path.rfind(under, 0) == 0) {
                    left = std::min(left, p.rect.x);
                    right = std::max(right, p.rect.x + p.rect.width);
                }
            if (left > right)
                faults.push_back(fmt::format("{} has no buttons to centre", panel));
            else if (std::abs(left + right - w) > 1.0f)
                faults.push_back(fmt::format("{}'s buttons sit off centre: {} to {} on a screen {} wide", panel,
                                             left, right, w));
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

    static bool Overlap(const Rect& a, const Rect& b) {
        const float dx = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const float dy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return dx > 0.5f && dy > 0.5f;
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
        {"paused", {"PausePanel"}, false, {"PausePanel"}},
        {"complete", {"CompletePanel", "Results"}, false, {"CompletePanel"}},
        {"failed", {"FailedPanel", "Results"}, false, {"FailedPanel"}},
    };
    CheckStatesCover(states, {"NoticePanel"});
    CheckEveryScreen(states);
}

// Level 1's lesson sits over play: at each step, on every screen, its panel and pointer leave the HUD's
// texts (the enemy count, the timer, the objective) readable and its panel clear of every button, and the
// pointer sits at the control the step teaches and points at it.
TEST_F(InterfaceFitTest, TheLessonClearsTheHudAndPointsAtItsControl) {
    ASSERT_TRUE(Start(1));
    Show({"in play, on foot", {"HUD", "Placement"}, true});
    GameObject* levels = game_->GetEngine().FindByName("Levels");
    engine::Transform* lesson = levels ? levels->transform.Find("Level1/Tutorial/MainPanel") : nullptr;
    ASSERT_NE(lesson, nullptr);
    lesson->gameObject.SetActive(true);
    // The on-screen control each step teaches, by configuration index (-1: the stick; -2: the step's own
    // OK button): move, sprint, fire, aim, reload, done.
    const int taught[] = {-1, 5, 0, 1, 2, -2};
    const int steps = static_cast<int>(std::size(taught));
    std::vector<frontend::UiItem> items;
    for (int step = 0; step < steps; ++step) {
        for (int i = 0; i < steps; ++i)
            lesson->Find("Panel" + std::to_string(i))->gameObject.SetActive(i == step);
        engine::Transform* panel = lesson->Find("Panel" + std::to_string(step));
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(fmt::format("step {} at {}x{} ({})", step, screen.width, screen.height, screen.name));
            engine::Screen::SetSize(screen.width, screen.height);
            const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
            struct Named {
                std::string path;
                Rect rect; // y up, as the engine lays it out
            };
            std::vector<Named> texts, buttons, lessonParts;
            GameObject* pointer = nullptr;
            game_->GetEngine().ForEachObject(
                [&](GameObject& g) {
                    auto* rt = g.TryGetComponent<engine::RectTransform>();
                    if (!rt) return;
                    const Rect r = rt->ScreenRect();
                    if (IsUnder(g, *canvas_)) {
                        if (g.TryGetComponent<engine::Text>()) texts.push_back({PathOf(g), r});
                        if (auto* s = g.TryGetComponent<engine::Selectable>(); s && s->CanOperate()) buttons.push_back({PathOf(g), r});
                    } else if (IsUnder(g, lesson->gameObject) && g.TryGetComponent<engine::Graphic>()) {
                        if (g.Name() == "Pointer")
                            pointer = &g;
                        else
                            lessonParts.push_back({PathOf(g), r});
                        if (r.x < -0.5f || r.y < -0.5f || r.x + r.width > w + 0.5f || r.y + r.height > h + 0.5f)
                            ADD_FAILURE() << PathOf(g) << " leaves the screen";
                    }
                },
                false);
            ASSERT_NE(pointer, nullptr);
            const Rect pointerRect = pointer->GetComponent<engine::RectTransform>()->ScreenRect();
            for (const Named& t : texts) {
                EXPECT_FALSE(Overlap(pointerRect, t.rect)) << "the pointer covers " << t.path;
                for (const Named& part : lessonParts)
                    EXPECT_FALSE(Overlap(part.rect, t.rect)) << part.path << " covers " << t.path;
            }
            const frontend::OnScreenLayout layout =
                frontend::LayoutControls({w, h}, static_cast<int>(input_.Config().onScreenButtons.size()));
            for (const Named& part : lessonParts) {
                for (const Named& b : buttons)
                    EXPECT_FALSE(Overlap(part.rect, b.rect)) << part.path << " covers " << b.path;
                for (const Rect& b : layout.buttons) // top-down
                    EXPECT_FALSE(Overlap(part.rect, {b.x, h - b.y - b.height, b.width, b.height}))
                        << part.path << " covers an on-screen button";
                const float r = layout.stickRadius;
                EXPECT_FALSE(Overlap(part.rect, {layout.stickCentre.x - r, h - layout.stickCentre.y - r, 2 * r, 2 * r}))
                    << part.path << " covers the stick";
            }

            // Where the pointer points (its arrow drawn turned, top-down), against the taught control.
            frontend::WalkInterface(h, items);
            const frontend::UiItem* drawn = nullptr;
            for (const frontend::UiItem& item : items)
                if (item.object == pointer) drawn = &item;
            ASSERT_NE(drawn, nullptr);
            const engine::Vector2 from = drawn->rect.Center();
            engine::Vector2 target;
            if (taught[step] == -1) {
                target = layout.stickCentre;
            } else if (taught[step] == -2) {
                engine::Transform* ok = panel->Find("Close");
                ASSERT_NE(ok, nullptr);
                const Rect r = ok->gameObject.GetComponent<engine::RectTransform>()->ScreenRect();
                target = {r.Center().x, h - r.Center().y};
            } else {
                target = layout.buttons[static_cast<std::size_t>(taught[step])].Center();
            }
            const float turn = drawn->rotation * engine::Deg2Rad; // clockwise from straight down
            const engine::Vector2 aim{-std::sin(turn), std::cos(turn)};
            const engine::Vector2 to = target - from;
            const float distance = std::sqrt(to.x * to.x + to.y * to.y);
            EXPECT_LT(distance, 0.3f * h) << "the pointer is far from the control it teaches";
            EXPECT_GT((aim.x * to.x + aim.y * to.y) / distance, 0.85f) << "the pointer points away from its control";
        }
    }
}

} // namespace

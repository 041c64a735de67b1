#pragma once
// The menu's test world: the test project's scenes loaded as the designers' data path loads them, fresh
// settings, local services and application hooks that record each request, and readable outcomes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/host/fixture_host.h"
#include "tests/game/support/object_at.h"
#include "tests/game/support/service_records.h"
#include "game/flow/flow_types.h"
#include "game/flow/load_level_selection.h"
#include "game/framework/framework_types.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_types.h"
#include "game/services/services_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/selectables.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/services/services.h"

namespace menu_test {

using Strings = std::vector<std::string>;

inline constexpr double kFrame = 0.1;
/// Past the local ad clients' fill delay.
inline constexpr double kAdsFilled = 2.5;

enum SceneIndex { kMenu = 0, kGameplay = 1, kBareMenu = 2, kUtilities = 3 };

/// One run of the game from the menu's test project; make a fresh one per case.
class MenuWorld {
public:
    /// adsFill: the local ad clients fill (after their delay) or never do, as offline.
    explicit MenuWorld(bool adsFill = false) {
        engine::ApplicationHooks hooks;
        hooks.quit = [this] { requests.push_back("quit"); };
        hooks.openUrl = [this](const std::string& url) { requests.push_back("open " + url); };
        hooks.share = [this](const engine::ShareRequest& r) {
            requests.push_back("share " + r.type + " subject=" + r.subject + " title=" + r.title +
                               " text=" + r.text);
        };
        engine::Application::SetHooks(hooks);
        services.DisplayAds().SetDemoFill(adsFill);
        services.VideoAds().SetDemoFill(adsFill);
        engine::Diagnostics diag;
        if (!engine::LoadProject(FPS_MENU_TEST_DATA, project, assets, diag)) ADD_FAILURE() << diag.ToString();
        engine.SetSceneList(engine::MakeSceneList(project, assets));
    }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    /// Loads a scene now and runs one frame, so it has woken and started.
    void Open(SceneIndex scene) {
        ASSERT_TRUE(engine.LoadSceneNow(scene)) << "scene " << scene << " did not load";
        engine.Step(kFrame);
    }
    void Run(double seconds) { engine.StepSeconds(seconds, kFrame); }

    /// The object at a path ("Canvas/Levels/2"), inactive ones included.
    engine::GameObject& Obj(std::string_view path) { return game_test::ObjectAt(engine, path); }
    template <class T> T& Get(std::string_view path) { return game_test::ComponentAt<T>(engine, path); }
    /// The player's click on the button at the path: false when the click rule refuses it.
    bool Click(std::string_view path) { return Get<engine::Button>(path).Click(); }

    MenuManager& Menu() { return Get<MenuManager>("Menu"); }
    std::string ActiveScene() const { return engine.ActiveScene() ? engine.ActiveScene()->Name() : ""; }

    /// The menu's active panels by index, e.g. "0" or "3".
    std::string Panels() {
        static const char* names[] = {"Canvas/First", "Canvas/Next", "Canvas/Levels", "Canvas/Guns",
                                      "Canvas/Offer"};
        std::string out;
        for (int i = 0; i < 5; ++i)
            if (Obj(names[i]).ActiveSelf()) out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }

    /// The level panel at a glance: "1* 2o 3L 4L 5L S- C3-". A level is open (o) or locked (L), * marks
    /// the current level, S the survival button and C3 the listed chapter (+ interactable). Each look is
    /// checked whole (children, interactable, colours); a half-applied one reads "?".
    std::string Levels() {
        MenuManager& m = Menu();
        auto image = [&](engine::GameObject& g) { return g.TryGetComponent<engine::Image>()->color; };
        auto child = [](engine::GameObject& g, int i) -> engine::GameObject& {
            return g.transform.GetChild(i).gameObject;
        };
        std::string out;
        engine::GameObject& first = Obj("Canvas/Levels/1");
        bool firstMarked = child(first, 1).ActiveSelf();
        if (firstMarked && (image(first) != m.Courrentcolor1 || image(child(first, 0)) != m.Courrentcolor2))
            out += "1?";
        else
            out += firstMarked ? "1*" : "1";
        for (int n = 2; n <= 5; ++n) {
            engine::GameObject& b = Obj("Canvas/Levels/" + std::to_string(n));
            bool interactable = b.TryGetComponent<engine::Button>()->interactable;
            bool open = child(b, 0).ActiveSelf() && !child(b, 1).ActiveSelf() && interactable;
            bool locked = !child(b, 0).ActiveSelf() && child(b, 1).ActiveSelf() && !interactable &&
                          image(b) == m.LockColor;
            bool marked = child(b, 2).ActiveSelf();
            std::string look = open ? "o" : locked ? "L" : "?";
            if (marked)
                look += image(b) == m.Courrentcolor1 && image(child(b, 0)) == m.Courrentcolor2 ? "*" : "?";
            else if (open && image(b) != m.UnLockColor)
                look += "?";
            out += " " + std::to_string(n) + look;
        }
        out += Get<engine::Button>("Canvas/Levels/Survival").interactable ? " S+" : " S-";
        out += Get<engine::Button>("Canvas/First/3").interactable ? " C3+" : " C3-";
        return out;
    }

    /// Every analytics event sent: "level_start 4", "custom Surrvival Start10".
    Strings Analytics() { return game_test::AnalyticsLines(services.Analytics()); }

    /// Plays of the click sound, and how many of them were heard.
    int Clicks() const { return engine::AudioLog::Count("Click"); }
    int HeardClicks() const {
        int heard = 0;
        for (const auto& r : engine::AudioLog::Records())
            heard += r.clip == "Click" && r.audible;
        return heard;
    }

    engine::LogCapture capture;
    kits::touch::ScriptedSource input;
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(input);
    engine::Engine& engine = host->GetEngine();
    services::ScopedServices& services = host->Services();
    engine::AssetRegistry assets;
    engine::ProjectSettings project;
    /// The application requests, in order: "quit", "open <url>", "share ...".
    Strings requests;
};

/// Stores the flags `{n}Unlocked` = "Done" for these level numbers.
inline void Unlock(std::initializer_list<int> levels) {
    for (int n : levels)
        engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
}

} // namespace menu_test

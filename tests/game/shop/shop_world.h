#pragma once
// The shop's test world: the scenes of tests/game/shop/data loaded as the designers' data path loads them
// (store, browser, mission, services) into a fixture host (fresh settings, local services, the physics world
// for the kit's shots), and short readable looks at what the player sees.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/game_host.h"
#include "game/services/game_ids.h"
#include "game/shop/store_manager.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/selectables.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/services/services.h"
#include "tests/app/host/fixture_host.h"
#include "tests/game/support/object_at.h"
#include "tests/game/support/service_records.h"

namespace shop_test {

using Strings = std::vector<std::string>;

inline constexpr double kFrame = 0.05;

enum SceneIndex { kStore = 0, kBrowser = 1, kMission = 2, kServices = 3 };

/// Stands in for the crosshair: counts the refreshes the gun panel asks for.
class CrosshairProbe : public engine::Behaviour {
public:
    int refreshes = 0;
    void UpdateCrossHair() { ++refreshes; }
    static void Reflect(engine::TypeBuilder<CrosshairProbe>& t) {
        t.Method("UpdateCrossHair", &CrosshairProbe::UpdateCrossHair);
    }
};

class ShopWorld {
public:
    /// signedIn: the local games service lets the local user sign in.
    explicit ShopWorld(bool signedIn = true) {
        engine::TypeRegistry::Get().Register<CrosshairProbe, engine::Behaviour>("CrosshairProbe");
        engine::AudioLog::Clear();
        services.Games().SetLocalSignIn(signedIn);
        engine::Diagnostics diag;
        if (!engine::LoadProject(FPS_SHOP_TEST_DATA, project, assets, diag)) ADD_FAILURE() << diag.ToString();
        engine.SetSceneList(engine::MakeSceneList(project, assets));
    }
    ~ShopWorld() { engine::AudioLog::Clear(); }
    ShopWorld(const ShopWorld&) = delete;
    ShopWorld& operator=(const ShopWorld&) = delete;

    /// Loads a scene now and runs one frame, so it has woken and started.
    void Open(SceneIndex scene) {
        ASSERT_TRUE(engine.LoadSceneNow(scene)) << "scene " << scene << " did not load";
        engine.Step(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kFrame);
    }

    engine::GameObject& Obj(std::string_view path) { return game_test::ObjectAt(engine, path); }
    template <class T> T& Get(std::string_view path) { return game_test::ComponentAt<T>(engine, path); }
    bool Click(std::string_view path) { return Get<engine::Button>(path).Click(); }
    bool Active(std::string_view path) { return Obj(path).ActiveInHierarchy(); }
    const std::string& TextAt(std::string_view path) { return Get<engine::Text>(path).text; }
    /// The texture a material asset shows now.
    std::string MaterialTexture(std::string_view material) {
        auto* m = assets.Find<engine::Material>(material);
        return m && m->mainTexture ? m->mainTexture->Name() : "";
    }
    /// Achievement ids reported so far, by constant name ("achievement_all_weapons_unlock").
    Strings Achievements() {
        Strings out;
        for (const auto& report : services.Games().Reports())
            for (std::string_view name : GameIds::AchievementNames())
                if (*GameIds::FindAchievement(name) == report.id) out.emplace_back(name);
        return out;
    }
    Strings Analytics() { return game_test::AnalyticsLines(services.Analytics()); }

    engine::LogCapture capture;
    kits::touch::ScriptedSource input;
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(input);
    engine::Engine& engine = host->GetEngine();
    services::ScopedServices& services = host->Services();
    engine::AssetRegistry assets;
    engine::ProjectSettings project;
};

} // namespace shop_test

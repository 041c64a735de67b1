// The composition root: the engine systems in the documented order, what a host installs and takes away
// again, and hosts opened one after another in one process starting from the same state.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/host/game_host.h"
#include "app/runner/play.h"
#include "game/flow/game_play_manager.h"
#include "game/services/ads_manager.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/gui.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/touch/scripted_source.h"

namespace {

host::HostOptions MemoryOptions() {
    host::HostOptions o;
    o.contentDir = FPS_CONTENT_DIR;
    o.memoryStore = true;
    return o;
}

// The first backticked name of each numbered line under "## Engine systems" in docs/architecture.md.
std::vector<std::string> DocumentedSystemOrder() {
    std::ifstream in(std::string(FPS_DOCS_DIR) + "/architecture.md");
    std::vector<std::string> names;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Engine systems";
            continue;
        }
        if (!inSection || line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        const auto open = line.find('`');
        const auto close = open == std::string::npos ? open : line.find('`', open + 1);
        if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// The host's systems, in the order the documentation gives (so neither can drift alone).
TEST(GameHost, TheEngineSystemsRunInTheDocumentedOrder) {
    const std::vector<std::string> documented = DocumentedSystemOrder();
    ASSERT_EQ(documented.size(), 4u) << "the documented list did not parse";
    kits::touch::ScriptedSource input;
    std::string error;
    auto game = host::GameHost::Open(MemoryOptions(), input, error);
    ASSERT_TRUE(game) << error;
    std::vector<std::string> order;
    for (engine::EngineSystem* system : game->GetEngine().Systems()) {
        if (dynamic_cast<kits::touch::TouchControls*>(system)) order.push_back("TouchControls");
        else if (dynamic_cast<engine::UiSystem*>(system)) order.push_back("UiSystem");
        else if (dynamic_cast<services::ServicesClock*>(system)) order.push_back("ServicesClock");
        else if (dynamic_cast<engine::PhysicsWorld*>(system)) order.push_back("PhysicsWorld");
        else order.push_back(typeid(*system).name());
    }
    EXPECT_EQ(order, documented);
}

TEST(GameHost, InstallsItsStoreAndServicesAndPutsThePreviousOnesBack) {
    engine::SettingsStore& before = engine::Settings::Current();
    services::AnalyticsService& analyticsBefore = services::Services::Analytics();
    {
        kits::touch::ScriptedSource input;
        std::string error;
        auto game = host::GameHost::Open(MemoryOptions(), input, error);
        ASSERT_TRUE(game) << error;
        EXPECT_NE(&engine::Settings::Current(), &before);
        EXPECT_EQ(&services::Services::Analytics(), &game->Services().Analytics());
        EXPECT_EQ(game->SceneIndex(), -1) << "nothing loads before the caller asks";
        EXPECT_GE(game->GetEngine().SceneCount(), 2);
    }
    EXPECT_EQ(&engine::Settings::Current(), &before);
    EXPECT_EQ(&services::Services::Analytics(), &analyticsBefore);
}

// What one host leaves behind never reaches the next: the engine's module state is the engine's, and a
// class-wide reference kept from the first reads empty in the second until it finds the new manager.
TEST(GameHost, ASecondHostStartsFromTheSameState) {
    kits::touch::ScriptedSource input;
    std::string error;
    {
        auto first = host::GameHost::Open(MemoryOptions(), input, error);
        ASSERT_TRUE(first) << error;
        ASSERT_TRUE(first->OpenLevel(1));
        first->Step(1.0 / 60);
        ASSERT_TRUE(GamePlayManager::Instance());
        ASSERT_TRUE(AdsManager::Instance());
        engine::Screen::SetSize(320, 200);
        engine::AudioListener::SetPause(true);
        engine::RenderSettings::SetFog(true);
        engine::Physics::IgnoreLayerCollision(0, 1, true);
        engine::Application::Quit();
        ASSERT_TRUE(first->QuitRequested());
    }
    EXPECT_FALSE(GamePlayManager::GlobalRefrence) << "the first host's manager is gone";
    auto second = host::GameHost::Open(MemoryOptions(), input, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(engine::Screen::Width(), engine::Screen::kDefaultWidth);
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_FALSE(engine::RenderSettings::Fog());
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(0, 1));
    EXPECT_FALSE(second->QuitRequested());
    EXPECT_TRUE(engine::AudioLog::Records().empty());
    EXPECT_FALSE(GamePlayManager::Instance()) << "no scene yet: nothing to find";
    ASSERT_TRUE(second->OpenLevel(1));
    GamePlayManager* found = GamePlayManager::Instance().Get();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, second->GetEngine().FindObjectOfType<GamePlayManager>());
}

// The first-person kit reads the stored gun choice only through the hook the host connects, with the
// default its caller gives: the weapon set asks with 4, each weapon with 0.
TEST(GameHost, TheKitReadsTheStoredGunKeysThroughTheConnectedHook) {
    kits::touch::ScriptedSource input;
    std::string error;
    auto game = host::GameHost::Open(MemoryOptions(), input, error);
    ASSERT_TRUE(game) << error;
    using kits::fps::FpsHooks;
    EXPECT_EQ(FpsHooks::SelectedGun(4), 4) << "nothing stored: the weapon set's default";
    EXPECT_EQ(FpsHooks::SelectedGun(0), 0) << "nothing stored: a weapon's default";
    EXPECT_FALSE(FpsHooks::HasSilencer(3));
    engine::Settings::SetInt("CurrentSelectedGun", 3);
    engine::Settings::SetString("3HasSilencer", "Done");
    EXPECT_EQ(FpsHooks::SelectedGun(4), 3);
    EXPECT_TRUE(FpsHooks::HasSilencer(3));
    EXPECT_FALSE(FpsHooks::HasSilencer(4)) << "only gun 3 has one";
}

// Level 1 played twice in one process, each time through a new host: the same timeline to the byte.
TEST(GameHost, PlayingLevelOneTwiceGivesTheSameTimeline) {
    auto play = [] {
        runner::PlayOptions options;
        options.session = MemoryOptions();
        options.pilot.level = 1;
        runner::PlayRun run(options, {});
        engine::LogCapture capture;
        EXPECT_FALSE(run.Start());
        runner::PlayResult result = run.Run();
        EXPECT_EQ(result.status, 0) << result.summary;
        std::string text;
        for (const std::string& line : run.GetTimeline().Lines()) text += line + "\n";
        text += result.summary.substr(0, result.summary.find(" real_s")) + "\n";
        return text;
    };
    const std::string first = play();
    const std::string second = play();
    EXPECT_NE(first.find("completed"), std::string::npos) << first;
    EXPECT_EQ(first, second);
}

} // namespace

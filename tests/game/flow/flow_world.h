#pragma once
// A small world for the mission flow: a game host (app/host) with a fresh memory store and local services,
// and no project of its own: the menu scene
// (ad manager, flag object) as scene 0 and a gameplay scene file of tests/game/flow/data as scene 1, and
// readable outcomes (active panels, ads placed, analytics and achievement reports).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/host/fixture_host.h"
#include "tests/game/support/service_records.h"
#include "game/services/game_ids.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/graphics.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/services/services.h"

namespace flow_test {

inline constexpr double kFrame = 0.05;
/// Past the local ad clients' 2 s fill delay.
inline constexpr double kSettle = 2.5;

using Strings = std::vector<std::string>;

inline std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(FPS_FLOW_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no data file " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The text with every `from` replaced (a designer's change to one field of a fixture).
inline std::string Patched(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// What the local ad services can fill.
enum class Fill { Ready, Offline };

/// One run of the game; make a fresh one per case. Settings are written before Start, as the menu would.
class FlowWorld {
public:
    FlowWorld() {
        assets.Create<engine::Material>("NightSky");
        assets.Create<engine::Material>("DaySky");
        assets.Create<engine::AudioClip>("Die0")->length = 0.5f;
        assets.Create<engine::AudioClip>("Die1")->length = 0.5f;
        assets.Create<engine::AudioClip>("Die2")->length = 0.5f;
    }
    FlowWorld(const FlowWorld&) = delete;
    FlowWorld& operator=(const FlowWorld&) = delete;

    /// Loads the menu, lets the ads fill, then loads the gameplay scene text and runs one frame.
    void Start(const std::string& gameplayText, Fill fill = Fill::Offline, bool signedIn = true) {
        gameplay = gameplayText;
        services.DisplayAds().SetDemoFill(fill == Fill::Ready);
        services.VideoAds().SetDemoFill(fill == Fill::Ready);
        services.Games().SetLocalSignIn(signedIn);
        if (signedIn) services.Games().SignIn([](bool) {});
        engine.SetSceneList({{"Menu", [this](engine::Scene& s) { return Build(ReadData("menu.json"), s); }},
                             {"Gameplay", [this](engine::Scene& s) { return Build(gameplay, s); }}});
        ASSERT_TRUE(engine.LoadSceneNow(0));
        Run(kSettle);
        ASSERT_TRUE(engine.LoadSceneNow(1)) << diag.ToString();
        engine.StepFrames(1, kFrame);
    }
    void StartFile(const std::string& file, Fill fill = Fill::Offline, bool signedIn = true) {
        Start(ReadData(file), fill, signedIn);
    }

    void Run(double seconds) { engine.StepSeconds(seconds, kFrame); }

    /// The first object with this name, active or not; a test failure when there is none.
    engine::GameObject& Object(std::string_view name) {
        engine::GameObject* found = nullptr;
        engine.ForEachObject([&](engine::GameObject& g) {
            if (!found && !g.IsDestroyed() && g.Name() == name) found = &g;
        });
        if (!found) {
            ADD_FAILURE() << "no object " << name;
            return engine.CreateObject("missing " + std::string(name));
        }
        return *found;
    }
    template <class T> T& Get(std::string_view objectName) {
        T* c = Object(objectName).TryGetComponent<T>();
        EXPECT_NE(c, nullptr) << "no component on " << objectName;
        return *c;
    }
    std::string TextOf(std::string_view objectName) { return Get<engine::Text>(objectName).text; }

    /// Calls an operation by name, as a scene binding does; its errors are contained to it.
    void Press(engine::Component& target, std::string_view op, const engine::Value& arg = {}) {
        const engine::OperationInfo* info = target.Type().FindOperation(op);
        ASSERT_NE(info, nullptr) << "no operation " << op << " on " << target.Type().name;
        engine::Engine::Contain(&target, op, [&] { info->invoke(target, arg); });
    }

    /// The names of the active children of an object, in order.
    Strings ActiveChildren(std::string_view parent) {
        Strings out;
        for (engine::Transform* child : Object(parent).transform.Children())
            if (child->gameObject.ActiveSelf()) out.push_back(child->gameObject.Name());
        return out;
    }

    /// Every analytics event as "custom Game Puse3", "level_complete 3" ...
    Strings Analytics() { return game_test::AnalyticsLines(services.Analytics()); }
    /// The achievement constants reported, by name, in order.
    Strings Achievements() {
        Strings out;
        for (const auto& r : services.Games().Reports()) {
            std::string name = "?";
            for (std::string_view n : GameIds::AchievementNames())
                if (const std::string* id = GameIds::FindAchievement(n); id && *id == r.id)
                    name = std::string(n);
            out.push_back(name + (r.progress == 100 ? "" : " (progress " + std::to_string(r.progress) + ")"));
        }
        return out;
    }
    /// "<position>" of the default banner, or "none".
    std::string Banner() {
        const services::PlacedAd* ad = services.DisplayAds().Find(services::AdKind::Banner, "defaultBanner");
        if (!ad || !ad->visible) return "none";
        static const char* names[] = {"Top",         "Bottom",     "TopLeft",     "TopRight", "BottomLeft",
                                      "BottomRight", "MiddleLeft", "MiddleRight", "Center"};
        return names[static_cast<int>(ad->position)];
    }
    /// The full-screen ads showing: "interstitial", "video", both or "".
    std::string Overlays() {
        std::string out;
        if (services.DisplayAds().CurrentOverlay()) out += "interstitial";
        if (services.VideoAds().CurrentOverlay()) out += out.empty() ? "video" : ", video";
        return out;
    }
    void CloseOverlays() {
        if (services.DisplayAds().CurrentOverlay()) services.DisplayAds().CloseOverlay();
        if (services.VideoAds().CurrentOverlay()) services.VideoAds().CloseOverlay();
    }

    engine::LogCapture capture;
    kits::touch::ScriptedSource input;
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(input);
    engine::Engine& engine = host->GetEngine();
    services::ScopedServices& services = host->Services();
    engine::AssetRegistry assets;
    engine::ProjectSettings project = engine::ProjectSettings::Defaults();
    engine::Diagnostics diag;
    std::string gameplay;

private:
    bool Build(const std::string& text, engine::Scene& s) {
        return engine::LoadSceneText(text, "fixture.json", s, engine::LoadContext{&project, &assets}, diag);
    }
};

} // namespace flow_test

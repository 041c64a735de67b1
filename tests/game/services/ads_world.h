#pragma once
// A small world for the ad components: an engine ticking fresh local ad clients, a first scene laid out
// as the designers do (manager and start-up component, ids set before they wake), and readable outcomes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/host/fixture_host.h"
#include "game/framework/framework_types.h"
#include "game/services/ad_initialization.h"
#include "game/services/ad_show.h"
#include "game/services/ads_manager.h"
#include "game/services/services_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/services/services.h"

namespace ads_test {

inline constexpr double kFrame = 0.1;
/// Past the local clients' 2 s fill delay.
inline constexpr double kSettle = 2.5;

/// What the local services can fill.
enum class Fill { Ready, InterstitialOnly, Offline };

inline const char* PositionName(services::AdPosition p) {
    static const char* names[] = {"Top",         "Bottom",     "TopLeft",     "TopRight", "BottomLeft",
                                  "BottomRight", "MiddleLeft", "MiddleRight", "Center"};
    return names[static_cast<int>(p)];
}

/// One run of the game's ad side; make a fresh one per case.
class AdsWorld {
public:
    AdsWorld() {
        interstitialLog = services.DisplayAds().InterstitialEvents().Subscribe(
            [this](const services::AdEvent& e) { interstitialEvents.push_back(e.name); });
    }
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    /// A scene object with a component whose fields are set before it wakes.
    template <class T>
    static T& Add(engine::Scene& scene, const char* name, std::function<void(T&)> setUp = {}) {
        T& c = engine::Engine::Current().CreateObject(name, &scene).AddComponent<T>();
        if (setUp) setUp(c);
        return c;
    }
    static void SetUpFirstScene(engine::Scene& scene) {
        Add<AdsManager>(scene, "AdsManager", [](AdsManager& m) {
            m.nativeBannerID = "native-1";
            m.nativeBannerID2 = "native-2";
            m.nativeBannerID1 = "native-3";
        });
        Add<AdInitialization>(scene, "AdInit", [](AdInitialization& a) {
            a.BannerId = "banner-unit";
            a.InterstitialId = "int-unit";
            a.zevraid = "video-game-1";
        });
    }

    /// Loads the first scene with the services filling as asked, and lets the fills come in.
    AdsManager& StartUp(Fill fill) {
        services.DisplayAds().SetDemoFill(fill != Fill::Offline);
        services.VideoAds().SetDemoFill(fill == Fill::Ready);
        engine.SetSceneList({{"Menu", [](engine::Scene& s) {
                                  SetUpFirstScene(s);
                                  return true;
                              }}});
        engine.LoadSceneNow(0);
        Run(kSettle);
        interstitialEvents.clear();
        return *AdsManager::Instance();
    }

    void Run(double seconds) { engine.StepSeconds(seconds, kFrame); }

    /// Calls an operation by name, as a scene's button binding does.
    static void Press(engine::Component& target, std::string_view op, const engine::Value& arg = {}) {
        const engine::OperationInfo* info = target.Type().FindOperation(op);
        ASSERT_NE(info, nullptr) << "no operation " << op << " on " << target.Type().name;
        info->invoke(target, arg);
    }

    /// The full-screen ads showing, comma-separated: "interstitial <unit>", "video <placement>".
    std::string Overlays() {
        std::string out;
        auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
        if (const auto* o = services.DisplayAds().CurrentOverlay()) add("interstitial " + o->unitId);
        if (const auto* v = services.VideoAds().CurrentOverlay()) add("video " + v->placement);
        return out;
    }

    /// "<w>x<h> <position> loaded|not loaded[ hidden]" of a banner instance or native slot, or "none".
    std::string Placed(services::AdKind kind, std::string_view name) {
        const services::PlacedAd* ad = services.DisplayAds().Find(kind, name);
        if (!ad) return "none";
        std::string s = std::to_string(ad->size.width) + "x" + std::to_string(ad->size.height) + " " +
                        PositionName(ad->position);
        s += ad->state == services::AdLoadState::Loaded ? " loaded" : " not loaded";
        if (!ad->visible) s += " hidden";
        return s;
    }
    std::string Banner() { return Placed(services::AdKind::Banner, "defaultBanner"); }

    engine::LogCapture capture;
    kits::touch::ScriptedSource input;
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(input);
    engine::Engine& engine = host->GetEngine();
    services::ScopedServices& services = host->Services();
    std::vector<std::string> interstitialEvents;
    services::Subscription interstitialLog;
};

} // namespace ads_test

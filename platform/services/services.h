#pragma once
// The process-wide access point the game's components call: one current client per service. Until the
// game installs others, built-in local clients answer: offline, writing nowhere until ConfigureBuiltIns
// gives them a folder. ServicesClock ticks the current ad clients once per frame.

#include <filesystem>

#include "platform/engine/core/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/display_ads.h"
#include "platform/services/games_service.h"
#include "platform/services/video_ads.h"

namespace services {

/// How the local clients are set up.
struct LocalServicesConfig {
    /// Where analytics.jsonl and achievements.jsonl go; empty writes nowhere.
    std::filesystem::path dataFolder;
    AdFillSettings ads;
    LocalGamesSettings games;
};

class Services {
public:
    static DisplayAdService& DisplayAds();
    static VideoAdService& VideoAds();
    static AnalyticsService& Analytics();
    static GamesService& Games();

    /// Installs the client calls go to (not owned; it uninstalls itself when destroyed); null goes back to
    /// the built-in one.
    static void Use(DisplayAdService* client);
    static void Use(VideoAdService* client);
    static void Use(AnalyticsService* client);
    static void Use(GamesService* client);

    /// Sets up the built-in clients (the installed ones are left alone).
    static void ConfigureBuiltIns(const LocalServicesConfig& config);

    /// Ticks the current ad clients: due loads complete and events and results are delivered.
    static void Tick(double now);
};

/// Installs fresh local clients for its lifetime (tests) and then restores the previous ones.
class ScopedServices {
public:
    explicit ScopedServices(const LocalServicesConfig& config = {});
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    LocalDisplayAds& DisplayAds() { return display_; }
    LocalVideoAds& VideoAds() { return video_; }
    LocalAnalytics& Analytics() { return analytics_; }
    LocalGamesService& Games() { return games_; }

private:
    LocalDisplayAds display_;
    LocalVideoAds video_;
    LocalAnalytics analytics_;
    LocalGamesService games_;
    DisplayAdService* previousDisplay_;
    VideoAdService* previousVideo_;
    AnalyticsService* previousAnalytics_;
    GamesService* previousGames_;
};

/// Ticks Services with the engine's unscaled clock at the start of every frame, so events reach
/// components before their Update. Unscaled because the game pauses with time scale 0 exactly when it
/// shows ads: loads and a video's view time go on behind a pause. Must not outlive the engine.
class ServicesClock final : public engine::EngineSystem {
public:
    explicit ServicesClock(engine::Engine& engine);
    ~ServicesClock() override;
    ServicesClock(const ServicesClock&) = delete;
    ServicesClock& operator=(const ServicesClock&) = delete;
    void OnInput() override;

private:
    engine::Engine& engine_;
};

} // namespace services

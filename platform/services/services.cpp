/*
 * Decides which client answers for each service interface. An installed client wins, and otherwise
 * a built-in local one is created on first use. Use changes the choice, ScopedServices swaps in
 * its own four clients for its lifetime, and a client's destructor removes it if it is the current
 * one. ServicesClock ties the ad clients to the engine by ticking them from OnInput.
 */
#include "platform/services/services.h"

namespace services {

namespace {

// Null means the built-in client; the built-ins are never stored here, so their destruction at exit
// touches nothing.
template <class T> T*& Installed() {
    // Each T has its own pointer, so T must be the interface: naming a concrete client type would
    // reach a different, unused slot.
    static T* client = nullptr;
    return client;
}

LocalDisplayAds& BuiltInDisplay() {
    static LocalDisplayAds client;
    return client;
}
LocalVideoAds& BuiltInVideo() {
    static LocalVideoAds client;
    return client;
}
LocalAnalytics& BuiltInAnalytics() {
    static LocalAnalytics client;
    return client;
}
LocalGamesService& BuiltInGames() {
    static LocalGamesService client;
    return client;
}

template <class T, class B> T& CurrentOr(B& builtIn) {
    T* client = Installed<T>();
    return client ? *client : builtIn;
}

template <class T> void Uninstall(T* client) {
    // The comparison matters: destroying a client that is not current must leave the installed one
    // in place.
    if (Installed<T>() == client) Installed<T>() = nullptr;
}

} // namespace

// The interfaces' destructors live here: a destroyed client must not stay installed.
DisplayAdService::~DisplayAdService() {
    Uninstall<DisplayAdService>(this);
}
VideoAdService::~VideoAdService() {
    Uninstall<VideoAdService>(this);
}
AnalyticsService::~AnalyticsService() {
    Uninstall<AnalyticsService>(this);
}
GamesService::~GamesService() {
    Uninstall<GamesService>(this);
}

DisplayAdService& Services::DisplayAds() {
    return CurrentOr<DisplayAdService>(BuiltInDisplay());
}
VideoAdService& Services::VideoAds() {
    return CurrentOr<VideoAdService>(BuiltInVideo());
}
AnalyticsService& Services::Analytics() {
    return CurrentOr<AnalyticsService>(BuiltInAnalytics());
}
GamesService& Services::Games() {
    return CurrentOr<GamesService>(BuiltInGames());
}

void Services::Use(DisplayAdService* client) {
    // Storing null for the built-in lets ScopedServices hand back whatever DisplayAds() returned,
    // built-in or not. The pointer is not owned.
    Installed<DisplayAdService>() = client == &BuiltInDisplay() ? nullptr : client;
}
void Services::Use(VideoAdService* client) {
    Installed<VideoAdService>() = client == &BuiltInVideo() ? nullptr : client;
}
void Services::Use(AnalyticsService* client) {
    Installed<AnalyticsService>() = client == &BuiltInAnalytics() ? nullptr : client;
}
void Services::Use(GamesService* client) {
    Installed<GamesService>() = client == &BuiltInGames() ? nullptr : client;
}

void Services::ConfigureBuiltIns(const LocalServicesConfig& config) {
    // Reaches the built-ins directly, even while other clients are installed; those keep their own
    // settings.
    BuiltInDisplay().SetFill(config.ads);
    BuiltInVideo().SetFill(config.ads);
    BuiltInAnalytics().SetFolder(config.dataFolder);
    BuiltInGames().SetFolder(config.dataFolder);
    BuiltInGames().SetSettings(config.games);
}

void Services::Tick(double now) {
    // Only the current clients advance; a built-in that has been replaced stands still until it is
    // current again.
    DisplayAds().Tick(now);
    VideoAds().Tick(now);
}

ScopedServices::ScopedServices(const LocalServicesConfig& config)
    : display_(config.ads), video_(config.ads), analytics_(config.dataFolder),
      games_(config.dataFolder, config.games), previousDisplay_(&Services::DisplayAds()),
      previousVideo_(&Services::VideoAds()), previousAnalytics_(&Services::Analytics()),
      previousGames_(&Services::Games()) {
    // The previous clients were read in the initialiser list, before these calls; read afterwards,
    // they would be this object's own.
    Services::Use(&display_);
    Services::Use(&video_);
    Services::Use(&analytics_);
    Services::Use(&games_);
}

ScopedServices::~ScopedServices() {
    // Runs before the members are destroyed, so their destructors find other clients installed and
    // change nothing. Nested scopes must end in reverse order, and the previous clients must still
    // be alive here.
    Services::Use(previousDisplay_);
    Services::Use(previousVideo_);
    Services::Use(previousAnalytics_);
    Services::Use(previousGames_);
}

ServicesClock::ServicesClock(engine::Engine& engine) : engine_(engine) {
    engine_.AddSystem(this);
}

ServicesClock::~ServicesClock() {
    // Pairs with AddSystem, so the engine must outlive this object.
    engine_.RemoveSystem(this);
}

void ServicesClock::OnInput() {
    Services::Tick(engine_.GetClock().realTime);
}

} // namespace services

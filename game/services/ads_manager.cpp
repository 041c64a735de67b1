/*
 * Keeps one manager alive across scenes and passes the game's ad requests to two services, one for
 * banners, interstitials and native ads, the other for videos. Instance and Awake share _instance,
 * so whichever runs first settles which manager stays. InitPelto and InitZevraadd hand the
 * services their ids. Start subscribes to the display service's events, where a closed
 * interstitial triggers the next load, and OnDestroy ends those subscriptions. Requests for
 * full-screen ads test readiness first and mostly fall through silently when nothing is ready.
 */
#include "game/services/ads_manager.h"

#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/services/services.h"

using services::AdPosition;
using services::BannerSize;
using services::Services;

namespace {

// Every banner of the game is this one instance, moved and resized.
constexpr std::string_view kBanner = "defaultBanner";

void ShowBanner(BannerSize size, AdPosition position) {
    Services::DisplayAds().ShowBanner(kBanner, size, position);
}

} // namespace

// --- Lifecycle ----------------------------------------------------------------------------------------

engine::Ref<AdsManager> AdsManager::Instance() {
    // The search runs only while no manager is known. If it finds none, the reference stays empty,
    // the caller gets that empty reference, and the next call searches again.
    if (!_instance) {
        _instance = engine::Ref<AdsManager>(engine::FindObjectOfType<AdsManager>());
        // This has to happen here, because Awake takes neither of its branches when _instance
        // already refers to the waking manager.
        if (AdsManager* found = _instance.Get()) found->KeepAcrossScenes();
    }
    return _instance;
}

// Applies to the whole game object, so the other components on it survive scene changes too.
void AdsManager::KeepAcrossScenes() { engine::DontDestroyOnLoad(gameObject); }

void AdsManager::Awake() {
    // There are three cases: no manager known yet, so this one takes the place; this one already
    // known through Instance, so nothing is left to do; another one known, so this object goes. A
    // scene that contains its own manager can therefore be loaded again without ending up with
    // two.
    if (!_instance) {
        _instance = engine::Ref<AdsManager>(this);
        KeepAcrossScenes();
    } else if (_instance.Get() != this) {
        // Instance() may have found this one before it woke: only another manager makes it a duplicate.
        engine::Destroy(gameObject);
    }
}

void AdsManager::Start() {
    services::DisplayAdService& ads = Services::DisplayAds();
    // The returned subscriptions are stored in run_ because OnDestroy needs them to detach the
    // listeners.
    run_.interstitial = ads.InterstitialEvents().Subscribe(
        [this](const services::AdEvent& e) { onInterstitialEvent(e.name, e.message); });
    run_.banner = ads.BannerEvents().Subscribe(
        [this](const services::AdEvent& e) { onBannerEvent(e.name, e.message); });
    run_.native = ads.NativeEvents().Subscribe(
        [this](const services::AdEvent& e) { onNativeBannerEvent(e.name, e.message); });
}

void AdsManager::OnDestroy() {
    // The listeners hold `this`; they must go before the memory does.
    run_.interstitial.Reset();
    run_.banner.Reset();
    run_.native.Reset();
}

// --- Ad service events ----------------------------------------------------------------------------------

void AdsManager::onInterstitialEvent(const std::string& eventName, const std::string& msg) {
    (void)msg;
    // Loading again on close gets the next interstitial under way before it is asked for. Events
    // with other names are ignored.
    if (eventName == services::kOnAdClosed) LoadInterstitial();
}

void AdsManager::onBannerEvent(const std::string& eventName, const std::string& msg) {
    (void)eventName;
    (void)msg;
}

void AdsManager::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
    // Native events are only logged; no ad state changes here.
    engine::Log::Info(fmt::format("native ad event {}: {}", eventName, msg));
}

void AdsManager::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
    (void)eventName;
    (void)msg;
}

// --- Initialisation -------------------------------------------------------------------------------------

void AdsManager::InitPelto(const std::string& bannerId, const std::string& interstitialId) {
    // The ids go in before the load request, which carries no id of its own.
    services::DisplayAdIds ids;
    ids.bannerId = bannerId;
    ids.interstitialId = interstitialId;
    Services::DisplayAds().Initialise(ids);
    LoadInterstitial();
}

void AdsManager::InitZevraadd(const std::string& gameId) {
    services::VideoAdService& video = Services::VideoAds();
    // The guard makes repeated calls harmless, but it also means that a different gameId passed
    // after initialisation is ignored. The false argument asks for live ads rather than test ads.
    if (!video.IsInitialised()) video.Initialise(gameId, /*testMode=*/false);
}

void AdsManager::LoadInterstitial() {
    Services::DisplayAds().LoadInterstitial();
}

// --- Banners --------------------------------------------------------------------------------------------

void AdsManager::ShowBannerAtTop() {
    // The banner methods differ only in size and position. As they share one instance, calling
    // this and then ShowBannerAtBottom moves the banner down instead of showing two.
    ShowBanner(BannerSize::Banner, AdPosition::Top);
}
void AdsManager::ShowBannerAtBottom() {
    ShowBanner(BannerSize::Banner, AdPosition::Bottom);
}
void AdsManager::ShowSmartBannerAtTop() {
    ShowBanner(BannerSize::SmartBanner, AdPosition::Top);
}
void AdsManager::ShowSmartBannerAtBottom() {
    ShowBanner(BannerSize::SmartBanner, AdPosition::Bottom);
}
void AdsManager::ShowBannerAtLEFT() {
    ShowBanner(BannerSize::MediumRectangle, AdPosition::MiddleLeft);
}
void AdsManager::ShowBannerAtRIGHT() {
    ShowBanner(BannerSize::MediumRectangle, AdPosition::MiddleRight);
}
void AdsManager::HideBanner() {}

// --- Native ads -----------------------------------------------------------------------------------------

void AdsManager::ShowNative(std::string_view slot, services::PixelSize size, AdPosition position,
                            const std::string& unitId) {
    services::DisplayAdService& ads = Services::DisplayAds();
    // The slot name ties the steps together: the load registers the ad under it, the show call
    // below refers to it, and a later DestroyNative must use the same text. The show request
    // follows at once, without waiting here for a load event.
    ads.LoadNative({std::string(slot), unitId, size, position});
    ads.ShowNative(slot);
}

void AdsManager::nativeadd() {
    ShowNative("nativebanner1", {280, 250}, AdPosition::TopRight, nativeBannerID);
}
void AdsManager::nativeaddLarge() {
    ShowNative("nativelarge", {320, 320}, AdPosition::BottomRight, nativeBannerID);
}
// The medium ad uses nativeBannerID2 and the small one nativeBannerID1, while the others share
// nativeBannerID. Check this pairing before changing the ids in a scene.
void AdsManager::nativeaddmedium() {
    ShowNative("nativemedium", {360, 132}, AdPosition::BottomLeft, nativeBannerID2);
}
void AdsManager::nativeaddsmall() {
    ShowNative("nativesmall", {280, 80}, AdPosition::TopLeft, nativeBannerID1);
}
void AdsManager::ShowNativeAdatTop() {
    ShowNative("defaultNativeBanner", {360, 100}, AdPosition::Top, nativeBannerID);
}
// Makes exactly the same request as ShowNativeAdatTop, including the slot, so the two names
// address one ad.
void AdsManager::ShowNativeAdatTopcenter() {
    ShowNative("defaultNativeBanner", {360, 100}, AdPosition::Top, nativeBannerID);
}
// This and the three methods below must repeat the slot text of their matching show method, since
// the slot is all that identifies the ad.
void AdsManager::nativeadddestroy() {
    Services::DisplayAds().DestroyNative("nativebanner1");
}
void AdsManager::Nativealargedestroy() {
    Services::DisplayAds().DestroyNative("nativelarge");
}
void AdsManager::Nativeamediumdestroy() {
    Services::DisplayAds().DestroyNative("nativemedium");
}
void AdsManager::NativeaSmalldestroy() {
    Services::DisplayAds().DestroyNative("nativesmall");
}
void AdsManager::nativemultiple() {}

// --- Full-screen ads ------------------------------------------------------------------------------------

void AdsManager::ShowVideoForZone() {
    // The result may come after this manager is gone; nothing is owed to it then.
    engine::Ref<AdsManager> self(this);
    // Readiness isn't tested here; both callers do that before they call.
    Services::VideoAds().Show(zoneId, [self](services::ShowResult result) {
        if (AdsManager* manager = self.Get()) manager->HandleShowResult(result);
    });
}

void AdsManager::ShowInterstitial() {
    services::DisplayAdService& ads = Services::DisplayAds();
    // An interstitial that isn't ready is skipped, and no load is started here. Loads come from
    // InitPelto, from the close event or from an explicit LoadInterstitial call.
    if (ads.IsInterstitialReady()) ads.ShowInterstitial();
}

void AdsManager::ShowZevraAdd() {
    services::VideoAdService& video = Services::VideoAds();
    if (video.IsReady()) video.Show();
}

void AdsManager::Rewardedvideo() {
    engine::Log::Info("hjk");
    // Plays the video for zoneId, unlike ShowZevraAdd, which names no placement.
    if (Services::VideoAds().IsReady()) ShowVideoForZone();
}

void AdsManager::ShowZevraAddAndPelto() {
    // A ready video plays alone, for zoneId. Otherwise the interstitial gets its chance.
    if (Services::VideoAds().IsReady()) {
        ShowVideoForZone();
    } else {
        // Tests readiness again, so after the failed test above it shows something only if a video
        // has become ready in between.
        ShowZevraAdd();
        ShowInterstitial();
    }
}

// The video has priority and the interstitial is the fallback, so at most one of them is requested
// per call. If neither is ready, nothing appears.
void AdsManager::ShowZevraPeltointer() {
    if (Services::VideoAds().IsReady()) {
        ShowZevraAdd();
    } else {
        ShowInterstitial();
    }
}

// Shares its behaviour with LevelFailleddd, so a change in ShowZevraPeltointer affects both level
// endings.
void AdsManager::LevelCompleteee() {
    ShowZevraPeltointer();
}

void AdsManager::LevelFailleddd() {
    ShowZevraPeltointer();
}

void AdsManager::HandleShowResult(services::ShowResult result) {
    (void)result;
}

// --- Reflection -----------------------------------------------------------------------------------------

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t) {
    // InitPelto and the event handlers take two texts: reflection carries at most one argument, so they
    // are reached from code only.
    t.Field("adManager", &AdsManager::adManager)
        .Field("zoneId", &AdsManager::zoneId)
        .Field("nativeBannerID", &AdsManager::nativeBannerID)
        .Field("nativeBannerID2", &AdsManager::nativeBannerID2)
        .Field("nativeBannerID1", &AdsManager::nativeBannerID1);
    // InitZevraadd can be listed because it takes a single text.
    t.Method("InitZevraadd", &AdsManager::InitZevraadd)
        .Method("LoadInterstitial", &AdsManager::LoadInterstitial);
    // The strings match the method names letter for letter, unusual spellings included. Code or
    // scene data that calls by name depends on them, so renaming one means updating those callers.
    t.Method("ShowBannerAtTop", &AdsManager::ShowBannerAtTop)
        .Method("ShowBannerAtBottom", &AdsManager::ShowBannerAtBottom)
        .Method("ShowSmartBannerAtTop", &AdsManager::ShowSmartBannerAtTop)
        .Method("ShowSmartBannerAtBottom", &AdsManager::ShowSmartBannerAtBottom)
        .Method("ShowBannerAtLEFT", &AdsManager::ShowBannerAtLEFT)
        .Method("ShowBannerAtRIGHT", &AdsManager::ShowBannerAtRIGHT)
        .Method("HideBanner", &AdsManager::HideBanner);
    t.Method("nativeadd", &AdsManager::nativeadd)
        .Method("nativeaddLarge", &AdsManager::nativeaddLarge)
        .Method("nativeaddmedium", &AdsManager::nativeaddmedium)
        .Method("nativeaddsmall", &AdsManager::nativeaddsmall)
        .Method("ShowNativeAdatTop", &AdsManager::ShowNativeAdatTop)
        .Method("ShowNativeAdatTopcenter", &AdsManager::ShowNativeAdatTopcenter)
        .Method("nativeadddestroy", &AdsManager::nativeadddestroy)
        .Method("Nativealargedestroy", &AdsManager::Nativealargedestroy)
        .Method("Nativeamediumdestroy", &AdsManager::Nativeamediumdestroy)
        .Method("NativeaSmalldestroy", &AdsManager::NativeaSmalldestroy)
        .Method("nativemultiple", &AdsManager::nativemultiple);
    t.Method("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Method("ShowZevraAdd", &AdsManager::ShowZevraAdd)
        .Method("Rewardedvideo", &AdsManager::Rewardedvideo)
        .Method("ShowZevraAddAndPelto", &AdsManager::ShowZevraAddAndPelto)
        .Method("ShowZevraPeltointer", &AdsManager::ShowZevraPeltointer)
        .Method("LevelCompleteee", &AdsManager::LevelCompleteee)
        .Method("LevelFailleddd", &AdsManager::LevelFailleddd);
}

#pragma once
// AdsManager: every ad placement of the game goes through AdsManager::Instance(). The manager lives on an
// object that survives scene loads; a manager in a later scene removes its own object when it wakes.
// It asks the current ad clients of services::Services; their events arrive from ServicesClock at the
// start of a frame (platform/services/README.md).
//
// Contents: lifecycle, ad service events, initialisation, banners, native ads, full-screen ads.

#include <string>
#include <string_view>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/services/ad_types.h"
#include "platform/services/video_ads.h"

class AdsManager : public Kv::Kv_Behaviour {
public:
    /// The single live manager. Its own variant of the global instance: it also keeps the found one alive.
    static inline engine::Ref<AdsManager> _instance;

    /// Not read.
    engine::Ref<AdsManager> adManager;
    /// Video placement of the calls that register a result callback.
    std::string zoneId = "rewardedVideo";
    /// Native unit id of the slots "nativebanner1", "nativelarge" and "defaultNativeBanner".
    std::string nativeBannerID;
    /// Native unit id of the slot "nativemedium".
    std::string nativeBannerID2;
    /// Native unit id of the slot "nativesmall".
    std::string nativeBannerID1;

    /// `_instance`, or else the first active manager, which is then kept and made to survive scene loads
    /// (see KeepAcrossScenes).
    static engine::Ref<AdsManager> Instance();

    // --- Lifecycle
    /// The first manager becomes the instance; any other removes its own object.
    void Awake() override;
    /// Makes a kept manager survive scene loads, then subscribes to the display service's interstitial,
    /// banner and native event streams.
    void Start() override;
    void OnDestroy() override;

    // --- Ad service events
    /// A closed interstitial loads the next one; other events are ignored.
    void onInterstitialEvent(const std::string& eventName, const std::string& msg);
    void onBannerEvent(const std::string& eventName, const std::string& msg);
    /// Logged only.
    void onNativeBannerEvent(const std::string& eventName, const std::string& msg);
    void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);

    // --- Initialisation
    /// Initialises the display service with these unit ids, then loads an interstitial.
    void InitPelto(const std::string& bannerId, const std::string& interstitialId);
    /// Initialises the video service once; later calls leave it as it is.
    void InitZevraadd(const std::string& gameId);
    void LoadInterstitial();

    // --- Banners: all one instance, "defaultBanner"
    void ShowBannerAtTop();
    void ShowBannerAtBottom();
    void ShowSmartBannerAtTop();
    void ShowSmartBannerAtBottom();
    /// Medium rectangle at middle left: the menu, pause and end panels.
    void ShowBannerAtLEFT();
    void ShowBannerAtRIGHT();
    /// Intentionally no ad operation: the banner stays.
    void HideBanner();

    // --- Native ads
    void nativeadd();
    void nativeaddLarge();
    void nativeaddmedium();
    void nativeaddsmall();
    void ShowNativeAdatTop();
    void ShowNativeAdatTopcenter();
    void nativeadddestroy();
    void Nativealargedestroy();
    void Nativeamediumdestroy();
    void NativeaSmalldestroy();
    /// No effect.
    void nativemultiple();

    // --- Full-screen ads: a show while nothing is ready does nothing and requests nothing
    void ShowInterstitial();
    /// A ready video for its default placement, without a result.
    void ShowZevraAdd();
    /// A ready video for `zoneId`; its result grants nothing.
    void Rewardedvideo();
    /// A ready video for `zoneId`, or else a ready interstitial.
    void ShowZevraAddAndPelto();
    /// A ready video for its default placement, or else a ready interstitial.
    void ShowZevraPeltointer();
    void LevelCompleteee();
    void LevelFailleddd();
    /// Intentionally no effect, whatever the result: rewarded videos pay nothing.
    void HandleShowResult(services::ShowResult result);

    static void Reflect(engine::TypeBuilder<AdsManager>& t);

private:
    void ShowNative(std::string_view slot, services::PixelSize size, services::AdPosition position,
                    const std::string& unitId);
    void ShowVideoForZone();

    /// Moves this manager's object out of its scene so it survives scene loads.
    void KeepAcrossScenes();

    /// Run state a copied component does not share: a copy starts unsubscribed.
    struct RunState {
        services::Subscription interstitial;
        services::Subscription banner;
        services::Subscription native;

        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };
    RunState run_;
};

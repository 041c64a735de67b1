#include "game/services/ad_initialization.h"

#include "game/services/ads_manager.h"
#include "platform/engine/core/time.h"
#include "platform/engine/platform_services/screen.h"

void AdInitialization::Awake() {
    // Each step on its own: without a manager the first call ends the callback, as any missing reference.
    engine::Time::SetTimeScale(1);
    AdsManager::Instance()->InitPelto(BannerId, InterstitialId);
    AdsManager::Instance()->ShowBannerAtTop();
    // Intentionally a second request right after InitPelto's own; a service ignores it while one loads.
    AdsManager::Instance()->LoadInterstitial();
    AdsManager::Instance()->InitZevraadd(zevraid);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void AdInitialization::ShowInterstitial() {
    AdsManager::Instance()->ShowInterstitial();
}

void AdInitialization::ShowBanner() {}

void AdInitialization::Reflect(engine::TypeBuilder<AdInitialization>& t) {
    t.Field("BannerId", &AdInitialization::BannerId)
        .Field("InterstitialId", &AdInitialization::InterstitialId)
        .Field("zevraid", &AdInitialization::zevraid)
        .Field("starapptid", &AdInitialization::starapptid)
        .Field("heyzappid", &AdInitialization::heyzappid)
        .Field("chartbosstappid", &AdInitialization::chartbosstappid)
        .Field("chartbosstsignatureid", &AdInitialization::chartbosstsignatureid)
        .Field("AppLovin_sdk_Key", &AdInitialization::AppLovin_sdk_Key)
        .Field("loadingtime", &AdInitialization::loadingtime);
    t.Method("ShowInterstitial", &AdInitialization::ShowInterstitial)
        .Method("ShowBanner", &AdInitialization::ShowBanner);
}

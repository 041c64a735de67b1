/*
 * Forwards scene calls without arguments to the shared AdsManager. The manager is looked up again
 * on each call, so this component holds no reference that could outlive it.
 */
#include "game/services/ad_show.h"

#include "game/services/ads_manager.h"

// The manager drops the request if no interstitial is ready; it isn't queued for later.
void AdShow::ShowInterstitial() {
    AdsManager::Instance()->ShowInterstitial();
}

void AdShow::ShowBanner() {
    AdsManager::Instance()->ShowBannerAtBottom();
}

void AdShow::HideBanner() {
    AdsManager::Instance()->HideBanner();
}

void AdShow::LoadInterstitial() {
    AdsManager::Instance()->LoadInterstitial();
}

void AdShow::ShowZevra() {
    AdsManager::Instance()->ShowZevraAdd();
}

void AdShow::ShowNextLevel() {}

void AdShow::Reflect(engine::TypeBuilder<AdShow>& t) {
    t.Method("ShowInterstitial", &AdShow::ShowInterstitial)
        .Method("ShowBanner", &AdShow::ShowBanner)
        .Method("HideBanner", &AdShow::HideBanner)
        .Method("LoadInterstitial", &AdShow::LoadInterstitial)
        .Method("ShowZevra", &AdShow::ShowZevra)
        .Method("ShowNextLevel", &AdShow::ShowNextLevel);
}

#pragma once
// AdShow: operations for scene buttons, each passed on to AdsManager::Instance().

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"

class AdShow : public Kv::Kv_Behaviour {
public:
    /// Intentionally no effect.
    void Start() override {}

    void ShowInterstitial();
    /// The standard banner at bottom centre.
    void ShowBanner();
    /// Passes on to AdsManager::HideBanner, which has no ad operation.
    void HideBanner();
    void LoadInterstitial();
    /// A ready video for its default placement.
    void ShowZevra();
    /// Intentionally no effect.
    void ShowNextLevel();

    static void Reflect(engine::TypeBuilder<AdShow>& t);
};

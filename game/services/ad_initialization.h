#pragma once
// AdInitialization: the start-up component of the first scene. As it wakes it sets both ad services up
// through AdsManager::Instance() and puts up the top banner. The ids are configuration set per scene.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"

class AdInitialization : public Kv::Kv_Behaviour {
public:
    /// Display-service banner unit id.
    std::string BannerId;
    /// Display-service interstitial unit id.
    std::string InterstitialId;
    /// Video-service game id.
    std::string zevraid;
    // Ids of further ad networks; configuration only, not read.
    std::string starapptid;
    std::string heyzappid;
    std::string chartbosstappid;
    std::string chartbosstsignatureid;
    /// An ad network's SDK key: a public app identifier (configuration, not a secret), not read. The default
    /// is a placeholder of the network's 86-character form; a scene sets the real one.
    std::string AppLovin_sdk_Key =
        "rhTuvqCdmPG0tmKXPDZpAemm1za7v0fHhvjwdbT2HwDqzuM14qHOXHlpaBqCefuv2FSJghB6hRLeos47wGJkcU";
    /// Seconds; not read.
    float loadingtime = 6;

    /// Time scale 1, both services initialised, the top banner, an interstitial load, no screen sleep.
    void Awake() override;
    void ShowInterstitial();
    /// Intentionally no effect.
    void ShowBanner();

    static void Reflect(engine::TypeBuilder<AdInitialization>& t);
};

/*
 * Decides once, on waking, whether the delayed promotion panel will appear; the store pages open
 * only when the two URL methods are called.
 */
#include "game/services/cross_promotion.h"

#include "platform/engine/core/random.h"
#include "platform/engine/platform_services/application.h"

void Ads::Awake() {
    if (engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable)
        Invoke("Activate", 1.5f);
}

void Ads::Activate() {
    Ads_Panel->SetActive(true);
    // 0..499 holds 250 odd and 250 even values, so both tiles are equally likely. Obj needs two
    // entries; the tile not drawn is left as it was.
    int r = engine::Random::Range(0, 500);
    if (r % 2 == 1)
        Obj[1]->SetActive(true);
    else
        Obj[0]->SetActive(true);
}

void Ads::ArmyFPSGame() {
    engine::Application::OpenURL(kArmyFPSGameUrl);
}

void Ads::MilitaryGame() {
    engine::Application::OpenURL(kMilitaryGameUrl);
}

void Ads::Reflect(engine::TypeBuilder<Ads>& t) {
    t.Field("Ads_Panel", &Ads::Ads_Panel).Field("Obj", &Ads::Obj);
    // Activate is reached by name from the delayed call.
    t.Method("Activate", &Ads::Activate)
        .Method("ArmyFPSGame", &Ads::ArmyFPSGame)
        .Method("MilitaryGame", &Ads::MilitaryGame);
}

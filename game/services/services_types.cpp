/*
 * Enters the service components and the achievement-id record in the type registry under fixed
 * names.
 */
#include "game/services/services_types.h"

#include "game/services/ad_initialization.h"
#include "game/services/ad_show.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/cross_promotion.h"
#include "game/services/game_ids.h"
#include "game/services/play_services_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/scene/data_file.h"

void RegisterGameServicesTypes() {
    auto& registry = engine::TypeRegistry::Get();
    // Each component is registered with Kv::Kv_Behaviour as its base. The id record is a plain
    // struct without that base, so it goes through RegisterRecord instead, under the same name
    // that GameIds::Read uses; the two strings have to stay equal.
    registry.Register<AdsManager, Kv::Kv_Behaviour>("AdsManager");
    registry.Register<AdInitialization, Kv::Kv_Behaviour>("AdInitialization");
    registry.Register<AdShow, Kv::Kv_Behaviour>("AdShow");
    registry.Register<Ads, Kv::Kv_Behaviour>("Ads");
    // The record content/config/achievements.json is read as.
    engine::RegisterRecord<GameIds::AchievementIds>("AchievementIds");
    registry.Register<PlayServicesManager, Kv::Kv_Behaviour>("PlayServicesManager");
    registry.Register<MainGui, Kv::Kv_Behaviour>("MainGui");
    registry.Register<AnalyticsManager, Kv::Kv_Behaviour>("AnalyticsManager");
}

/*
 * Builds the rule set for the content check: data files paired with the functions that read them,
 * scenes by build index with the component types expected there, and the operations that take a
 * scene index. The reader functions capture nothing, so they stay valid after the rules are
 * returned.
 */
#include "game/game_content.h"

#include "game/flow/game_play_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/stats_manager.h"
#include "game/menu/menu_manager.h"
#include "game/services/game_ids.h"
#include "platform/engine/core/reflection.h"
#include "platform/kits/touch/touch_config.h"

engine::ContentRules GameContentRules() {
    engine::ContentRules rules;
    rules.dataFiles.push_back({std::string(GameIds::kAchievementsInContent),
                               [](const std::filesystem::path& path, engine::Diagnostics& diag) {
                                   GameIds::AchievementIds ids; // checked, never applied
                                   GameIds::Read(path, ids, diag);
                               }});
    rules.dataFiles.push_back({std::string(kits::touch::kTouchControlsInContent),
                               [](const std::filesystem::path& path, engine::Diagnostics& diag) {
                                   // Read for the problems reported to diag alone; the config
                                   // itself is dropped when the function returns.
                                   kits::touch::TouchConfig config;
                                   kits::touch::ReadTouchConfigFile(path, config, diag);
                               }});
    using engine::TypeRegistry;
    rules.scenes.push_back({kMenuSceneIndex, "the menu scene", {TypeRegistry::Of<MenuManager>()}, {}});
    rules.scenes.push_back({kGameplaySceneIndex,
                            "the gameplay scene",
                            {TypeRegistry::Of<GamePlayManager>(), TypeRegistry::Of<LevelManager>(),
                             TypeRegistry::Of<StatsManager>()},
                            {}});
    // Operations whose bound argument is a build index, as in MenuManager::LoadScene(int index).
    rules.sceneIndexOperations = {"LoadScene", "LoadScene1"};
    return rules;
}

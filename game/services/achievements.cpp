/*
 * Asks for the sign-in state on each call and passes an empty callback as the result handler.
 */
#include "game/services/achievements.h"

#include "platform/services/services.h"

void ReportAchievement(std::string_view id) {
    services::GamesService& games = services::Services::Games();
    if (!games.IsSignedIn()) return;
    games.ReportProgress(id, 100.0, [](bool) {});
}

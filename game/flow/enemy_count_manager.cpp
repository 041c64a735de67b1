#include "game/flow/enemy_count_manager.h"

#include <string>

#include "game/flow/keys.h"
#include "game/services/achievements.h"
#include "game/services/game_ids.h"
#include "platform/engine/settings/settings.h"

void EnemyCountManager::Awake() {
    TotalEnemyToKill = AllEnemy.Length();
    CurrentlyKilled = 0;
    DebugText->text = std::to_string(TotalEnemyToKill);
}

void EnemyCountManager::EnemyGotKillHandler() {
    // Read before anything changes: the third-kill achievement belongs to the level being played.
    const int level = engine::Settings::GetInt(keys::LevelSelected, 0);
    ++CurrentlyKilled;
    CheckCompletion();
    SingleDieEvent();
    // Goes negative once more deaths are reported than the level requires.
    DebugText->text = std::to_string(TotalEnemyToKill - CurrentlyKilled);
    if (level == 0 && CurrentlyKilled == 3)
        ReportAchievement(GameIds::Achievements::achievement_master_all_vehicles);
}

void EnemyCountManager::Wait() {
    Invoke("EnemyGotKillHandlerWithActiveAction", 2);
}

void EnemyCountManager::EnemyGotKillHandlerWithActiveAction() {
    const int k = CurrentlyKilled;
    if (k >= AllEnemy.Length() - 1) {
        // A deliberate difference from the plain count, which stopped one short of the list (results showing
        // "1 remaining" with every enemy dead, and one kill less in the total): the first completion counts
        // the whole list, once. Every later call completes again and changes nothing.
        if (CurrentlyKilled < AllEnemy.Length()) CurrentlyKilled = AllEnemy.Length();
        CompleteAction.Invoke();
        return;
    }
    CurrentlyKilled = k + 1;
    AllEnemy[k + 1]->SetActive(true);
    SingleDieEvent();
}

void EnemyCountManager::CheckCompletion() {
    // An equality: in counting mode only the kill that meets the requirement completes.
    if (TotalEnemyToKill == CurrentlyKilled) CompleteAction.Invoke();
}

void EnemyCountManager::SingleDieEvent() {
    if (CurrentlyKilled < 1 || CurrentlyKilled > TotalEnemyToKill) return;
    // A list shorter than the count is a scene error: it ends the callback here.
    SingleEnemyDieEvent[CurrentlyKilled - 1].Invoke();
}

void EnemyCountManager::Reflect(engine::TypeBuilder<EnemyCountManager>& t) {
    t.Field("DebugText", &EnemyCountManager::DebugText)
        .Field("TotalEnemyToKill", &EnemyCountManager::TotalEnemyToKill)
        .Field("CurrentlyKilled", &EnemyCountManager::CurrentlyKilled)
        .Field("CompleteAction", &EnemyCountManager::CompleteAction)
        .Field("AllEnemy", &EnemyCountManager::AllEnemy)
        .Field("SingleEnemyDieEvent", &EnemyCountManager::SingleEnemyDieEvent)
        .Method("EnemyGotKillHandler", &EnemyCountManager::EnemyGotKillHandler)
        .Method("Wait", &EnemyCountManager::Wait)
        .Method("EnemyGotKillHandlerWithActiveAction",
                &EnemyCountManager::EnemyGotKillHandlerWithActiveAction)
        .Method("CheckCompletion", &EnemyCountManager::CheckCompletion)
        .Method("SingleDieEvent", &EnemyCountManager::SingleDieEvent);
}

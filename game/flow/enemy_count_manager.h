#pragma once
// EnemyCountManager: the scene's enemy tally. Deaths arrive through scene events (an enemy's on-die
// event bound to EnemyGotKillHandler, or to Wait on missions whose enemies come one after another); the
// tally raises a per-kill event and its completion event, which the scene binds to
// GamePlayManager.GameComplete.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/ui/graphics.h"

class EnemyCountManager : public Kv::Kv_Behaviour {
public:
    /// Shows the enemies still to kill (counting mode only).
    engine::Ref<engine::Text> DebugText;
    /// Set at wake to the length of AllEnemy.
    int TotalEnemyToKill = 0;
    /// Deaths counted; in the one-after-another mode the index of the enemy last brought in.
    int CurrentlyKilled = 0;
    /// Raised when the kill requirement is met.
    engine::SceneEvent CompleteAction;
    /// The level's enemies; in the one-after-another mode also their order, only the first active.
    engine::List<engine::Ref<engine::GameObject>> AllEnemy;
    /// Entry k - 1 is raised when the count reaches k; must be at least as long as AllEnemy.
    engine::List<engine::SceneEvent> SingleEnemyDieEvent;

    void Awake() override;

    /// One death, counting mode.
    void EnemyGotKillHandler();
    /// One death, one-after-another mode: the next enemy comes in 2 s of game time later.
    void Wait();
    /// The delayed step of the one-after-another mode.
    void EnemyGotKillHandlerWithActiveAction();
    /// Raises CompleteAction when the count equals the requirement.
    void CheckCompletion();
    /// Raises the per-kill event of the current count, if the count is 1 to TotalEnemyToKill.
    void SingleDieEvent();

    static void Reflect(engine::TypeBuilder<EnemyCountManager>& t);
};

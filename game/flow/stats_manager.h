#pragma once
// StatsManager: the end of every mission, won or lost: fills the results rows, computes the score, pays
// it into "Coins" and adds the kills to "TotalEnemiesKilled". It also keeps the mission's head-shot count.

#include "game/flow/enemy_count_manager.h"
#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/ui/graphics.h"

class StatsManager : public Kv::Kv_Behaviour, public engine::GlobalInstance<StatsManager> {
public:
    /// The scene's enemy tally, found at start; empty: no statistics and no payment.
    engine::Ref<EnemyCountManager> Data;
    /// Completion bonus by level index; entry 2 also serves the survival mode.
    engine::List<int> LevelBonus;
    /// Slow-motion kill effects started during the mission.
    int TotalHeadShots = 0;
    /// The statistics block of the results panels.
    engine::Ref<engine::GameObject> StatPanel;
    engine::Ref<engine::Text> EnemiesDiedHeader;
    engine::Ref<engine::Text> EnemiesLeftHeader;
    engine::Ref<engine::Text> HeadShotsHeader;
    engine::Ref<engine::Text> ScoreHeader;
    engine::Ref<engine::Text> EnemiesDied;
    engine::Ref<engine::Text> EnemiesLeft;
    engine::Ref<engine::Text> HeadShots;
    engine::Ref<engine::Text> Score;
    /// Computed by StatAnimation.
    int TotalScore = 0;
    /// The panel offering a video.
    engine::Ref<engine::GameObject> RewardedVideoPanel;

    void Start() override;

    /// End of a mission; unguarded: every call pays again.
    void UpdateStats();
    /// Fills the rows at once, computes the score and pays it.
    void StatAnimation();
    /// The results panel's video button: shows a video and closes the offer; grants nothing.
    void RewardedVideo();
    /// The first-person kit's hook: a slow-motion kill effect started.
    void AddHeadShot();

    static void Reflect(engine::TypeBuilder<StatsManager>& t);
};

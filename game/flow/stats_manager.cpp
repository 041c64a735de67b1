/*
 * Turns the tally of EnemyCountManager and the head-shot count kept here into result texts, a
 * score and stored totals. Start looks up the tally; UpdateStats, called when a mission ends,
 * shows the block, lets StatAnimation fill it and pay the coins, then adds the kills to the
 * lifetime count. Both stored totals go through SaturatingAdd.
 */
#include "game/flow/stats_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/flow/keys.h"
#include "game/services/ads_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/settings/settings.h"

namespace {
constexpr int kSurvivalLevel = 10;
// Survival borrows this entry, so LevelBonus needs no entry 10.
constexpr int kSurvivalBonusEntry = 2;
// The two rates add up: a kill that also raised the head-shot count brings 25 + 50 = 75.
constexpr int kScorePerKill = 25;
constexpr int kScorePerHeadShot = 50;

// The stored counters stop at the 32-bit limits where plain addition would wrap into a negative balance
// (a deliberate difference from adding plainly; a purchase compares against the same stored value).
int SaturatingAdd(long long a, long long b) {
    // Summed in 64 bits, then clamped, so the cast loses nothing: 2147483600 + 100 is stored as
    // 2147483647.
    const long long sum = a + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

void StatsManager::Start() {
    // Looked up once; a tally that appears in the scene later is not picked up.
    Data = engine::Ref<EnemyCountManager>(engine::FindObjectOfType<EnemyCountManager>());
}

void StatsManager::UpdateStats() {
    // StatAnimation and the lines below dereference Data without a test of their own and rely on
    // this one.
    if (!Data) return;
    StatPanel->SetActive(true);
    StatAnimation();
    engine::Log::Info("Currently killed  " + std::to_string(Data->CurrentlyKilled));
    engine::Settings::SetInt(
        keys::TotalEnemiesKilled,
        SaturatingAdd(engine::Settings::GetInt(keys::TotalEnemiesKilled, 0), Data->CurrentlyKilled));
}

void StatsManager::StatAnimation() {
    EnemiesDiedHeader->text = "Enemies Killed";
    EnemiesDied->text = std::to_string(Data->CurrentlyKilled);
    EnemiesLeftHeader->text = "Enemies Remaining";
    // Falls below zero when more deaths are counted than required: 10 required and 12 killed shows
    // -2.
    EnemiesLeft->text = std::to_string(Data->TotalEnemyToKill - Data->CurrentlyKilled);
    HeadShotsHeader->text = "Headshots";
    HeadShots->text = std::to_string(TotalHeadShots);
    // Two reads with different defaults: with no level stored, the survival test sees 0 and the bonus
    // lookup sees 1.
    const int bonus = engine::Settings::GetInt(keys::LevelSelected, 0) == kSurvivalLevel
                          ? LevelBonus[kSurvivalBonusEntry]
                          : LevelBonus[engine::Settings::GetInt(keys::LevelSelected, 1)];
    // Widened before multiplying so the products cannot overflow an int. With a bonus of 200, 12
    // kills and 3 head shots the score is 200 + 300 + 150 = 650.
    TotalScore = SaturatingAdd(bonus, static_cast<long long>(kScorePerKill) * Data->CurrentlyKilled +
                                          static_cast<long long>(kScorePerHeadShot) * TotalHeadShots);
    ScoreHeader->text = "Score";
    Score->text = std::to_string(TotalScore);
    // The payment happens here, not in UpdateStats, so calling StatAnimation by itself pays too.
    engine::Settings::SetInt(keys::Coins,
                             SaturatingAdd(engine::Settings::GetInt(keys::Coins, 0), TotalScore));
}

void StatsManager::RewardedVideo() {
    AdsManager::Instance()->ShowZevraAdd();
    // The offer closes as soon as the call above returns; no result of the video is looked at.
    RewardedVideoPanel->SetActive(false);
}

// Counts reach the score only when StatAnimation next runs; a head shot after that changes nothing
// already shown or paid.
void StatsManager::AddHeadShot() {
    ++TotalHeadShots;
}

void StatsManager::Reflect(engine::TypeBuilder<StatsManager>& t) {
    t.Field("Data", &StatsManager::Data)
        .Field("LevelBonus", &StatsManager::LevelBonus)
        .Field("TotalHeadShots", &StatsManager::TotalHeadShots)
        .Field("StatPanel", &StatsManager::StatPanel)
        .Field("EnemiesDiedHeader", &StatsManager::EnemiesDiedHeader)
        .Field("EnemiesLeftHeader", &StatsManager::EnemiesLeftHeader)
        .Field("HeadShotsHeader", &StatsManager::HeadShotsHeader)
        .Field("ScoreHeader", &StatsManager::ScoreHeader)
        .Field("EnemiesDied", &StatsManager::EnemiesDied)
        .Field("EnemiesLeft", &StatsManager::EnemiesLeft)
        .Field("HeadShots", &StatsManager::HeadShots)
        .Field("Score", &StatsManager::Score)
        .Field("TotalScore", &StatsManager::TotalScore)
        .Field("RewardedVideoPanel", &StatsManager::RewardedVideoPanel)
        .Method("UpdateStats", &StatsManager::UpdateStats)
        .Method("StatAnimation", &StatsManager::StatAnimation)
        .Method("RewardedVideo", &StatsManager::RewardedVideo)
        .Method("AddHeadShot", &StatsManager::AddHeadShot);
}

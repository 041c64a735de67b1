#include "app/runner/timeline.h"

#include <fmt/format.h>

#include "app/runner/game_session.h"
#include "game/combat/tank_ai.h"
#include "game/flow/keys.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"

namespace runner {

namespace {

constexpr int kMenuScene = 0;
constexpr int kGameplayScene = 1;

bool PanelShown(const GamePlayManager& flow, int index) {
    if (index >= flow.Panel_Refrences.Length()) return false;
    const engine::GameObject* panel = flow.Panel_Refrences[index].Get();
    return panel && panel->ActiveSelf();
}

std::string TextOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text : std::string();
}

} // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Completed:
        return "completed";
    case Outcome::Failed:
        return "failed";
    case Outcome::Left:
        return "left";
    case Outcome::Playing:
        break;
    }
    return "playing";
}

Timeline::Timeline(GameSession& session, Sink sink) : session_(session), sink_(std::move(sink)) {}

void Timeline::Say(const std::string& text) {
    lines_.push_back(fmt::format("{:8.2f}s  {}", session_.GetEngine().GetClock().time, text));
    if (sink_) sink_(lines_.back());
}

void Timeline::Poll() {
    if (scene_.Changed(session_)) SceneLoaded();
    if (scene_.Index() == kGameplayScene) WatchMission();
    if (scene_.Index() == kMenuScene) WatchShop();
}

void Timeline::WatchShop() {
    // A purchase always debits the balance: only then are the keys compared, so a frame costs two reads.
    const int coins = engine::Settings::GetInt(keys::Coins, 0);
    const int gun = engine::Settings::GetInt(keys::CurrentSelectedGun, -1);
    if (coins < coins_) {
        std::vector<engine::SettingsEntry> now = engine::Settings::Current().Entries();
        std::string bought;
        for (const auto& entry : now) {
            bool known = false;
            for (const auto& before : keys_)
                known = known || before.key == entry.key;
            if (!known && entry.key != keys::GunBuy && entry.key != keys::TextureBuy)
                bought += (bought.empty() ? "" : ", ") + entry.key;
        }
        Say(fmt::format("bought {} for {} coins, {} left", bought.empty() ? "?" : bought, coins_ - coins, coins));
    }
    // Keys written without a debit (the store marking its free guns as it opens) are not purchases: the
    // snapshot follows them every few frames, faster than a person gets from opening a screen to buying.
    if (coins != coins_ || ++shopFrames_ % 8 == 0) keys_ = engine::Settings::Current().Entries();
    if (gun != selectedGun_ && gun >= 0) Say(fmt::format("gun {} equipped", gun));
    coins_ = coins;
    selectedGun_ = gun;
}

void Timeline::SceneLoaded() {
    engine::Engine& engine = session_.GetEngine();
    const engine::Scene* scene = engine.ActiveScene();
    if (!missions_.empty() && missions_.back().outcome == Outcome::Playing) {
        MissionRecord& left = missions_.back();
        left.outcome = Outcome::Left;
        left.endTime = engine.GetClock().time;
        left.coinsAfter = engine::Settings::GetInt(keys::Coins, 0);
        Say(fmt::format("mission left (level {})", left.level));
    }
    Say(fmt::format("scene {} loaded", scene ? scene->Name() : "?"));
    coins_ = engine::Settings::GetInt(keys::Coins, 0);
    selectedGun_ = engine::Settings::GetInt(keys::CurrentSelectedGun, -1);
    keys_ = engine::Settings::Current().Entries();
    flow_ = {};
    stats_ = {};
    tally_ = {};
    player_ = {};
    tankCamera_ = {};
    if (scene_.Index() != kGameplayScene) return;

    MissionRecord mission;
    mission.level = engine::Settings::GetInt(keys::LevelSelected, 0) + 1;
    mission.coinsBefore = engine::Settings::GetInt(keys::Coins, 0);
    mission.startTime = engine.GetClock().time;
    missions_.push_back(mission);
    flow_ = engine.FindObjectOfType<GamePlayManager>();
    stats_ = engine.FindObjectOfType<StatsManager>();
    // The active level's tally: the other levels' roots are inactive.
    tally_ = engine.FindObjectOfType<EnemyCountManager>();
    player_ = engine.FindObjectOfType<kits::fps::FPSPlayer>();
    hitPoints_ = player_ ? player_->hitPoints : 0;
    tankCamera_ = engine.FindObjectOfType<kits::tank::TankCamera>();
    tankHitsLeft_ = tankCamera_ ? tankCamera_->hits : 0;
    playerDead_ = false;
    completeShown_ = failedShown_ = false;
    missions_.back().enemies = tally_ ? tally_->AllEnemy.Length() : 0;
    // The kit's weapon set starts on the stored gun, 4 when none is stored.
    const int gun = engine::Settings::GetInt(keys::CurrentSelectedGun, 4);
    std::string gunName = "?";
    if (auto* weapons = engine.FindObjectOfType<kits::fps::PlayerWeapons>();
        weapons && gun >= 0 && gun < weapons->weaponOrder.Length() && weapons->weaponOrder.Items()[gun])
        gunName = weapons->weaponOrder.Items()[gun]->gameObject.Name();
    Say(fmt::format("level {} started: {} enemies, coins {}, gun {} ({}){}", mission.level,
                    missions_.back().enemies, mission.coinsBefore, gun, gunName,
                    engine::Settings::HasKey(keys::HasSilencer(gun)) ? " silenced" : ""));
    WatchEnemies();
}

void Timeline::WatchEnemies() {
    if (!tally_) return;
    // Inactive ones too: in the one-after-another mode the later enemies come in during the mission.
    for (const auto& enemy : tally_->AllEnemy) {
        if (auto* tank = enemy ? enemy->TryGetComponent<TankAI>() : nullptr) {
            engine::Ref<engine::GameObject> who(tank->transform.Parent() ? &tank->transform.Parent()->gameObject
                                                                        : &tank->gameObject);
            tank->OnDestroy.AddListener([this, who] {
                if (missions_.empty()) return;
                MissionRecord& mission = missions_.back();
                ++mission.kills;
                Say(fmt::format("tank destroyed {}/{}: {}", mission.kills, mission.enemies, who ? who->Name() : "?"));
            });
            continue;
        }
        auto* damage = enemy ? enemy->TryGetComponent<kits::fps::CharacterDamage>() : nullptr;
        if (!damage) continue;
        engine::Ref<engine::GameObject> who(enemy.Get());
        // The listener goes with the enemy when the scene unloads; the timeline outlives every scene.
        damage->onDie.AddListener([this, who] {
            if (missions_.empty()) return;
            MissionRecord& mission = missions_.back();
            ++mission.kills;
            Say(fmt::format("kill {}/{}: {}", mission.kills, mission.enemies, who ? who->Name() : "?"));
        });
    }
}

void Timeline::WatchMission() {
    if (missions_.empty()) return;
    MissionRecord& mission = missions_.back();
    if (kits::fps::FPSPlayer* player = player_.Get()) {
        if (player->hitPoints < hitPoints_) {
            float lost = hitPoints_ - player->hitPoints;
            mission.damageTaken += lost;
            Say(fmt::format("hit: -{:.0f} hp, {:.0f} left", lost, player->hitPoints));
        }
        hitPoints_ = player->hitPoints;
        if (player->dead && !playerDead_) Say("the player is down");
        playerDead_ = player->dead;
    }
    if (kits::tank::TankCamera* camera = tankCamera_.Get(); camera && camera->tank) {
        if (camera->hits < tankHitsLeft_) {
            mission.tankHits += tankHitsLeft_ - camera->hits;
            Say(fmt::format("tank hit: {} hits left", camera->hits));
        }
        tankHitsLeft_ = camera->hits;
    }
    GamePlayManager* flow = flow_.Get();
    if (!flow) return;
    // Either panel may show more than once (a completion after a failure pays again): each showing counts.
    bool complete = PanelShown(*flow, 1);
    bool failed = PanelShown(*flow, 2);
    if (failed && !failedShown_) Finish(Outcome::Failed);
    if (complete && !completeShown_) Finish(Outcome::Completed);
    completeShown_ = complete;
    failedShown_ = failed;
}

void Timeline::Finish(Outcome outcome) {
    engine::Engine& engine = session_.GetEngine();
    MissionRecord& mission = missions_.back();
    mission.outcome = outcome;
    mission.endTime = engine.GetClock().time;
    mission.coinsAfter = engine::Settings::GetInt(keys::Coins, 0);
    Say(fmt::format("mission {} (level {})", outcome == Outcome::Completed ? "complete" : "failed",
                    mission.level));
    mission.results.clear();
    if (StatsManager* stats = stats_.Get(); stats && stats->StatPanel && stats->StatPanel->ActiveSelf()) {
        const std::pair<const engine::Ref<engine::Text>*, const engine::Ref<engine::Text>*> rows[] = {
            {&stats->EnemiesDiedHeader, &stats->EnemiesDied},
            {&stats->EnemiesLeftHeader, &stats->EnemiesLeft},
            {&stats->HeadShotsHeader, &stats->HeadShots},
            {&stats->ScoreHeader, &stats->Score}};
        for (const auto& [header, value] : rows) {
            mission.results.emplace_back(TextOf(*header), TextOf(*value));
            Say(fmt::format("  {}: {}", mission.results.back().first, mission.results.back().second));
        }
    }
    Say(fmt::format("coins {} -> {}", mission.coinsBefore, mission.coinsAfter));
}

} // namespace runner

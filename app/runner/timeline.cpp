/*
 * Turns a running game into a log of timed lines and one record per mission, by comparing the
 * state at each poll with what it kept from the poll before. Poll drives it: a changed scene is
 * handled first, which closes an abandoned mission, finds the new scene's objects and hangs
 * listeners on its enemies and buildings. Those listeners add kills to the newest record between
 * polls, while head shots, damage, objectives, panels and coins are picked up by polling. Finish
 * closes a record once a result panel appears. All lines go through one function, which stores
 * them and passes them to the sink.
 */
#include "app/runner/timeline.h"

#include <fmt/format.h>

#include "app/runner/game_session.h"
#include "game/combat/building_destroy.h"
#include "game/combat/location_damage.h"
#include "game/combat/motion.h"
#include "game/combat/tank_ai.h"
#include "game/flow/keys.h"
#include "game/flow/level_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"

namespace runner {

namespace {

constexpr int kMenuScene = 0;
constexpr int kGameplayScene = 1;

// An index past the end or an empty slot counts as not shown. ActiveSelf reads the panel's own
// switch, so a hidden parent does not matter here.
bool PanelShown(const GamePlayManager& flow, int index) {
    if (index >= flow.Panel_Refrences.Length()) return false;
    const engine::GameObject* panel = flow.Panel_Refrences[index].Get();
    return panel && panel->ActiveSelf();
}

std::string TextOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text : std::string();
}

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;

// FNV-1a: each byte is XORed in before the multiply. The hash is carried from call to call, so the
// order of the calls is part of the result.
void Fold(std::uint64_t& hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 0x100000001b3ull;
}

// The three floats are copied out so that only their bits are hashed, whatever else the vector
// type holds. The bits are exact: the smallest drift in a position gives another hash.
void Fold(std::uint64_t& hash, engine::Vector3 v) {
    const float xyz[3] = {v.x, v.y, v.z};
    Fold(hash, xyz, sizeof xyz);
}

} // namespace

// Playing leaves the switch and shares the final return. With no default case, a compiler can warn
// when a new outcome is not handled.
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


// Needs the host, whose clock stamps the line: at 75.5 seconds the text follows "   75.50s  ". The
// line is stored before the sink sees it.
void Timeline::Say(const std::string& text) {
    lines_.push_back(fmt::format("{:8.2f}s  {}", host_->GetEngine().GetClock().time, text));
    if (sink_) sink_(lines_.back());
}

void Timeline::Poll() {
    if (!host_) return;
    // Must come first: the references kept from the last scene are replaced before the watchers
    // below read them.
    if (scene_.Changed(*host_)) SceneLoaded();
    if (scene_.Index() == kGameplayScene) {
        // Before WatchMission, so head shots from the last kill are counted and said ahead of the
        // mission's closing lines.
        CheckHeadShots();
        WatchMission();
        // Finish takes the outcome off Playing, so from then on the end time, coins and hash stay
        // as they were reported, even if the scene runs on.
        if (!missions_.empty() && missions_.back().outcome == Outcome::Playing) {
            FoldSecond();
            // A run cut off mid-mission (its time up) reports the mission as far as it got.
            MissionRecord& mission = missions_.back();
            mission.endTime = host_->GetEngine().GetClock().time;
            mission.coinsAfter = engine::Settings::Current().StoredInt(keys::Coins, mission.coinsBefore);
        }
    }
    if (scene_.Index() == kMenuScene) WatchShop();
    WatchSaving();
}

// Speaks when the number of unsaved changes grows and when it returns to zero. Going 0, 2, 1, 0
// gives one line at 2 and one at the last 0; the partial drop to 1 is silent.
void Timeline::WatchSaving() {
    const engine::SettingsStore& store = engine::Settings::Current();
    const std::size_t unsaved = store.UnsavedChanges();
    if (unsaved > unsaved_)
        Say(fmt::format("settings not saved: {} change(s) wait for the disk, coins stored {}", unsaved,
                        store.StoredInt(keys::Coins, 0)));
    else if (unsaved == 0 && unsaved_ > 0)
        Say(fmt::format("settings saved again, coins stored {}", store.StoredInt(keys::Coins, 0)));
    unsaved_ = unsaved;
}

void Timeline::WatchShop() {
    // A purchase always debits the balance: that is when the keys are compared with the frame before.
    const int coins = engine::Settings::GetInt(keys::Coins, 0);
    const int gun = engine::Settings::GetInt(keys::CurrentSelectedGun, -1);
    // Only a fall in the balance counts: 500 to 300 is said as a purchase for 200 coins with 300
    // left, while a rise just becomes the new balance.
    if (coins < coins_) {
        std::vector<engine::SettingsEntry> now = engine::Settings::Current().Entries();
        std::string bought;
        for (const auto& entry : now) {
            bool known = false;
            for (const auto& before : keys_)
                known = known || before.key == entry.key;
            // What was bought is told by the keys that are new since the last poll. The two
            // general purchase keys are left out of the names, and a debit that adds no other key
            // is said as "?".
            if (!known && entry.key != keys::GunBuy && entry.key != keys::TextureBuy)
                bought += (bought.empty() ? "" : ", ") + entry.key;
        }
        Say(fmt::format("bought {} for {} coins, {} left", bought.empty() ? "?" : bought, coins_ - coins, coins));
    }
    // Keys written without a debit (the store marking its free guns as it opens) are not purchases: the
    // snapshot follows them every frame, since a script clicks on consecutive frames.
    keys_ = engine::Settings::Current().Entries();
    // -1 stands for no stored gun, so losing the key is not said as equipping one.
    if (gun != selectedGun_ && gun >= 0) Say(fmt::format("gun {} equipped", gun));
    coins_ = coins;
    selectedGun_ = gun;
}

// Closes the mission the old scene left open, takes new baselines and, in the gameplay scene only,
// opens a record and finds its objects. WatchEnemies comes last because its listeners write to
// that record.
void Timeline::SceneLoaded() {
    engine::Engine& engine = host_->GetEngine();
    const engine::Scene* scene = engine.ActiveScene();
    // A mission that already completed or failed keeps its outcome; only one still being played is
    // marked as left.
    if (!missions_.empty() && missions_.back().outcome == Outcome::Playing) {
        MissionRecord& left = missions_.back();
        left.outcome = Outcome::Left;
        left.endTime = engine.GetClock().time;
        left.coinsAfter = engine::Settings::Current().StoredInt(keys::Coins, 0);
        Say(fmt::format("mission left (level {})", left.level));
    }
    Say(fmt::format("scene {} loaded", scene ? scene->Name() : "?"));
    // Fresh baselines, so that coins or keys changed during the last scene are not taken for a
    // purchase on the first poll in the menu.
    coins_ = engine::Settings::GetInt(keys::Coins, 0);
    selectedGun_ = engine::Settings::GetInt(keys::CurrentSelectedGun, -1);
    keys_ = engine::Settings::Current().Entries();
    flow_ = {};
    stats_ = {};
    tally_ = {};
    player_ = {};
    tankCamera_ = {};
    guide_ = {};
    justDied_.clear();
    slowMotionStarts_ = 0;
    if (scene_.Index() != kGameplayScene) return;

    MissionRecord mission;
    // The stored level counts from zero: a stored 4 is reported as level 5.
    mission.level = engine::Settings::GetInt(keys::LevelSelected, 0) + 1;
    mission.coinsBefore = engine::Settings::GetInt(keys::Coins, 0);
    mission.startTime = engine.GetClock().time;
    mission.hash = kFnvOffset;
    // The record is copied in here. Later changes must go through missions_.back(); the local one
    // only serves the start message below.
    missions_.push_back(mission);
    // The starting second counts as already hashed: a mission that starts at 12.4 is first folded
    // when the clock reaches 13.
    hashedSecond_ = static_cast<long>(engine.GetClock().time);
    flow_ = engine.FindObjectOfType<GamePlayManager>();
    stats_ = engine.FindObjectOfType<StatsManager>();
    // The active level's tally: the other levels' roots are inactive.
    tally_ = engine.FindObjectOfType<EnemyCountManager>();
    player_ = engine.FindObjectOfType<kits::fps::FPSPlayer>();
    // The starting health is the baseline, so only losses after the load count as damage.
    hitPoints_ = player_ ? player_->hitPoints : 0;
    // The kit starts its slow motion before the on-die event and a head part after it: both are said
    // after the frame, behind the kill.
    if (player_) player_->onSlowMotionKill.AddListener([this] { ++slowMotionStarts_; });
    map_ = engine.FindObjectOfType<MapManager>();
    state_ = engine.FindObjectOfType<PlayerState>();
    mapPath_ = 0;
    mapDone_ = false;
    mode_ = "on foot";
    tankCamera_ = engine.FindObjectOfType<kits::tank::TankCamera>();
    tankHitsLeft_ = tankCamera_ ? tankCamera_->hits : 0;
    // Inactive too, since a level may bring its guide out later; only the active level's (under its tally).
    guideStep_ = -1;
    // The tally's parent is taken as the level's root. Without one no guide is followed and its
    // steps are not said.
    if (tally_ && tally_->transform.Parent())
        for (TankControlGuide* guide : engine.FindObjectsOfType<TankControlGuide>(true))
            if (guide->transform.IsChildOf(*tally_->transform.Parent())) guide_ = guide;
    playerDead_ = false;
    completeShown_ = failedShown_ = false;
    // Counts the slots of the tally's list, empty ones included; this is the total shown after the
    // slash in each kill line.
    missions_.back().enemies = tally_ ? tally_->AllEnemy.Length() : 0;
    // The kit's weapon set starts on the stored gun, 4 when none is stored.
    const int gun = engine::Settings::GetInt(keys::CurrentSelectedGun, 4);
    std::string gunName = "?";
    if (auto* weapons = engine.FindObjectOfType<kits::fps::PlayerWeapons>();
        weapons && gun >= 0 && gun < weapons->weaponOrder.Length() && weapons->weaponOrder.Items()[gun])
        gunName = weapons->weaponOrder.Items()[gun]->gameObject.Name();
    Say(fmt::format("level {} started: {} enemies, coins {}, gun {} ({}){}{}", mission.level,
                    missions_.back().enemies, mission.coinsBefore, gun, gunName,
                    engine::Settings::HasKey(keys::HasSilencer(gun)) ? " silenced" : "",
                    engine::Settings::HasKey(keys::CurrentTexture(gun))
                        ? fmt::format(" skin {}", engine::Settings::GetInt(keys::CurrentTexture(gun), 0))
                        : ""));
    // The sky the level manager applied: set-up 0 is the night.
    if (const LevelManager* levels = engine.FindObjectOfType<LevelManager>()) {
        // The set-up is recognised by the identity of its material, so of two sharing one sky the
        // first is named.
        const engine::Material* sky = engine::RenderSettings::Skybox();
        for (int i = 0; i < levels->Modes.Length(); ++i)
            if (sky && levels->Modes[i].Skybox.Get() == sky) {
                Say(fmt::format("sky set-up {} ({})", i, levels->Modes[i].Name));
                break;
            }
    }
    noticeShown_ = false;
    WatchEnemies();
}

// Call once per gameplay scene: a second call would add the listeners again and count each kill
// twice. Without a tally nothing is watched, buildings included.
void Timeline::WatchEnemies() {
    if (!tally_) return;
    // Inactive ones too: in the one-after-another mode the later enemies come in during the mission.
    for (const auto& enemy : tally_->AllEnemy) {
        // Tanks are tested first and then skipped by the character branch, so an enemy with both
        // components still counts one kill.
        if (auto* tank = enemy ? enemy->TryGetComponent<TankAI>() : nullptr) {
            engine::Ref<engine::GameObject> who(tank->transform.Parent() ? &tank->transform.Parent()->gameObject
                                                                        : &tank->gameObject);
            tank->OnDestroy.AddListener([this, who] {
                // The record is looked up when the event fires. A reference taken at registration
                // could dangle once missions_ grows.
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
        // Decided once at registration, with inactive children searched too, so the kill does not
        // depend on what is switched on at that moment.
        const bool turret = static_cast<bool>(enemy->GetComponentInChildren<LookAtWithConstraints>(true));
        // The listener goes with the enemy when the scene unloads; the timeline outlives every scene.
        damage->onDie.AddListener([this, who, turret] {
            if (missions_.empty()) return;
            MissionRecord& mission = missions_.back();
            ++mission.kills;
            if (turret) ++mission.turretKills;
            Say(fmt::format("{} {}/{}: {}", turret ? "turret kill" : "kill", mission.kills, mission.enemies,
                            who ? who->Name() : "?"));
            justDied_.push_back(who);
        });
    }
    for (BuildingDestroy* building : host_->GetEngine().FindObjectsOfType<BuildingDestroy>()) {
        engine::Ref<engine::GameObject> what(&building->gameObject);
        building->OnDestroy.AddListener([this, what] {
            if (missions_.empty()) return;
            ++missions_.back().buildingsDestroyed;
            Say(fmt::format("building destroyed: {}", what ? what->Name() : "?"));
        });
    }
}

void Timeline::CheckHeadShots() {
    // The head part marks its head shot right after the killing hit's on-die event: look a frame later.
    for (const auto& who : justDied_) {
        // An enemy destroyed since its kill can no longer be asked for its parts and is passed
        // over.
        if (!who || missions_.empty()) continue;
        for (const LocationDamage* part : who->GetComponentsInChildren<LocationDamage>(true))
            if (part->headShotState) {
                ++missions_.back().headShots;
                Say(fmt::format("head shot: {} ({})", who->Name(), part->gameObject.Name()));
                // One head shot per enemy, however many of its parts carry the mark.
                break;
            }
    }
    justDied_.clear();
    // Each start gets its own numbered line: two starts after three earlier ones give 4 and 5.
    for (; slowMotionStarts_ > 0 && !missions_.empty(); --slowMotionStarts_)
        Say(fmt::format("slow-motion kill {} (a head shot on the results)", ++missions_.back().slowMotionKills));
    slowMotionStarts_ = 0;
}

// Folds a snapshot into the mission's hash at most once per whole second, so that two runs can be
// compared by one number. Objects and settings go in as they are enumerated, so a change in that
// order changes the hash. If a long frame jumps from 12 to 14, second 13 is not folded.
void Timeline::FoldSecond() {
    engine::Engine& engine = host_->GetEngine();
    const long second = static_cast<long>(engine.GetClock().time);
    if (second == hashedSecond_) return;
    hashedSecond_ = second;
    std::uint64_t& hash = missions_.back().hash;
    Fold(hash, &second, sizeof second);
    engine.ForEachObject(
        [&hash](engine::GameObject& object) {
            // Bodies and AI characters stand for the moving part of the world; an object with both
            // is folded once.
            if (object.TryGetComponent<engine::Rigidbody>() || object.TryGetComponent<kits::fps::AI>())
                Fold(hash, object.transform.Position());
        },
        /*includeInactive=*/false);
    for (const engine::SettingsEntry& entry : engine::Settings::Current().Entries()) {
        Fold(hash, entry.key.data(), entry.key.size());
        Fold(hash, &entry.value.intValue, sizeof entry.value.intValue);
        Fold(hash, entry.value.stringValue.data(), entry.value.stringValue.size());
    }
}

void Timeline::WatchMission() {
    if (missions_.empty()) return;
    MissionRecord& mission = missions_.back();
    if (kits::fps::FPSPlayer* player = player_.Get()) {
        // Losses add up and healing only moves the baseline: 100 to 60, healed to 90, then hit to
        // 80 makes 50 damage.
        if (player->hitPoints < hitPoints_) {
            float lost = hitPoints_ - player->hitPoints;
            mission.damageTaken += lost;
            Say(fmt::format("hit: -{:.0f} hp, {:.0f} left", lost, player->hitPoints));
        }
        hitPoints_ = player->hitPoints;
        if (player->dead && !playerDead_) Say("the player is down");
        playerDead_ = player->dead;
    }
    // Before the panels are read, so a checkpoint reached on the final frame is said ahead of the
    // mission's end.
    WatchObjectives(mission);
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
    const bool notice = PanelShown(*flow, 3);
    if (notice && !noticeShown_) Say("notice shown");
    noticeShown_ = notice;
    // Should both panels appear at the same poll, both are reported and the record ends as
    // completed, because that call comes second.
    if (failed && !failedShown_) Finish(Outcome::Failed);
    if (complete && !completeShown_) Finish(Outcome::Completed);
    // Stored when hidden as well, which is what lets a panel that closes and opens again count as
    // a new showing.
    completeShown_ = complete;
    failedShown_ = failed;
}

// The first match wins, from the most specific: a driven tank, then on foot while the player
// component is enabled, then the mounted guns. "riding" is what remains when the player is
// disabled and none of them fits.
std::string Timeline::Mode() const {
    const kits::fps::FPSPlayer* player = player_.Get();
    const PlayerState* state = state_.Get();
    // The tank the tank kit's camera was handed, while it is out and driven.
    if (const kits::tank::TankCamera* camera = tankCamera_.Get(); camera && camera->tank) {
        const kits::tank::TankController& tank = *camera->tank;
        // A tank that can be driven is not enough: the walking player must also be missing,
        // disabled or inactive.
        if (tank.gameObject.ActiveInHierarchy() && tank.canControl &&
            (!player || !player->Enabled() || !player->gameObject.ActiveInHierarchy()))
            return "tank";
    }
    if (!player || player->Enabled() || !state) return "on foot";
    if (state->transform.Parent()) return "humvee gun";
    for (const auto& rig : state->HeliGunParent)
        if (rig && rig->gameObject.ActiveInHierarchy()) return "heli door gun";
    return "riding";
}

void Timeline::WatchObjectives(MissionRecord& mission) {
    if (const MapManager* map = map_.Get()) {
        // One line per checkpoint passed (a map collider may pass one while the next is measured).
        for (; mapPath_ < map->CurrentPath && mapPath_ < map->CheckPoints.Length(); ++mapPath_) {
            ++mission.checkpoints;
            Say(fmt::format("checkpoint {}/{} reached: {}", mapPath_ + 1, map->TotalPaths,
                            map->CheckPoints.Items()[mapPath_].ObjectiveText));
        }
        // The loop above stops short of CurrentPath, so a checkpoint still current when Done is
        // set is counted here. If CurrentPath is already past the list, the loop has counted them
        // all.
        if (map->Done && !mapDone_ && map->CurrentPath < map->CheckPoints.Length()) {
            ++mission.checkpoints;
            Say(fmt::format("checkpoint {}/{} reached: {}; objectives complete", map->CurrentPath + 1,
                            map->TotalPaths, map->CheckPoints.Items()[map->CurrentPath].ObjectiveText));
        }
        mapDone_ = map->Done;
    }
    if (const TankControlGuide* guide = guide_.Get()) {
        int shown = -1;
        int i = 0;
        for (const auto& step : guide->ButtonGuide.Items()) {
            // With several steps active the last one wins. With none it stays -1, so a step that
            // is hidden and shown again is said again.
            if (step && step->ActiveInHierarchy()) shown = i;
            ++i;
        }
        if (shown >= 0 && shown != guideStep_)
            Say(fmt::format("tank guide {}/{}", shown + 1, guide->ButtonGuide.Length()));
        guideStep_ = shown;
    }
    std::string mode = Mode();
    if (mode != mode_) {
        // Only changes are recorded: a mission spent wholly on foot leaves the list empty.
        mission.modes.push_back(mode);
        Say("mode: " + mode);
        mode_ = std::move(mode);
    }
}

// May run twice for one mission, as when a completion follows a failure; the later call overwrites
// the outcome, time, coins and results. Needs an open record, which WatchMission has checked.
void Timeline::Finish(Outcome outcome) {
    engine::Engine& engine = host_->GetEngine();
    MissionRecord& mission = missions_.back();
    mission.outcome = outcome;
    mission.endTime = engine.GetClock().time;
    // What is stored, which is what the next run starts with: a write the disk refused is not earned.
    mission.coinsAfter = engine::Settings::Current().StoredInt(keys::Coins, 0);
    Say(fmt::format("mission {} (level {})", outcome == Outcome::Completed ? "complete" : "failed",
                    mission.level));
    // Otherwise a second ending would add its rows to those of the first.
    mission.results.clear();
    if (StatsManager* stats = stats_.Get(); stats && stats->StatPanel && stats->StatPanel->ActiveSelf()) {
        const std::pair<const engine::Ref<engine::Text>*, const engine::Ref<engine::Text>*> rows[] = {
            {&stats->EnemiesDiedHeader, &stats->EnemiesDied},
            {&stats->EnemiesLeftHeader, &stats->EnemiesLeft},
            {&stats->HeadShotsHeader, &stats->HeadShots},
            {&stats->ScoreHeader, &stats->Score}};
        for (const auto& [header, value] : rows) {
            // Header and value are taken as the panel shows them; a missing text gives an empty
            // string.
            mission.results.emplace_back(TextOf(*header), TextOf(*value));
            Say(fmt::format("  {}: {}", mission.results.back().first, mission.results.back().second));
        }
    }
    // The running balance may be ahead of the disk: with 100 before, 100 stored and 350 in the
    // run, the line says 100 -> 100 stored and 350 in this run only.
    const int coinsInRun = engine::Settings::GetInt(keys::Coins, 0);
    if (coinsInRun != mission.coinsAfter)
        Say(fmt::format("coins {} -> {} stored ({} in this run only: unsaved)", mission.coinsBefore,
                        mission.coinsAfter, coinsInRun));
    else
        Say(fmt::format("coins {} -> {}", mission.coinsBefore, mission.coinsAfter));
    // The hash stands as of the last second folded before this poll, since Poll folds after
    // WatchMission and only while the mission is being played.
    if (sayHashes_) Say(fmt::format("replay hash level {}: {:016x}", mission.level, mission.hash));
}

} // namespace runner

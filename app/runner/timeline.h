#pragma once
// The run as a person would tell it: what happened, at what game time. The timeline watches the game
// after every frame and listens to the enemies' on-die events (it never changes the game): scenes loaded,
// each mission's start, kills (turrets named as such, enemy tanks destroyed), head shots by hit zone,
// slow-motion kills (the results' head-shot count),
// buildings brought down, damage the player took and hits on the player's tank, objective checkpoints
// reached and the player's mode switches (on foot, heli door gun, humvee gun, tank), the outcome with the
// results rows, and the coins before and after, and in the menu what the coins bought and the gun
// equipped. Each line goes to a sink as it happens; each mission is kept as a record for the summary and
// for tests.
//
// Each mission also gets a replay hash: at every whole second of game time the positions of every body
// and every NPC and all the stored keys are folded in (FNV-1a over their bytes), so two runs on one seed
// agree exactly or the simulation differs somewhere.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/game_session.h"
#include "game/flow/enemy_count_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/stats_manager.h"
#include "game/mission/map_manager.h"
#include "game/player/player_state.h"
#include "game/tutorial/tutorials.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/settings/settings_store.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/tank/tank_camera.h"
#include "platform/kits/tank/tank_controller.h"

namespace runner {


/// Left: the scene went (a menu or retry button) before any results panel showed.
enum class Outcome { Playing, Completed, Failed, Left };

/// One mission from its scene load to its results panel.
struct MissionRecord {
    int level = 0; ///< one-based, as on the menu's buttons (11 is the survival mode)
    Outcome outcome = Outcome::Playing;
    int kills = 0;
    int enemies = 0; ///< the level's kill requirement
    /// Killing hits on a head part that played its head-shot sound.
    int headShots = 0;
    /// The player's slow-motion kill effects, the head parts' and the kit's own: what the results count
    /// as head shots, so it may differ from headShots either way.
    int slowMotionKills = 0;
    int turretKills = 0;
    int buildingsDestroyed = 0;
    float damageTaken = 0;
    /// Hits the player's tank took (tank levels).
    int tankHits = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    double startTime = 0; ///< game time
    double endTime = 0;   ///< while it is under way: the last frame looked at
    /// Checkpoints of the objective map reached, and the player's modes in the order it took them
    /// ("tank", "on foot", "heli door gun", ...).
    int checkpoints = 0;
    std::vector<std::string> modes;
    /// The results rows as shown: {"Enemies Killed", "5"}, ...
    std::vector<std::pair<std::string, std::string>> results;
    std::uint64_t hash = 0;
};

class Timeline {
public:
    using Sink = std::function<void(const std::string& line)>;

    /// sink may be empty (quiet runs keep the records only).
    explicit Timeline(Sink sink) : sink_(std::move(sink)) {}
    /// The game it watches from now on, once its host is open: any front end's (the runner's session and
    /// the browser's page tell the same story).
    void Attach(host::GameHost& host) { host_ = &host; }

    /// Looks at the game after a frame.
    void Poll();

    const std::vector<MissionRecord>& Missions() const { return missions_; }
    /// The mission under way or last played, or nullptr before the first.
    const MissionRecord* Current() const { return missions_.empty() ? nullptr : &missions_.back(); }
    /// Every line so far, without the sink's formatting.
    const std::vector<std::string>& Lines() const { return lines_; }
    /// A line from the run itself (the campaign's end).
    void Note(const std::string& text) { Say(text); }
    /// Each mission's end says its replay hash.
    void SayHashes(bool on) { sayHashes_ = on; }
    /// Says whether the settings store caught up with the run's changes; Poll does this after each frame.
    void WatchSaving();

private:
    void Say(const std::string& text);
    /// At each whole second of game time: the bodies, the NPCs and the stored keys into the hash.
    void FoldSecond();
    void SceneLoaded();
    void WatchMission();
    void Finish(Outcome outcome);
    /// Listens to the on-die events of the level's enemies and the destroyed events of its buildings.
    void WatchEnemies();
    /// The objective map's checkpoints and the player's mode.
    void WatchObjectives(MissionRecord& mission);
    std::string Mode() const;
    /// The enemies that died since the last look: a head part that played its sound makes a head shot.
    /// Then the slow-motion kills since the last look.
    void CheckHeadShots();
    /// In the menu: what the coins bought (the stored keys that came with a debit) and the gun equipped.
    void WatchShop();

    host::GameHost* host_ = nullptr;
    Sink sink_;
    std::vector<MissionRecord> missions_;
    std::vector<std::string> lines_;
    std::vector<engine::Ref<engine::GameObject>> justDied_;
    int slowMotionStarts_ = 0; // since the last look
    bool sayHashes_ = false;
    long hashedSecond_ = 0;

    SceneWatch scene_;
    std::size_t unsaved_ = 0; // the store's unsaved changes at the last look
    // The shop's watch state: the balance and the keys at the last look, the gun selected.
    int coins_ = 0;
    int selectedGun_ = -1;
    std::vector<engine::SettingsEntry> keys_;
    // The gameplay scene's managers and the mission's watch state.
    engine::Ref<GamePlayManager> flow_;
    engine::Ref<StatsManager> stats_;
    engine::Ref<EnemyCountManager> tally_;
    engine::Ref<kits::fps::FPSPlayer> player_;
    engine::Ref<MapManager> map_;
    engine::Ref<PlayerState> state_;
    int mapPath_ = 0;
    bool mapDone_ = false;
    std::string mode_;
    float hitPoints_ = 0;
    /// The tank kit's main camera, which counts the player tank's remaining hits.
    engine::Ref<kits::tank::TankCamera> tankCamera_;
    int tankHitsLeft_ = 0;
    /// The active level's tank control guide and the step it showed at the last look (-1: none).
    engine::Ref<TankControlGuide> guide_;
    int guideStep_ = -1;
    bool playerDead_ = false;
    bool completeShown_ = false;
    bool failedShown_ = false;
    bool noticeShown_ = false;
};

/// "completed", "failed", "left" (a mission under way reads "playing").
const char* OutcomeName(Outcome outcome);

} // namespace runner

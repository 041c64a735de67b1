#pragma once
// The run as a person would tell it: what happened, at what game time. The timeline watches the game
// after every frame and listens to the enemies' on-die events (it never changes the game): scenes loaded,
// each mission's start, kills (enemy tanks destroyed), damage the player took (hits on the player's tank), the outcome with the results rows, and the coins
// before and after, and in the menu what the coins bought and the gun equipped. Each line goes to a sink
// as it happens; each mission is kept as a record for the summary and for tests.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/game_session.h"
#include "game/flow/enemy_count_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/stats_manager.h"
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
    float damageTaken = 0;
    /// Hits the player's tank took (tank levels).
    int tankHits = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    double startTime = 0; ///< game time
    double endTime = 0;
    /// The results rows as shown: {"Enemies Killed", "5"}, ...
    std::vector<std::pair<std::string, std::string>> results;
};

class Timeline {
public:
    using Sink = std::function<void(const std::string& line)>;

    /// sink may be empty (quiet runs keep the records only).
    Timeline(GameSession& session, Sink sink);

    /// Looks at the game after a frame.
    void Poll();

    const std::vector<MissionRecord>& Missions() const { return missions_; }
    /// The mission under way or last played, or nullptr before the first.
    const MissionRecord* Current() const { return missions_.empty() ? nullptr : &missions_.back(); }
    /// Every line so far, without the sink's formatting.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void Say(const std::string& text);
    void SceneLoaded();
    void WatchMission();
    void Finish(Outcome outcome);
    /// Listens to the on-die events of the level's enemies.
    void WatchEnemies();
    /// In the menu: what the coins bought (the stored keys that came with a debit) and the gun equipped.
    void WatchShop();

    GameSession& session_;
    Sink sink_;
    std::vector<MissionRecord> missions_;
    std::vector<std::string> lines_;

    SceneWatch scene_;
    // The shop's watch state: the balance and the keys at the last look, the gun selected.
    int coins_ = 0;
    int selectedGun_ = -1;
    int shopFrames_ = 0;
    std::vector<engine::SettingsEntry> keys_;
    // The gameplay scene's managers and the mission's watch state.
    engine::Ref<GamePlayManager> flow_;
    engine::Ref<StatsManager> stats_;
    engine::Ref<EnemyCountManager> tally_;
    engine::Ref<kits::fps::FPSPlayer> player_;
    float hitPoints_ = 0;
    /// The tank kit's main camera, which counts the player tank's remaining hits.
    engine::Ref<kits::tank::TankCamera> tankCamera_;
    int tankHitsLeft_ = 0;
    bool playerDead_ = false;
    bool completeShown_ = false;
    bool failedShown_ = false;
};

/// "completed", "failed", "left" (a mission under way reads "playing").
const char* OutcomeName(Outcome outcome);

} // namespace runner

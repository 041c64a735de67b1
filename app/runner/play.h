#pragma once
// The runner's main job, `fps play`, as a library: a session on the menu scene, a player (the autopilot or
// a script), the timeline, frames stepped as fast as the machine allows, and the summary line:
//
//     summary: completed|failed|timeout level N kills K coins A->B frames F game_s G real_s R [unsaved U]
//     summary: none coins A->B frames F game_s G real_s R [unsaved U]      (no mission was started)
//
// N is the last mission's level (one-based), K the kills of every mission, A and B the coins stored before
// the first mission and after the last. "unsaved U" ends the line when U changes of the run could not be
// written to the settings store even at the end (a full disk, a read-only file): they are lost.
// Exit status: 0 when the last mission was completed, 1 when it failed, when the time ran out or no
// mission was played, 2 for bad arguments or content errors (a locked level, a script that cannot go on),
// 3 when changes are unsaved (the run's outcome is then in the summary only). Tests run it in-process
// through PlayRun.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/autopilot.h"
#include "app/runner/game_session.h"
#include "app/runner/player.h"
#include "app/runner/timeline.h"

namespace runner {

struct PlayOptions {
    SessionOptions session;
    PilotOptions pilot;
    /// A scripted player instead of the autopilot; empty: the autopilot.
    std::string scriptFile;
    /// Game seconds before the run stops with a timeout. A paused game also stops, after the same number
    /// of seconds of frames plus a minute.
    double maxSeconds = 900;
    /// Seeds the unlock flags of the levels before the pilot's level, so that a run reaches it.
    bool unlockToLevel = false;
    /// Each mission's end says its replay hash.
    bool hash = false;
};

struct PlayResult {
    int status = 2;
    /// "completed", "failed", "timeout", or "none" when no mission was started.
    std::string outcome;
    std::string summary;
    int level = 0;
    int kills = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    long frames = 0;
    /// Changes the settings store could not write, after a last attempt at the end of the run.
    std::size_t unsaved = 0;
    double gameSeconds = 0;
    double realSeconds = 0;
};

class PlayRun {
public:
    /// Lines of the timeline go to sink (empty: none).
    PlayRun(PlayOptions options, Timeline::Sink sink);

    /// Opens the session and loads the menu; a status (2) with the reason logged when it cannot.
    std::optional<int> Start();
    /// The player acts, one frame runs, the timeline looks; false once the run is over.
    bool Frame();
    /// Runs frames until the run is over, tries the unsaved changes once more, then the result.
    PlayResult Run();
    /// The result as things stand (after Run, or whenever a test stops).
    PlayResult Result() const;
    /// One line per mission played, then the whole run's line with how much faster than real time it ran:
    ///     mission 1: completed level 1 kills 4 coins 0->550 game_s 14.66
    ///     campaign: 11 of 11 missions completed, kills 60, coins 0->9000, game_s 700.1 real_s 2.1 (333x)
    /// The coins are the stored ones; " unsaved N" ends the last line as it ends the summary.
    std::vector<std::string> CampaignLines() const;

    GameSession& Session() { return session_; }
    const Timeline& GetTimeline() const { return timeline_; }
    Player& GetPlayer() { return *player_; }
    /// The autopilot, or nullptr for a scripted run.
    Autopilot* Pilot() { return pilot_; }

private:
    bool Over() const;

    PlayOptions options_;
    GameSession session_;
    Timeline timeline_;
    std::unique_ptr<Player> player_;
    Autopilot* pilot_ = nullptr;
    int coinsAtStart_ = 0;
    bool timedOut_ = false;
    bool campaignSaid_ = false;
    double realSeconds_ = 0;
};

} // namespace runner

/*
 * Plays a run from start to summary. Start opens the session, picks the script or the autopilot as
 * player and loads the menu; Run then repeats Frame until it returns false, and Result turns the
 * timeline's mission records, the clock and the stored coins into a status and a line. Start has
 * to succeed before frames are run, and the last save comes before Result so that only changes
 * still unwritten are counted.
 */
#include "app/runner/play.h"

#include <chrono>
#include <fmt/format.h>

#include "app/runner/script.h"
#include "game/flow/keys.h"
#include "platform/engine/log/log.h"
#include "platform/engine/settings/settings.h"

namespace runner {

using engine::Log;

PlayRun::PlayRun(PlayOptions options, Timeline::Sink sink)
    : options_(std::move(options)), timeline_(std::move(sink)) {}

std::optional<int> PlayRun::Start() {
    if (std::optional<StartError> error = session_.Open(options_.session)) {
        Log::Error(error->message);
        return 2;
    }
    timeline_.Attach(session_.Host());
    if (!options_.scriptFile.empty()) {
        std::string error;
        auto steps = LoadScript(options_.scriptFile, &error);
        if (!steps) {
            Log::Error(error);
            return 2;
        }
        // Names the script uses are checked against the content before any frame runs, so a wrong
        // one ends the run with status 2 at once.
        if (std::string unknown = CheckScriptAgainstContent(*steps, options_.session.contentDir); !unknown.empty()) {
            Log::Error(unknown);
            return 2;
        }
        player_ = std::make_unique<ScriptPlayer>(session_, std::move(*steps));
    } else {
        auto pilot = std::make_unique<Autopilot>(session_, options_.pilot, options_.session.seed);
        // player_ owns the autopilot; pilot_ is a plain pointer to the same object, kept for calls
        // the Player interface does not cover, and stays null for a script.
        pilot_ = pilot.get();
        player_ = std::move(pilot);
    }
    // A run told to play a level reaches it even when the store has not unlocked it yet: as if every
    // level before it was won (the survival mode opens with level 4).
    const int told = options_.unlockToLevel ? options_.pilot.level : 0;
    // The told level's own flag is set too: level 5 sets flags 2 to 5, level 11 sets 2 to 4, and 0
    // or 1 sets none. Flags already in the store are kept as they are.
    for (int level = 2; level <= (told == 11 ? 4 : told); ++level)
        if (!engine::Settings::HasKey(keys::Unlocked(level)))
            engine::Settings::SetString(keys::Unlocked(level), keys::words::Done);
    // Read before the menu scene loads, so anything earned during the run counts as a difference.
    coinsAtStart_ = engine::Settings::Current().StoredInt(keys::Coins, 0);
    timeline_.SayHashes(options_.hash);
    if (!session_.LoadSceneNow(0)) {
        Log::Error(fmt::format("{}: the menu scene has errors", session_.Project().FilePath("project.json")));
        return 2;
    }
    timeline_.Poll();
    return std::nullopt;
}

bool PlayRun::Over() const {
    if (!player_) return true; // Start failed: nothing plays
    if (!player_->Error().empty() || session_.QuitRequested() || timedOut_) return true;
    const MissionRecord* mission = timeline_.Current();
    // A player that is done does not end the run while a mission is still being played: frames go
    // on until the timeline has its outcome.
    return player_->Done() && (!mission || mission->outcome != Outcome::Playing);
}

bool PlayRun::Frame() {
    if (Over()) return false;
    player_->Act();
    if (pilot_ && pilot_->CampaignComplete() && !campaignSaid_) {
        campaignSaid_ = true;
        timeline_.Note("campaign complete: every story level won");
        // Stops before another frame is stepped, and without marking a timeout.
        return false;
    }
    session_.Step();
    timeline_.Poll();
    const engine::Clock& clock = session_.GetEngine().GetClock();
    // Frames count too, so a game left paused still ends.
    if (clock.time >= options_.maxSeconds - 1e-9 || clock.realTime >= 2 * options_.maxSeconds + 60)
        timedOut_ = !Over();
    return !Over();
}

PlayResult PlayRun::Run() {
    auto begin = std::chrono::steady_clock::now();
    while (Frame()) {
    }
    if (!engine::Settings::Current().SaveNow()) timeline_.WatchSaving();
    realSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return Result();
}

PlayResult PlayRun::Result() const {
    PlayResult r;
    if (session_.IsOpen()) {
        const engine::Clock& clock = session_.GetEngine().GetClock();
        r.frames = clock.frameCount;
        r.gameSeconds = clock.time;
    }
    r.realSeconds = realSeconds_;
    r.coinsBefore = coinsAtStart_;
    r.coinsAfter = engine::Settings::Current().StoredInt(keys::Coins, 0);
    r.unsaved = engine::Settings::Current().UnsavedChanges();
    for (const MissionRecord& m : timeline_.Missions())
        r.kills += m.kills;
    const MissionRecord* last = timeline_.Current();
    // Without a mission: the level it was told, else the one the store would play.
    r.level = last                       ? last->level
              : options_.pilot.level > 0 ? options_.pilot.level
                                         : engine::Settings::GetInt(keys::LevelSelected, 0) + 1;
    // The order decides: a player error outranks everything, and a timeout outranks a completed
    // last mission. If three missions were asked for and time ran out after two wins, the result
    // is "timeout" with status 1.
    if (!player_ || !player_->Error().empty()) {
        r.status = 2;
        r.outcome = last ? "failed" : "none";
    } else if (!last) {
        r.status = 1;
        r.outcome = "none";
    } else if (timedOut_) {
        r.status = 1;
        r.outcome = "timeout";
    } else if (last && last->outcome == Outcome::Completed) {
        r.status = 0;
        r.outcome = "completed";
    } else {
        r.status = 1;
        r.outcome = "failed";
    }
    // Without a mission there is no level to name: "none" and the rest.
    const std::string mission = last ? fmt::format(" level {} kills {}", r.level, r.kills) : "";
    r.summary = fmt::format("summary: {}{} coins {}->{} frames {} game_s {:.2f} real_s {:.3f}", r.outcome,
                            mission, r.coinsBefore, r.coinsAfter, r.frames, r.gameSeconds, r.realSeconds);
    if (r.unsaved > 0) {
        r.summary += fmt::format(" unsaved {}", r.unsaved);
        // Status 3 replaces 0 and 1, but a 2 stays.
        if (r.status != 2) r.status = 3;
    }
    return r;
}

std::vector<std::string> PlayRun::CampaignLines() const {
    std::vector<std::string> lines;
    int completed = 0;
    int kills = 0;
    int index = 0;
    for (const MissionRecord& m : timeline_.Missions()) {
        completed += m.outcome == Outcome::Completed;
        kills += m.kills;
        lines.push_back(fmt::format("mission {}: {} level {} kills {} coins {}->{} game_s {:.2f}", ++index,
                                    OutcomeName(m.outcome), m.level, m.kills, m.coinsBefore, m.coinsAfter,
                                    m.endTime - m.startTime));
    }
    const double gameSeconds = session_.GetEngine().GetClock().time;
    const engine::SettingsStore& store = engine::Settings::Current();
    // After the loop index is the number of missions recorded, so the "of" figure counts missions
    // started, not those planned.
    lines.push_back(fmt::format("campaign: {} of {} missions completed, kills {}, coins {}->{}, game_s {:.2f} "
                                "real_s {:.3f} ({:.0f}x real time)",
                                completed, index, kills, coinsAtStart_, store.StoredInt(keys::Coins, 0),
                                gameSeconds, realSeconds_, realSeconds_ > 0 ? gameSeconds / realSeconds_ : 0.0));
    if (store.UnsavedChanges() > 0) lines.back() += fmt::format(" unsaved {}", store.UnsavedChanges());
    return lines;
}

} // namespace runner

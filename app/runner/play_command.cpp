// `fps play`: the game's main job, headless. The menu scene starts on the player's stored settings and
// the autopilot (or a script) plays: see app/runner/play.h for the summary line and the exit statuses.
#include <cstdio>
#include <memory>
#include <string_view>
#include <fmt/format.h>

#include "app/runner/commands.h"
#include "app/runner/content_folder.h"
#include "app/runner/number_options.h"
#include "app/runner/play.h"
#include "platform/engine/log/log.h"

namespace runner {

namespace {

constexpr int kMaxMissions = 1000;
// From a frame to about eleven days of game time: enough for the most missions in a row.
constexpr double kMinRunSeconds = 0.01;
// The default 900 seconds for each of 1000 missions makes 900000, which fits. A campaign
// multiplies its limit after this check and may go beyond it.
constexpr double kMaxRunSeconds = 1e6;

// What the command line gives the play command, with the values used when an option is left out.
// Level 0 means that no level was told, which the option itself cannot express because it accepts
// 1 to 11.
struct PlayArgs {
    int level = 0;
    int missions = 1;
    std::uint64_t seed = kDefaultSeed;
    bool fresh = false;
    double maxSeconds = 900;
    std::string script;
    std::string content;
    bool quiet = false;
    bool holdStill = false;
    bool noSignIn = false;
    bool unlock = false;
    bool hash = false;
    bool campaign = false;
    std::string player = "sharp";
};

/// The story levels and the survival mode.
constexpr int kCampaignMissions = 11;

// The engine log while the game runs: every line to stderr behind the game time, so the game's own lines
// ("Currently killed  4") read against the timeline without landing in it on stdout.
class GameTimeLog final : public engine::LogSink {
public:
    // Keeps a reference to the engine for its clock, so the sink has to be out of the log before
    // the session closes.
    GameTimeLog(const engine::Engine& engine, engine::LogLevel least) : engine_(engine), least_(least) {}
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level < least_) return;
        fmt::print(stderr, "{:8.2f}s  {}: {}\n", engine_.GetClock().time, engine::LogLevelName(level), message);
    }

private:
    const engine::Engine& engine_;
    engine::LogLevel least_;
};

// Puts the console back however the run ends.
struct LogDuringRun {
    std::shared_ptr<engine::LogSink> sink;
    // Swaps the console sink for the given one, so a line is not printed twice on stderr.
    explicit LogDuringRun(std::shared_ptr<engine::LogSink> s) : sink(std::move(s)) {
        engine::Log::RemoveSink(engine::Log::Console());
        engine::Log::AddSink(sink);
    }
    ~LogDuringRun() {
        engine::Log::RemoveSink(sink);
        engine::Log::AddSink(engine::Log::Console());
    }
};

} // namespace

Command AddPlayCommand(CLI::App& root, CommonOptions& common) {
    // The options are parsed after this function has returned; the run function's copy of the
    // pointer keeps the arguments alive until then.
    auto args = std::make_shared<PlayArgs>();
    Command command;
    CLI::App* play = root.add_subcommand("play", "play the game headless: the autopilot plays missions");
    command.app = play;
    // A transform rather than a check, because the text itself is rewritten: "010" reaches CLI11
    // as 10.
    play->add_option("--level", args->level, "the level to play, one-based as on the buttons (11: survival)")
        ->transform(IntegerIn(1, 11));
    play->add_option("--missions", args->missions, "missions to play in a row")
        ->transform(IntegerIn(1, kMaxMissions));
    play->add_option("--seed", args->seed, "the random seed (default 1)")->transform(SeedNumber());
    play->add_flag("--fresh", args->fresh, "play on a new temporary data folder");
    play->add_option("--content", args->content, "the content folder (default: the repository's)");
    play->add_option("--max-seconds", args->maxSeconds, "game seconds before the run stops (status 1)")
        ->check(NumberIn(kMinRunSeconds, kMaxRunSeconds))
        ->capture_default_str();
    play->add_option("--script", args->script,
                     "a scripted list of clicks and inputs instead of the autopilot");
    play->add_flag("--quiet", args->quiet, "print only the summary line");
    play->add_flag("--unlock", args->unlock,
                   "open the levels before --level, as if won (always so on a --fresh folder)");
    play->add_flag("--hold-still", args->holdStill, "the autopilot does not fight");
    play->add_option("--player", args->player,
                     "how the autopilot plays: sharp (reacts and aims like a machine) or decent (a practised "
                     "person: reaction time, limited turning, aim that settles, bursts, looks round)")
        ->check(CLI::IsMember({"sharp", "decent"}))
        ->capture_default_str();
    play->add_flag("--no-sign-in", args->noSignIn,
                   "the games service refuses to sign in, so no achievement is reported");
    play->add_flag("--hash", args->hash, "each mission's end prints its replay hash");
    play->add_flag("--campaign", args->campaign,
                   "from a fresh store: the ten story levels and the survival mode in order, a line each")
        ->excludes("--level")
        ->excludes("--missions")
        ->excludes("--script");

    // Holds common by reference, because --data-dir is filled in only by the parse; the caller's
    // object has to live until the command has run.
    command.run = [args, &common] {
        PlayOptions options;
        options.session.dataDir = common.dataDir;
        options.session.contentDir = args->content.empty() ? FindContentFolder() : std::filesystem::path(args->content);
        options.session.fresh = args->fresh;
        options.session.seed = args->seed;
        options.session.signIn = !args->noSignIn;
        options.pilot.level = args->level;
        options.pilot.missions = args->missions;
        options.pilot.holdStill = args->holdStill;
        // The result can be ignored: IsMember has already refused any name but the two styles.
        StyleNamed(args->player, options.pilot.style);
        // This has an effect only with --level, as Start unlocks nothing for level 0.
        options.unlockToLevel = args->unlock || args->fresh;
        options.scriptFile = args->script;
        options.maxSeconds = args->maxSeconds;
        options.hash = args->hash;
        if (args->campaign) {
            // A campaign takes a fresh store only when no data folder is named; with --data-dir it
            // plays on that folder, whatever --fresh says.
            options.session.fresh = common.dataDir.empty();
            options.pilot.missions = kCampaignMissions;
            options.pilot.campaign = true;
            // The time budget is per mission.
            options.maxSeconds = args->maxSeconds * kCampaignMissions;
        }
        if (args->quiet) engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

        Timeline::Sink sink;
        if (!args->quiet) sink = [](const std::string& line) { fmt::print("{}\n", line); };
        PlayRun run(options, sink);
        // Returns before the log is swapped, so the reasons for a failed start still go to the
        // console.
        if (std::optional<int> status = run.Start()) return *status;
        // Declared after run, so it is destroyed first: the sink that refers to the engine is
        // removed while the engine still exists.
        LogDuringRun log(std::make_shared<GameTimeLog>(
            run.Session().GetEngine(), args->quiet ? engine::LogLevel::Warning : engine::LogLevel::Info));
        PlayResult result = run.Run();
        std::fflush(stdout); // the timeline first, then why the run stopped
        if (!run.GetPlayer().Error().empty()) engine::Log::Error(run.GetPlayer().Error());
        if (args->campaign) {
            for (const std::string& line : run.CampaignLines())
                fmt::print("{}\n", line);
            int completed = 0;
            for (const MissionRecord& m : run.GetTimeline().Missions())
                completed += m.outcome == Outcome::Completed;
            // The run's status looks at the last mission only. If survival was won but one story
            // level was not, 10 of 11 are completed and the 0 becomes 1; a 2 or 3 is kept.
            if (result.status == 0 && completed < kCampaignMissions) result.status = 1;
            return result.status;
        }
        fmt::print("{}\n", result.summary);
        return result.status;
    };
    return command;
}

} // namespace runner

// `fps play`: the game's main job, headless. The menu scene starts on the player's stored settings and
// the autopilot (or a script) plays: see app/runner/play.h for the summary line and the exit statuses.
#include <cstdio>
#include <fmt/format.h>

#include "app/runner/commands.h"
#include "app/runner/play.h"
#include "platform/engine/log/log.h"

namespace runner {

namespace {

struct PlayArgs {
    int level = 0;
    int missions = 1;
    std::uint64_t seed = 1;
    bool fresh = false;
    double maxSeconds = 900;
    std::string script;
    bool quiet = false;
    bool holdStill = false;
    bool noSignIn = false;
};

} // namespace

Command AddPlayCommand(CLI::App& root, CommonOptions& common) {
    auto args = std::make_shared<PlayArgs>();
    Command command;
    CLI::App* play = root.add_subcommand("play", "play the game headless: the autopilot plays missions");
    command.app = play;
    play->add_option("--level", args->level, "the level to play, one-based as on the buttons (11: survival)")
        ->check(CLI::Range(1, 11));
    play->add_option("--missions", args->missions, "missions to play in a row")->check(CLI::Range(1, 1000));
    play->add_option("--seed", args->seed, "the random seed");
    play->add_flag("--fresh", args->fresh, "play on a new temporary data folder");
    play->add_option("--max-seconds", args->maxSeconds, "game seconds before the run stops (status 1)")
        ->check(CLI::PositiveNumber);
    play->add_option("--script", args->script,
                     "a scripted list of clicks and inputs instead of the autopilot")
        ->check(CLI::ExistingFile);
    play->add_flag("--quiet", args->quiet, "print only the summary line");
    play->add_flag("--hold-still", args->holdStill, "the autopilot does not fight");
    play->add_flag("--no-sign-in", args->noSignIn,
                   "the games service refuses to sign in, so no achievement is reported");

    command.run = [args, &common] {
        PlayOptions options;
        options.session.dataDir = common.dataDir;
        options.session.fresh = args->fresh;
        options.session.seed = args->seed;
        options.session.signIn = !args->noSignIn;
        options.pilot.level = args->level;
        options.pilot.missions = args->missions;
        options.pilot.holdStill = args->holdStill;
        options.scriptFile = args->script;
        options.maxSeconds = args->maxSeconds;
        if (args->quiet) engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

        Timeline::Sink sink;
        if (!args->quiet) sink = [](const std::string& line) { fmt::print("{}\n", line); };
        PlayRun run(options, sink);
        if (std::optional<int> status = run.Start()) return *status;
        PlayResult result = run.Run();
        std::fflush(stdout); // the timeline first, then why the run stopped
        if (!run.GetPlayer().Error().empty()) engine::Log::Error(run.GetPlayer().Error());
        fmt::print("{}\n", result.summary);
        return result.status;
    };
    return command;
}

} // namespace runner

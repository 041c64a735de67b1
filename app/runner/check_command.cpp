#include <fmt/format.h>

#include "app/runner/autopilot.h"
#include "app/runner/commands.h"
#include "app/runner/content_folder.h"
#include "game/game_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/content_check.h"

namespace runner {

// fps check [CONTENT_DIR]: every content file checked as the game would load it, and what play needs of
// it (the scene list, the objects the flow and the runner look up, the data files); exit 2 on any error.
Command AddCheckCommand(CLI::App& root, CommonOptions&) {
    Command command;
    command.app =
        root.add_subcommand("check", "check every content file (project, scenes, templates, assets, data files) and what play needs");
    auto dir = std::make_shared<std::string>(FindContentFolder().string());
    command.app->add_option("content_dir", *dir, "the content folder (default: the repository's)");
    command.run = [dir] {
        RegisterGameTypes();
        engine::ContentCheck check = engine::CheckContent(*dir, RunnerContentRules());
        check.diagnostics.Log();
        std::string summary = check.Summary(*dir);
        if (!check.Clean()) {
            engine::Log::Error(summary);
            return 2;
        }
        engine::Log::Info(summary);
        return 0;
    };
    return command;
}

} // namespace runner

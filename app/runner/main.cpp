#include <CLI/CLI.hpp>
#include <vector>

#include "app/runner/commands.h"

int main(int argc, char** argv) {
    CLI::App root{"fps: the headless game runner"};
    root.require_subcommand(1);
    runner::CommonOptions common;

    std::vector<runner::Command> commands{
        runner::AddPlayCommand(root, common),
        runner::AddPrefsCommand(root, common),
        runner::AddCheckCommand(root, common),
        runner::AddDescribeCommand(root, common),
        runner::AddAuthorCommand(root, common),
    };
    for (auto& command : commands)
        command.app->add_option("--data-dir", common.dataDir, "folder for the game's files");

    try {
        root.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return root.exit(e) == 0 ? 0 : 2;
    }
    for (auto& command : commands)
        if (command.app->parsed()) return command.run();
    return 2;
}

/*
 * Builds the command line from the subcommands, parses it and runs the one that was chosen, whose
 * return value becomes the exit status. Bad arguments end with 2.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "app/runner/commands.h"
#include "platform/engine/scene/diagnostics.h"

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
    // All subcommands write the same string, which the play command reads only when it runs, so
    // common has to outlive the commands.
    for (auto& command : commands)
        command.app->add_option("--data-dir", common.dataDir, "folder for the game's files");

    // CLI11 would answer a mistyped command with "a subcommand is required"; say what was wrong.
    std::string names;
    bool known = false;
    for (auto& command : commands) {
        names += (names.empty() ? "" : ", ") + command.app->get_name();
        known = known || (argc > 1 && command.app->check_name(argv[1]));
    }
    // A first word starting with a dash, such as --help, is left to CLI11.
    if (argc > 1 && argv[1][0] != '-' && !known) {
        fmt::print(stderr, "fps: unknown command \"{}\" (commands: {}; fps --help for more)\n",
                   engine::EchoName(argv[1]), names);
        return 2;
    }
    try {
        root.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a parse error with code 0; its other codes all become 2.
        return root.exit(e) == 0 ? 0 : 2;
    }
    for (auto& command : commands)
        if (command.app->parsed()) return command.run();
    return 2;
}

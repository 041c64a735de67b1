#pragma once
// Each subcommand of the runner adds itself to the command line here; main() runs the chosen one.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace runner {

/// Options every command takes.
struct CommonOptions {
    std::string dataDir; ///< --data-dir; empty means the default data folder
};

/// Registers a subcommand; the returned function runs it and gives the exit status.
using CommandRun = std::function<int()>;
struct Command {
    CLI::App* app = nullptr;
    CommandRun run;
};

Command AddPlayCommand(CLI::App& root, CommonOptions& common);
Command AddPrefsCommand(CLI::App& root, CommonOptions& common);
Command AddCheckCommand(CLI::App& root, CommonOptions& common);
Command AddDescribeCommand(CLI::App& root, CommonOptions& common);
Command AddAuthorCommand(CLI::App& root, CommonOptions& common);

} // namespace runner

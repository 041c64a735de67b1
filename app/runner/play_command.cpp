#include "app/runner/commands.h"
#include "platform/engine/log/log.h"

namespace runner {

Command AddPlayCommand(CLI::App& root, CommonOptions&) {
    Command command;
    command.app = root.add_subcommand("play", "play the game headless");
    command.run = [] {
        engine::Log::Info("fps: nothing to play yet");
        return 0;
    };
    return command;
}

} // namespace runner

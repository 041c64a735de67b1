#include "app/runner/game_session.h"

#include <stdexcept>

#include "app/runner/autopilot.h"

namespace runner {

std::optional<StartError> GameSession::Open(const SessionOptions& options) {
    host_.reset(); // one engine at a time
    // The runner plays the game: its content must hold what the flow and the autopilot look up.
    host::HostOptions hostOptions = options;
    hostOptions.contentRules = RunnerContentRules();
    std::string error;
    host_ = host::GameHost::Open(hostOptions, input_, error);
    if (!host_) return StartError{error};
    return std::nullopt;
}

host::GameHost& GameSession::Host() {
    if (!host_) throw std::logic_error("the game session is not open");
    return *host_;
}

} // namespace runner

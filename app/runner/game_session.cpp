#include "app/runner/game_session.h"

#include <stdexcept>

namespace runner {

std::optional<StartError> GameSession::Open(const SessionOptions& options) {
    host_.reset(); // one engine at a time
    std::string error;
    host_ = host::GameHost::Open(options, input_, error);
    if (!host_) return StartError{error};
    return std::nullopt;
}

host::GameHost& GameSession::Host() {
    if (!host_) throw std::logic_error("the game session is not open");
    return *host_;
}

} // namespace runner

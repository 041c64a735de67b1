/*
 * Keeps the frontend's hooks and the platform settings in one ApplicationState, fetched through
 * CurrentState on each call. Quit, OpenURL and Share hand the request to the matching hook when it
 * is set and otherwise write an info line to the log. The other functions read or replace fields
 * of that state.
 */
#include "platform/engine/platform_services/application.h"

#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace engine {

namespace {
constexpr const char* kDefaultIdentifier = "com.example.fps";

struct ApplicationState {
    ApplicationHooks hooks;
    std::string identifier = kDefaultIdentifier;
    NetworkReachability reachability = NetworkReachability::NotReachable;
    bool quitRequested = false;
};
ApplicationState& State() { return CurrentState<ApplicationState>(); }
} // namespace

void Application::Quit() {
    // Set before the hook runs, so a hook that asks QuitRequested() already reads true.
    State().quitRequested = true;
    if (State().hooks.quit) State().hooks.quit();
    else Log::Info("Application.Quit");
}

bool Application::QuitRequested() { return State().quitRequested; }

void Application::OpenURL(std::string_view url) {
    std::string text(url);
    if (State().hooks.openUrl) State().hooks.openUrl(text);
    else Log::Info(fmt::format("Application.OpenURL {}", text));
}

void Application::Share(const ShareRequest& request) {
    if (State().hooks.share) State().hooks.share(request);
    else
        Log::Info(fmt::format("Application.Share type={} subject=\"{}\" title=\"{}\" text=\"{}\"", request.type,
                              request.subject, request.title, request.text));
}

// The reference points into the state, so a later SetIdentifier or Reset changes what its holder
// reads.
const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
NetworkReachability Application::InternetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) {
    State().reachability = reachability;
}
void Application::SetHooks(ApplicationHooks hooks) { State().hooks = std::move(hooks); }
void Application::Reset() { State() = ApplicationState{}; }

} // namespace engine

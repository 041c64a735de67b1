#pragma once
// What the game asks of the operating system: quit, open a URL, share a text, the package identifier and
// whether the internet is reachable. Each request goes through a hook the frontend provides; the headless
// runner's default hooks write one info line per request to the engine log ("Application.OpenURL <url>").

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// The system share sheet's request: a MIME type and the subject, title and text extras.
struct ShareRequest {
    std::string type = "text/plain";
    std::string subject;
    std::string title;
    std::string text;
};

/// The frontend's handlers; an empty one falls back to the logging default.
struct ApplicationHooks {
    std::function<void()> quit;
    std::function<void(const std::string& url)> openUrl;
    std::function<void(const ShareRequest& request)> share;
};

/// The game's requests to the operating system, through the frontend's hooks.
class Application {
public:
    /// Asks the frontend to end the game; QuitRequested() is true from then on.
    static void Quit();
    static bool QuitRequested();
    static void OpenURL(std::string_view url);
    static void Share(const ShareRequest& request);

    /// The package identifier ("com.example.fps" until the frontend sets it).
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
    /// A setting, not a probe: NotReachable unless the frontend says otherwise.
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    static void SetHooks(ApplicationHooks hooks);
    /// Default hooks, identifier, reachability and no quit request (tests).
    static void Reset();
};

} // namespace engine

/*
 * Picks the folder for the game's files and creates it. DataFolder takes the first usable source
 * in a fixed order and ignores the rest; with $XDG_DATA_HOME set to /data it yields /data/fps.
 */
#include "platform/engine/settings/data_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/engine/log/log.h"

namespace engine {

namespace {

// An unset variable and an empty one both give an empty view, so callers need only test empty().
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::filesystem::path HomeFolder() {
    if (auto home = Env("HOME"); !home.empty()) return home;
    // Covers a process started without HOME by asking the user database.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) return user->pw_dir;
    return std::filesystem::current_path();
}

} // namespace

std::filesystem::path DataFolder(std::string_view overrideDir) {
    std::filesystem::path folder;
    if (!overrideDir.empty()) {
        folder = overrideDir;
    } else if (auto fromEnv = Env("FPS_DATA_DIR"); !fromEnv.empty()) {
        folder = fromEnv;
    } else if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && std::filesystem::path(xdg).is_absolute()) {
        // The XDG rules say a relative $XDG_DATA_HOME is to be ignored.
        folder = std::filesystem::path(xdg) / "fps";
    } else {
        folder = HomeFolder() / ".local" / "share" / "fps";
    }
    std::error_code ec;
    // An existing folder is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("data folder " + folder.string() + " cannot be created: " + ec.message());
    return folder;
}

} // namespace engine

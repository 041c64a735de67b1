#pragma once
// Where the game keeps its files between runs: the settings store, the analytics log and the local
// achievements all live in one folder.

#include <filesystem>
#include <string_view>

namespace engine {

/// The settings store's file name inside the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.db";

/// overrideDir when not empty, else $FPS_DATA_DIR, else $XDG_DATA_HOME/fps, else $HOME/.local/share/fps;
/// created when missing (a failure is logged; opening a file in it then reports the error).
std::filesystem::path DataFolder(std::string_view overrideDir = {});

} // namespace engine

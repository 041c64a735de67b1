#pragma once
// The games-service ids the game reports achievements under. They are configuration: the game loads them
// from content/config/achievements.json (one JSON object, constant name -> id, read as the reflected
// record AchievementIds through the checked data reader) at start-up; the built-in ids below are that
// file's values, so the game reports correctly without it.
//
// Reporting sites name an id as `GameIds::Achievements::achievement_master_all_vehicles`: a read-only
// reference to the current table, so a later Load is seen everywhere. Read them from game code only, not
// from static initialisers (the references are bound during start-up).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/reflection.h"
#include "platform/engine/scene/diagnostics.h"

namespace GameIds {

/// The sixteen achievement ids; the defaults are the built-in ids.
struct AchievementIds {
    std::string achievement_master_all_vehicles = "CgkIo8jB7u4VEAIQAQ";
    std::string achievement_all_weapons_unlock = "CgkIo8jB7u4VEAIQAg";
    std::string achievement_five_weapons_unlock = "CgkIo8jB7u4VEAIQAw";
    std::string achievement_ten_weapons_finishes = "CgkIo8jB7u4VEAIQBA";
    std::string achievement_kill_fifty_enemies = "CgkIo8jB7u4VEAIQBQ";
    std::string achievement_fifteen_weapons_finishes = "CgkIo8jB7u4VEAIQBg";
    std::string achievement_kill_fifteen_enemies = "CgkIo8jB7u4VEAIQBw";
    std::string achievement_kill_five_enemies = "CgkIo8jB7u4VEAIQCA";
    std::string achievement_complete_five_levels = "CgkIo8jB7u4VEAIQCQ";
    std::string achievement_kill_twenty_enemies = "CgkIo8jB7u4VEAIQCg";
    std::string achievement_five_weapons_finishes = "CgkIo8jB7u4VEAIQCw";
    std::string achievement_all_weapon_finishes = "CgkIo8jB7u4VEAIQDA";
    std::string achievement_three_weapons_unlock = "CgkIo8jB7u4VEAIQDQ";
    std::string achievement_kill_first_100_enemies = "CgkIo8jB7u4VEAIQDg";
    std::string achievement_first_level_complete = "CgkIo8jB7u4VEAIQDw";
    std::string achievement_kill_first_ten_enemies = "CgkIo8jB7u4VEAIQEA";
    static void Reflect(engine::TypeBuilder<AchievementIds>& t);
};

/// Where the game's achievement ids live, relative to the repository (and install) root.
inline constexpr std::string_view kAchievementsFile = "content/config/achievements.json";

/// Where the ids live inside a content folder.
inline constexpr std::string_view kAchievementsInContent = "config/achievements.json";

/// Reads the ids into a copy of the current ones: every mistake goes into diag (file, JSON pointer,
/// expected and found). A file that cannot be read or holds a wrong key or type changes nothing; a name
/// left out or given an empty id keeps its current id, the others are applied. True when all sixteen were
/// read.
bool Read(const std::filesystem::path& path, AchievementIds& ids, engine::Diagnostics& diag);
/// Read into the current table.
bool Load(const std::filesystem::path& path, engine::Diagnostics& diag);
/// The same, with each problem as one line for the log (empty when all sixteen were read).
std::vector<std::string> Load(const std::filesystem::path& path);

/// Back to the built-in ids (tests).
void ResetToDefaults();

/// The sixteen constant names, in the order of AchievementIds.
const std::vector<std::string_view>& AchievementNames();

/// The current id of a constant by name, or nullptr for an unknown name.
const std::string* FindAchievement(std::string_view name);

namespace detail {
/// The table the constants refer to.
AchievementIds& Current();
} // namespace detail

namespace Achievements {
inline const std::string& achievement_master_all_vehicles = detail::Current().achievement_master_all_vehicles;
inline const std::string& achievement_all_weapons_unlock = detail::Current().achievement_all_weapons_unlock;
inline const std::string& achievement_five_weapons_unlock = detail::Current().achievement_five_weapons_unlock;
inline const std::string& achievement_ten_weapons_finishes =
    detail::Current().achievement_ten_weapons_finishes;
inline const std::string& achievement_kill_fifty_enemies = detail::Current().achievement_kill_fifty_enemies;
inline const std::string& achievement_fifteen_weapons_finishes =
    detail::Current().achievement_fifteen_weapons_finishes;
inline const std::string& achievement_kill_fifteen_enemies =
    detail::Current().achievement_kill_fifteen_enemies;
inline const std::string& achievement_kill_five_enemies = detail::Current().achievement_kill_five_enemies;
inline const std::string& achievement_complete_five_levels =
    detail::Current().achievement_complete_five_levels;
inline const std::string& achievement_kill_twenty_enemies = detail::Current().achievement_kill_twenty_enemies;
inline const std::string& achievement_five_weapons_finishes =
    detail::Current().achievement_five_weapons_finishes;
inline const std::string& achievement_all_weapon_finishes = detail::Current().achievement_all_weapon_finishes;
inline const std::string& achievement_three_weapons_unlock =
    detail::Current().achievement_three_weapons_unlock;
inline const std::string& achievement_kill_first_100_enemies =
    detail::Current().achievement_kill_first_100_enemies;
inline const std::string& achievement_first_level_complete =
    detail::Current().achievement_first_level_complete;
inline const std::string& achievement_kill_first_ten_enemies =
    detail::Current().achievement_kill_first_ten_enemies;
} // namespace Achievements

} // namespace GameIds

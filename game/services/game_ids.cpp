/*
 * Keeps one process-wide set of achievement ids and lets it be read and replaced by constant name.
 * A fixed table pairs each name with a pointer to its member, so the same lookup serves both the
 * live set and a candidate copy. Load parses a file, checks every entry against that table, fills
 * the copy and then assigns it over the live set. That set is overwritten in place and never
 * moves, which keeps references and pointers to its strings valid.
 */
#include "game/services/game_ids.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace GameIds {

namespace {

using Member = std::string AchievementIds::*;

// A new id needs a member in AchievementIds and a row here; without the row, Load reports its name
// as unknown and FindAchievement returns nullptr.
const std::vector<std::pair<std::string_view, Member>>& Table() {
    static const std::vector<std::pair<std::string_view, Member>> table = {
        {"achievement_master_all_vehicles", &AchievementIds::achievement_master_all_vehicles},
        {"achievement_all_weapons_unlock", &AchievementIds::achievement_all_weapons_unlock},
        {"achievement_five_weapons_unlock", &AchievementIds::achievement_five_weapons_unlock},
        {"achievement_ten_weapons_finishes", &AchievementIds::achievement_ten_weapons_finishes},
        {"achievement_kill_fifty_enemies", &AchievementIds::achievement_kill_fifty_enemies},
        {"achievement_fifteen_weapons_finishes", &AchievementIds::achievement_fifteen_weapons_finishes},
        {"achievement_kill_fifteen_enemies", &AchievementIds::achievement_kill_fifteen_enemies},
        {"achievement_kill_five_enemies", &AchievementIds::achievement_kill_five_enemies},
        {"achievement_complete_five_levels", &AchievementIds::achievement_complete_five_levels},
        {"achievement_kill_twenty_enemies", &AchievementIds::achievement_kill_twenty_enemies},
        {"achievement_five_weapons_finishes", &AchievementIds::achievement_five_weapons_finishes},
        {"achievement_all_weapon_finishes", &AchievementIds::achievement_all_weapon_finishes},
        {"achievement_three_weapons_unlock", &AchievementIds::achievement_three_weapons_unlock},
        {"achievement_kill_first_100_enemies", &AchievementIds::achievement_kill_first_100_enemies},
        {"achievement_first_level_complete", &AchievementIds::achievement_first_level_complete},
        {"achievement_kill_first_ten_enemies", &AchievementIds::achievement_kill_first_ten_enemies},
    };
    return table;
}

Member Find(std::string_view name) {
    const auto& table = Table();
    auto it =
        std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == name; });
    return it == table.end() ? nullptr : it->second;
}

} // namespace

// Built on first call, so the references in the header can bind to it during start-up whichever
// source file is initialised first.
AchievementIds& detail::Current() {
    static AchievementIds ids;
    return ids;
}

const std::vector<std::string_view>& AchievementNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const auto& entry : Table())
            out.push_back(entry.first);
        return out;
    }();
    return names;
}

// The pointer leads to the live string, so it shows the new id after a later Load or reset.
const std::string* FindAchievement(std::string_view name) {
    Member member = Find(name);
    return member ? &(detail::Current().*member) : nullptr;
}

void ResetToDefaults() {
    detail::Current() = AchievementIds{};
}

std::vector<std::string> Load(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return {fmt::format("achievement ids: cannot read {}", path.string())};
    // With exceptions off, bad text yields a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return {fmt::format("achievement ids: {} is not valid JSON", path.string())};
    if (!doc.is_object())
        return {fmt::format("achievement ids: {} must hold one object of name -> id", path.string())};

    std::vector<std::string> errors;
    // Validated into a copy first, so the table is only ever written whole.
    AchievementIds loaded = detail::Current();
    // Bad entries are skipped, not fatal: the valid ones around them still take effect.
    for (const auto& [name, value] : doc.items()) {
        Member member = Find(name);
        if (!member) {
            errors.push_back(fmt::format("achievement ids: unknown name \"{}\"", name));
            continue;
        }
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            errors.push_back(fmt::format("achievement ids: \"{}\" must be a non-empty text; kept \"{}\"",
                                         name, loaded.*member));
            continue;
        }
        loaded.*member = value.get<std::string>();
    }
    // Looks for absent names only, so a present but invalid entry is not reported twice. A file
    // holding just achievement_kill_five_enemies with the number 5 gives one "non-empty text" line
    // and fifteen "missing" lines.
    for (const auto& [name, member] : Table())
        if (!doc.contains(std::string(name)))
            errors.push_back(
                fmt::format("achievement ids: \"{}\" missing; kept \"{}\"", name, loaded.*member));
    detail::Current() = std::move(loaded);
    return errors;
}

} // namespace GameIds

/*
 * Keeps one process-wide set of achievement ids and fills it from a JSON object. A single table
 * pairs each constant's name with a pointer to its member; reflection, lookup by name, the list of
 * names and the checks after a read all walk that table, so they agree on names and order. Loading
 * works on a copy and moves it into the current set at the end. The set itself stays at one
 * address, which the references in the header depend on.
 */
#include "game/services/game_ids.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/scene/data_file.h"

namespace GameIds {

namespace {

using Member = std::string AchievementIds::*;

// A member added to AchievementIds also needs a row here; without one it is not reflected, cannot
// be found by name and is not checked after a read.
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
    // A null member pointer stands for an unknown name, so the caller must test it before applying
    // it to an object.
    return it == table.end() ? nullptr : it->second;
}

} // namespace

// The static is built on the first call, so the header's references can bind during start-up
// whichever source file is initialised first.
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

// The pointer leads into the live table, so a later Load or reset changes the text behind it.
const std::string* FindAchievement(std::string_view name) {
    Member member = Find(name);
    return member ? &(detail::Current().*member) : nullptr;
}

void ResetToDefaults() {
    detail::Current() = AchievementIds{};
}

void AchievementIds::Reflect(engine::TypeBuilder<AchievementIds>& t) {
    for (const auto& [name, member] : Table())
        t.Field(std::string(name), member);
}

bool Read(const std::filesystem::path& path, AchievementIds& ids, engine::Diagnostics& diag) {
    engine::RegisterRecord<AchievementIds>("AchievementIds");
    engine::DataFile file(path.string(), diag);
    if (!file.Load(path, engine::kIdsFile)) return false;
    if (!file.IsObject("")) {
        file.Error("", fmt::format("expected one object of name -> id, found {}", file.Describe("")));
        return false;
    }
    AchievementIds loaded = ids;
    if (!file.Read("", loaded)) return false;
    // Repairs the loaded copy entry by entry. If the file gives fifteen good ids and one empty
    // string, the empty one falls back to its value in ids, the fifteen are still applied, and the
    // recorded error makes the result false.
    for (const auto& [name, member] : Table()) {
        const std::string at = fmt::format("/{}", engine::PointerToken(name));
        if (!file.Has(at)) {
            file.Error("", fmt::format("\"{}\" is missing; kept \"{}\"", name, ids.*member));
            loaded.*member = ids.*member;
        } else if ((loaded.*member).empty()) {
            file.Error(at, fmt::format("expected a non-empty id; kept \"{}\"", ids.*member));
            loaded.*member = ids.*member;
        }
    }
    ids = std::move(loaded);
    return !file.Failed();
}

bool Load(const std::filesystem::path& path, engine::Diagnostics& diag) {
    // Read into a copy first, so the table is only ever written whole.
    AchievementIds ids = detail::Current();
    bool ok = Read(path, ids, diag);
    // Runs even when Read returned false: after an unreadable file the copy still equals the
    // current ids, and after a partly good one it holds the entries that passed.
    detail::Current() = std::move(ids);
    return ok;
}

std::vector<std::string> Load(const std::filesystem::path& path) {
    engine::Diagnostics diag;
    Load(path, diag);
    std::vector<std::string> lines;
    for (const engine::Diagnostic& d : diag.All())
        lines.push_back(d.ToString());
    return lines;
}

} // namespace GameIds

// Achievement ids from configuration, and the one reporting form every site uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/services/achievements.h"
#include "game/services/game_ids.h"
#include "platform/engine/log/log.h"
#include "platform/services/services.h"
#include "tests/support/test_support.h"

namespace {

using Strings = std::vector<std::string>;
namespace A = GameIds::Achievements;

// Loaded ids overwrite the constants in GameIds::Achievements, which the whole test program
// shares. Resetting in the destructor, which runs even when an ASSERT ends a test early, lets the
// next test begin with the built-in ids.
class GameIdsTest : public ::testing::Test {
protected:
    ~GameIdsTest() override { GameIds::ResetToDefaults(); }

    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the caller can open the path. Each call truncates the same file, so a table of cases can
    // reuse the one name.
    std::string Write(const std::string& text) {
        std::string path = dir.File("achievements.json");
        std::ofstream(path) << text;
        return path;
    }
    /// Every name mapped to "id-<name>", without the names listed.
    static nlohmann::json AllBut(const std::set<std::string>& left) {
        // Starting from an explicit object keeps the result "{}" even if every name is left out; a
        // default json value would dump as "null".
        nlohmann::json doc = nlohmann::json::object();
        for (std::string_view name : GameIds::AchievementNames())
            if (!left.contains(std::string(name))) doc[std::string(name)] = "id-" + std::string(name);
        return doc;
    }

    testing_support::TempDir dir;
};

// Loading the real file must report nothing and must leave the ids equal to the compiled-in ones.
// A fresh AchievementIds gives the values to compare with, and FindAchievement reads what is
// current after the load.
TEST_F(GameIdsTest, TheShippedFileHoldsTheBuiltInIdsForAllSixteenNames) {
    const GameIds::AchievementIds builtIn;
    EXPECT_EQ(GameIds::AchievementNames().size(), 16u);
    // The one-argument Load returns its mistakes as strings, so an empty list means the file was
    // accepted in full.
    EXPECT_EQ(GameIds::Load(std::string(FPS_SOURCE_DIR "/") + std::string(GameIds::kAchievementsFile)),
              Strings{});

    std::set<std::string> distinct;
    for (std::string_view name : GameIds::AchievementNames()) {
        const std::string* id = GameIds::FindAchievement(name);
        // This must be an ASSERT, because the next lines dereference the pointer.
        ASSERT_NE(id, nullptr) << name;
        EXPECT_FALSE(id->empty());
        distinct.insert(*id);
    }
    // The set drops repeats, so two names sharing one id would give 15 here although each lookup
    // succeeded.
    EXPECT_EQ(distinct.size(), 16u) << "one id per achievement";
    EXPECT_EQ(A::achievement_master_all_vehicles, builtIn.achievement_master_all_vehicles);
    EXPECT_EQ(A::achievement_kill_first_ten_enemies, builtIn.achievement_kill_first_ten_enemies);
    EXPECT_EQ(GameIds::FindAchievement("achievement_unknown"), nullptr);
}

// Mistakes are reported as scene mistakes are (file, pointer, expected and found); a wrong key or type
// changes nothing, a missing or empty id keeps the current one.
TEST_F(GameIdsTest, LoadedIdsReachTheConstantsAndMistakesAreReportedWhereTheyAre) {
    const GameIds::AchievementIds builtIn;
    // Only the first and last constants are compared after each load. One usually belongs to the
    // broken entry and the other to an intact one, which tells a file refused as a whole from a
    // single id that was kept.
    struct Case {
        const char* why;
        std::string text;
        Strings errors; // "where: message"
        const char* masterId; // the first constant's id afterwards
        const char* tenId;    // the last constant's id afterwards
    };
    // These named strings must outlive the table below: its rows hold bare pointers from c_str(),
    // and the "kept" messages are built from them too.
    const std::string master = builtIn.achievement_master_all_vehicles;
    const std::string ten = builtIn.achievement_kill_first_ten_enemies;
    nlohmann::json wrongType = AllBut({});
    // The other fifteen entries stay valid, so the last constant still holding its built-in id
    // shows that the whole file was refused, not just this entry.
    wrongType["achievement_master_all_vehicles"] = 7;
    nlohmann::json empty = AllBut({});
    // Unlike a wrong type, an empty id costs only its own entry: the first constant still becomes
    // "id-achievement_master_all_vehicles".
    empty["achievement_kill_first_ten_enemies"] = "";
    nlohmann::json unknown = AllBut({});
    // The correct name is still present, so the extra key, one letter short, is the only mistake
    // and no "is missing" line joins it.
    unknown["achievement_kill_first_ten_enemie"] = "x";
    // In the broken JSON row the text is 36 characters long: the brace, the 31-letter name in its
    // two quotes, the colon and a space. The parser runs out just after them, hence column 37.
    // Messages about a missing id or a non-object carry no pointer, as they concern the document
    // as a whole.
    const Case cases[] = {
        {"all sixteen",
         AllBut({}).dump(),
         {},
         "id-achievement_master_all_vehicles",
         "id-achievement_kill_first_ten_enemies"},
        {"two missing",
         AllBut({"achievement_master_all_vehicles", "achievement_first_level_complete"}).dump(),
         {"\"achievement_master_all_vehicles\" is missing; kept \"" + master + "\"",
          "\"achievement_first_level_complete\" is missing; kept \"" + builtIn.achievement_first_level_complete +
              "\""},
         master.c_str(),
         "id-achievement_kill_first_ten_enemies"},
        {"a number changes nothing",
         wrongType.dump(),
         {"/achievement_master_all_vehicles: expected string, found 7"},
         master.c_str(),
         ten.c_str()},
        {"an empty id keeps its id",
         empty.dump(),
         {"/achievement_kill_first_ten_enemies: expected a non-empty id; kept \"" + ten + "\""},
         "id-achievement_master_all_vehicles",
         ten.c_str()},
        {"a misspelt name changes nothing",
         unknown.dump(),
         {"/achievement_kill_first_ten_enemie: record AchievementIds has no field "
          "\"achievement_kill_first_ten_enemie\" (did you mean \"achievement_kill_first_ten_enemies\"?)"},
         master.c_str(),
         ten.c_str()},
        {"not an object", "[1, 2]", {"expected one object of name -> id, found a list of 2"}, master.c_str(),
         ten.c_str()},
        {"broken JSON",
         "{\"achievement_master_all_vehicles\": ",
         {"line 1, column 37: syntax error while parsing value - unexpected end of input; expected '[', '{', "
          "or a literal"},
         master.c_str(),
         ten.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this, ids loaded by the previous row would still be current, and the "kept"
        // texts, which quote the built-in ids, would not match.
        GameIds::ResetToDefaults();
        engine::Diagnostics diag;
        GameIds::Load(Write(c.text), diag);
        Strings errors;
        for (const engine::Diagnostic& d : diag.All()) {
            EXPECT_EQ(d.file, dir.File("achievements.json"));
            // A message without a location stands alone, otherwise it becomes "where: message",
            // the form used in the table.
            errors.push_back(d.where.empty() ? d.message : d.where + ": " + d.message);
        }
        // Both lists are sorted, so the test fixes which mistakes are reported but not their
        // order. The expected list is copied first because the row is const.
        std::sort(errors.begin(), errors.end());
        Strings expected = c.errors;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(A::achievement_master_all_vehicles, c.masterId);
        EXPECT_EQ(A::achievement_kill_first_ten_enemies, c.tenId);
    }

    // The absent file is tried from the defaults, so the last check shows that a failed open
    // leaves the ids alone. The one-argument Load puts the file name before the message.
    GameIds::ResetToDefaults();
    EXPECT_EQ(GameIds::Load(dir.File("absent.json")), Strings{dir.File("absent.json") + ": no such file"});
    EXPECT_EQ(A::achievement_master_all_vehicles, master);
}

// --- Reporting -------------------------------------------------------------------------------------

TEST(ReportAchievement, ReportsProgress100OnlyWhileSignedIn) {
    struct Case {
        const char* why;
        bool localSignIn;
        bool signOutAgain;
        size_t reports;
    };
    const Case cases[] = {
        {"signed in", true, false, 2},
        {"sign-in failed (offline)", false, false, 0},
        {"signed out again", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::LogCapture capture;
        services::LocalServicesConfig config;
        config.games.localSignIn = c.localSignIn;
        // Each row gets its own set of services, so the two reports of the first row cannot show
        // up in the counts of the later ones.
        services::ScopedServices scoped(config);
        // The callback ignores the result because the row's localSignIn already decides it. No
        // frame is run before reporting, so the test relies on the local client settling the
        // sign-in within this call.
        services::Services::Games().SignIn([](bool) {});
        if (c.signOutAgain) services::Services::Games().SignOut();
        // Whatever sign-in and sign-out wrote is dropped here, so the final count covers the
        // reporting calls alone.
        capture.Clear();

        // The same event twice is sent twice: nothing remembers what was reported.
        ReportAchievement(A::achievement_kill_five_enemies);
        ReportAchievement(A::achievement_kill_five_enemies);

        // Parentheses select the constructor taking a count and a value: two equal reports for the
        // signed-in row, an empty list where the count is 0.
        std::vector<services::AchievementReport> expected(
            c.reports,
            {services::AchievementReportKind::Progress, A::achievement_kill_five_enemies, 100.0, 0});
        EXPECT_EQ(scoped.Games().Reports(), expected);
        EXPECT_EQ(capture.Records().size(), 0u) << "a skipped report is silent";
    }
}

} // namespace

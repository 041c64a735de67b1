// The analytics catalogue on the shipped content: each sender's events at their moment, in the order a
// player's run sends them, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "tests/app/runner/runner_world.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

using Lines = std::vector<std::string>;

/// "custom Game Puse0", "level_start 0", "custom Gun GunIndex=0 ...".
Lines Sent(RunnerWorld& w) {
    Lines out;
    for (const auto& e : w.run.Session().Services().Analytics().Events()) {
        std::string line(services::AnalyticsKindName(e.kind));
        if (e.kind != services::AnalyticsKind::Custom) {
            out.push_back(line + " " + std::to_string(e.level));
            continue;
        }
        line += " " + e.name;
        for (const auto& p : e.params) {
            line += " " + p.key + "=";
            if (const auto* i = std::get_if<std::int64_t>(&p.value))
                line += std::to_string(*i);
            else
                line += std::get<std::string>(p.value);
        }
        out.push_back(line);
    }
    return out;
}

TEST(AnalyticsCatalogue, EverySenderSendsItsEventsAtItsMoment) {
    const std::string gun0 = "custom Gun GunIndex=0 P9 Sidearm Texture =0 GunName=P9 Sidearm";
    struct Case {
        const char* what;
        const char* script; ///< empty: the autopilot
        int level;          ///< the autopilot's level
        const char* unlock; ///< a stored flag set before the run
        Lines expected;
    } cases[] = {
        {"listed menu buttons, a level button, the mission's wake and gun, a pause, a lost mission",
         R"({"steps": [{"click": "Canvas/MainPanel/Shop"}, {"click": "Canvas/GunPanel/Back"},
            {"click": "Canvas/MainPanel/CreditsButton"}, {"click": "Canvas/MainPanel/Credits/Close"},
            {"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1"},
            {"click": "Canvas/LevelPanel/1"}, {"click": "Canvas/LevelPanel/InfoPanel/Play"},
            {"until": "Canvas/HUD"}, {"click": "Canvas/HUD/Pause"}, {"frames": 5},
            {"click": "Canvas/PausePanel/Resume"}]})",
         0,
         nullptr,
         // The credits button is not listed; the menu's level start comes before the mission's own.
         {"custom Shop", "custom Play", "level_start 0", gun0, "level_start 0", "custom Game Puse0",
          "level_fail 0"}},
        {"a won mission", "", 1, nullptr, {"custom Play", "level_start 0", gun0, "level_start 0", "level_complete 0"}},
        {"the survival mode, sent by its mode button instead of a level button",
         "",
         11,
         "4Unlocked",
         {"custom Play", "custom Surrvival Start10", gun0, "level_start 10", "level_complete 10",
          "custom Surrvival complet10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        runner::PlayOptions options = Options({}, 600);
        if (*c.script) {
            std::ofstream(dir.File("script.json")) << c.script;
            options.scriptFile = dir.File("script.json");
        }
        options.pilot.level = c.level;
        RunnerWorld w(options);
        if (c.unlock) engine::Settings::SetString(c.unlock, "Unlocked");
        w.Finish();
        EXPECT_EQ(Sent(w), c.expected);
    }
}

} // namespace
} // namespace runner_test

// `fps check` as play sees the content: every file under content/ through the checked readers, and what
// the flow and the runner's players need of the scenes. A copy of the real content is broken per case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/autopilot.h"
#include "game/game_types.h"
#include "platform/engine/scene/content_check.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

/// The real content folder copied, to be broken file by file.
class ContentCopy {
public:
    ContentCopy() {
        RegisterGameTypes();
        std::filesystem::copy(FPS_CONTENT_DIR, Dir(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path Dir() const { return dir_.Path() / "content"; }
    std::string File(const std::string& relative) const { return (Dir() / relative).lexically_normal().string(); }
    /// Replaces the first `from` in the file; the case is wrong if it is not there.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        std::ifstream in(File(relative));
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        std::size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << relative << " has no " << from;
        s.replace(at, from.size(), to);
        std::ofstream(File(relative), std::ios::trunc) << s;
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(File(relative), std::ios::trunc) << text;
    }
    engine::ContentCheck Check() const { return engine::CheckContent(Dir(), runner::RunnerContentRules()); }

private:
    testing_support::TempDir dir_;
};

/// The diagnostic in the file whose pointer ends with `where` and whose message holds `message`.
const engine::Diagnostic* Find(const engine::ContentCheck& check, const std::string& file, const std::string& where,
                               const std::string& message) {
    for (const engine::Diagnostic& d : check.diagnostics.All())
        if (!d.warning && d.file == file && d.where.size() >= where.size() &&
            d.where.compare(d.where.size() - where.size(), where.size(), where) == 0 &&
            d.message.find(message) != std::string::npos)
            return &d;
    return nullptr;
}

TEST(ContentCheck, TheShippedContentHasWhatPlayNeeds) {
    ContentCopy content;
    engine::ContentCheck check = content.Check();
    EXPECT_TRUE(check.Clean()) << check.diagnostics.ToString();
    EXPECT_EQ(check.diagnostics.WarningCount(), 0) << check.diagnostics.ToString();
    EXPECT_EQ(check.dataFiles, 2);
}

// A broken touch binding, a broken achievements file and a broken scene: each named by file and pointer.
TEST(ContentCheck, ReportsEveryBrokenFileWithItsPointer) {
    ContentCopy content;
    content.Edit("input/touch_controls.json", R"("Key:W")", R"("Key:Dubya")");
    content.Edit("config/achievements.json", R"("CgkIo8jB7u4VEAIQAQ")", "7");
    content.Edit("scenes/gameplay.json", R"("LevelBonus": [300,)", R"("LevelBonus": ["lots",)");
    engine::ContentCheck check = content.Check();
    EXPECT_FALSE(check.Clean());
    EXPECT_TRUE(Find(check, content.File("input/touch_controls.json"), "/buttons/0/inputs/0",
                     "unknown input \"Key:Dubya\""))
        << check.diagnostics.ToString();
    EXPECT_TRUE(Find(check, content.File("config/achievements.json"), "/achievement_master_all_vehicles",
                     "expected string, found 7"))
        << check.diagnostics.ToString();
    EXPECT_TRUE(Find(check, content.File("scenes/gameplay.json"), "/fields/LevelBonus/0",
                     "expected int, found \"lots\""))
        << check.diagnostics.ToString();
    EXPECT_EQ(check.diagnostics.ErrorCount(), 3) << check.diagnostics.ToString();
}

// Content that loads but that play could not play: each is an error with the file and pointer.
TEST(ContentCheck, WhatPlayCannotPlayIsAnError) {
    struct Case {
        const char* why;
        const char* file; // edited, relative to the content folder
        const char* from;
        const char* to;
        const char* errorFile; // where the error is reported
        const char* where;     // the pointer's end
        const char* message;
    } cases[] = {
        {"an empty scene list", "project.json", R"("scenes": ["scenes/menu.json", {"name": "Gameplay", "file": "scenes/gameplay.json"}])",
         R"("scenes": [])", "project.json", "/scenes", "build index 0 must be the menu scene, but the project lists 0 scenes"},
        {"the gameplay scene left out", "project.json", R"(, {"name": "Gameplay", "file": "scenes/gameplay.json"}])", "]",
         "project.json", "/scenes", "build index 1 must be the gameplay scene, but the project lists 1 scene"},
        {"the menu listed twice", "project.json", R"("scenes": ["scenes/menu.json",)",
         R"("scenes": ["scenes/menu.json", "scenes/menu.json",)", "project.json", "/scenes/1",
         "is listed again (it is build index 0 already)"},
        {"the scenes swapped", "project.json", R"("scenes": ["scenes/menu.json", {"name": "Gameplay", "file": "scenes/gameplay.json"}])",
         R"("scenes": ["scenes/gameplay.json", "scenes/menu.json"])", "scenes/gameplay.json", "/objects",
         "the menu scene needs a MenuManager"},
        {"an empty menu scene", "scenes/menu.json", nullptr, R"({"objects": []})", "scenes/menu.json", "/objects",
         "the scene has no objects"},
        {"the runner's quit-panel answer renamed", "scenes/menu.json", R"({"name": "No", "components": [)",
         R"({"name": "Nope", "components": [)", "scenes/menu.json", "/objects", "needs the object Canvas/QuitPanel/No"},
        {"a restart button asking for a scene not listed", "scenes/gameplay/hud.json", R"("operation": "LoadScene", "argument": 1)",
         R"("operation": "LoadScene", "argument": 5)", "scenes/gameplay/hud.json", "/argument",
         "LoadScene asks for scene 5, but the project lists scenes 0 to 1"},
        {"the touch controls gone", "input/touch_controls.json", nullptr, nullptr, "input/touch_controls.json", "",
         "no such file"},
        {"a level's picture gone", "images/levels/level03.png", nullptr, nullptr, "images/levels/level03.png", "",
         "the texture LevelView3's picture is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ContentCopy content;
        if (c.from)
            content.Edit(c.file, c.from, c.to);
        else if (c.to)
            content.Write(c.file, c.to);
        else
            std::filesystem::remove(content.File(c.file));
        engine::ContentCheck check = content.Check();
        EXPECT_FALSE(check.Clean());
        EXPECT_TRUE(Find(check, content.File(c.errorFile), c.where, c.message)) << check.diagnostics.ToString();
    }
}

TEST(ContentCheck, AFileNothingReadsIsPointedOut) {
    ContentCopy content;
    content.Write("config/achievments.json", "{}");
    engine::ContentCheck check = content.Check();
    EXPECT_TRUE(check.Clean()) << check.diagnostics.ToString();
    ASSERT_EQ(check.diagnostics.WarningCount(), 1);
    EXPECT_EQ(check.diagnostics.All()[0].file, content.File("config/achievments.json"));
    EXPECT_EQ(check.diagnostics.All()[0].message, "no part of the game reads this file");
}

// A collider the player bumps into or shoots at needs something drawn for it: on the object, above it (a
// soldier's hit zones under the soldier's model) or below it.
TEST(ContentCheck, ACollidedObjectThatNothingDrawsIsPointedOut) {
    const std::string crate = R"({"type": "BoxCollider"},
            {"type": "MeshFilter", "fields": {"shape": "Box"}},
            {"type": "ModelRenderer", "fields": {"model": "crate"}})";
    const std::string track = R"({"name": "Track", "position": [0, 0.02, 25])";
    auto field = [](const std::string& placement, const std::string& fields) {
        return R"({"name": "Field", )" + placement + R"(, "components": [{"type": "BoxCollider")" + fields + "}]},\n    ";
    };
    struct Case {
        const char* reason;
        std::string file, from, to; ///< the edit
        const char* warned; ///< the object named, or nullptr for no warning
    };
    const std::vector<Case> cases = {
        {"a crate without its model", "scenes/gameplay/level01.json", crate,
         R"({"type": "BoxCollider"}, {"type": "MeshFilter", "fields": {"shape": "Box"}})", "Level1/Cover/Crate1 has"},
        {"a trigger is not in the way", "scenes/gameplay/level01.json", crate,
         R"({"type": "BoxCollider", "fields": {"isTrigger": true}})", nullptr},
        {"a soldier without its model: its hit zones' colliders", "scenes/gameplay/level01.json",
         R"({"type": "ModelRenderer", "fields": {"model": "soldier", "center": [0, -1, 0]}},)", "",
         "Level1/Enemies/Insurgent1/Head has"},
        // A box flush inside the drawn ground (a navigation field) is met as the ground; one poking out is not.
        {"a collider-only field inside the drawn ground", "scenes/gameplay/level01.json", track,
         field(R"("position": [0, -0.5, 35], "scale": [100, 1, 120])", "") + track, nullptr},
        {"a collider-only field standing above the ground", "scenes/gameplay/level01.json", track,
         field(R"("position": [0, 0, 35], "scale": [100, 1, 120])", "") + track, "Level1/Field has"},
        {"a field whose box is moved out of the ground by its center", "scenes/gameplay/level01.json", track,
         field(R"("position": [0, -0.5, 35], "scale": [100, 1, 120])", R"(, "fields": {"center": [0, 1, 0]})") +
             track,
         "Level1/Field has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ContentCopy content;
        content.Edit(c.file, c.from, c.to);
        engine::ContentCheck check = content.Check();
        EXPECT_TRUE(check.Clean()) << check.diagnostics.ToString();
        int warned = 0;
        for (const engine::Diagnostic& d : check.diagnostics.All())
            if (d.warning && d.message.find("no renderer on it") != std::string::npos) {
                ++warned;
                if (c.warned) EXPECT_EQ(d.file, content.File("scenes/gameplay.json")) << "the scene that includes it";
                if (c.warned && d.message.find(c.warned) != std::string::npos) warned += 100;
            }
        if (c.warned) EXPECT_GE(warned, 100) << check.diagnostics.ToString();
        else EXPECT_EQ(warned, 0) << check.diagnostics.ToString();
    }
}

} // namespace
} // namespace runner_test

/*
 * Runs runner::AuthorMap on small JSON scenes written to a temporary folder and checks what it
 * writes back to them. The first test also loads the rewritten file through the engine, so the
 * references written must resolve to live objects and not only look right as text. The second
 * spreads one map over several included files, and the last gives input that must be refused with
 * the file untouched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/runner/author_map.h"
#include "game/game_types.h"
#include "game/mission/map_manager.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/diagnostics.h"
#include "platform/engine/scene/project.h"
#include "platform/engine/scene/scene_loader.h"
#include "tests/support/test_support.h"

namespace {

using Json = nlohmann::ordered_json;

// The batch values sit beside one existing checkpoint, so a run has to grow that list from one
// entry to three and still keep the WaitTime of 2. The child already named "7" comes third and
// must end up as "2".
const char* kScene = R"({
  // The level's objective chain as a designer left it: children out of name order, no chain yet.
  "objects": [
    {"name": "Level", "children": [
      {"name": "Map", "components": [{"type": "MapManager", "fields": {
        "BatchObjectiveText": "Reach the marker", "BatchCompletionDistance": 6,
        "CheckPoints": [{"ObjectiveText": "first", "WaitTime": 2}]}}],
       "children": [{"name": "gate", "position": [0, 0, 10]}, {"name": "bridge"}, {"name": "7"}]}
    ]}
  ]
})";

// The stream is a temporary, so the text is flushed and the file closed before the function
// returns and the tool opens it.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
// The last two arguments turn exceptions on and let comments through, so a badly written result
// throws and fails the test.
Json Read(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, true, true);
}

TEST(AuthorMap, RebuildsTheChainAndRunsTheChosenOperations) {
    testing_support::TempDir dir;
    const std::string file = dir.File("level.json");
    Write(file, kScene);
    // The last flag, off here, is the one the next test uses alone to apply BatchClip.
    runner::AuthorMapRequest request{file, "Level/Map", true, true, true, false};
    runner::AuthorMapResult result = runner::AuthorMap(request);
    ASSERT_TRUE(result.ok) << result.lines.at(0);
    EXPECT_EQ(result.lines.at(0), "WayPoints: 3 checkpoints");
    // "gate" has become "0" and kept its own position.
    EXPECT_EQ(result.lines.at(1), "  0 at [0,0,10] radius 0");

    // The rewritten file loads, and the map sees its chain.
    RegisterGameTypes();
    engine::LogCapture log;
    engine::Engine engine;
    engine::AssetRegistry assets;
    engine::ProjectSettings project = engine::ProjectSettings::Defaults();
    engine::Diagnostics diag;
    // The lambda holds file, project, assets and diag by reference, so they must stay alive while
    // the scene can be loaded.
    engine.SetSceneList({{"Level", [&](engine::Scene& s) {
                              return engine::LoadSceneFile(file, s, {&project, &assets}, diag);
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0)) << diag.ToString();
    MapManager* map = engine.FindObjectOfType<MapManager>(true);
    ASSERT_NE(map, nullptr);
    // Asserted rather than expected, because the loop below indexes both arrays up to 2.
    ASSERT_EQ(map->WayPoints.Length(), 3);
    ASSERT_EQ(map->CheckPoints.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map->WayPoints[i]->gameObject.Name(), std::to_string(i));
        // Both references must lead to the same object, so this compares pointers and not names.
        EXPECT_EQ(map->CheckPoints[i].Target.Get(), map->WayPoints[i].Get());
        EXPECT_EQ(map->CheckPoints[i].Name, "CheckPoint " + std::to_string(i));
        EXPECT_EQ(map->CheckPoints[i].ObjectiveText, "Reach the marker");
        EXPECT_EQ(map->CheckPoints[i].CompletionDistance, 6);
    }
    EXPECT_EQ(map->CheckPoints[0].WaitTime, 2) << "what the batch does not touch stays";
    EXPECT_EQ(map->WayPoints[0]->Position(), engine::Vector3(0, 0, 10)) << "child order is chain order";
}

TEST(AuthorMap, FollowsIncludesAndLeavesTheChainAloneWithoutDrawWaypoints) {
    testing_support::TempDir dir;
    Write(dir.File("scene.json"), R"({"objects": [{"include": "map.json"}]})");
    Write(dir.File("map.json"), R"({"object": {"name": "Map",
        "components": [{"type": "MapManager", "fields": {"BatchClip": "Beep"}}],
        "children": [{"include": "cp.json"}, {"name": "b"}]}})");
    Write(dir.File("cp.json"), R"({"object": {"name": "a"}})");
    runner::AuthorMapResult result = runner::AuthorMap({dir.File("scene.json"), "Map", false, false, false, true});
    ASSERT_TRUE(result.ok) << result.lines.at(0);
    // A rename lands in the file that defines the object, here the included cp.json, while the
    // chain goes to map.json with its MapManager.
    EXPECT_EQ(Read(dir.File("cp.json"))["object"]["name"], "0");
    const Json fields = Read(dir.File("map.json"))["object"]["components"][0]["fields"];
    // References are written as paths in the assembled scene, so "a" is Map/0 even though another
    // file holds it.
    EXPECT_EQ(fields["WayPoints"].dump(), R"([{"ref":"Map/0"},{"ref":"Map/1"}])");
    EXPECT_EQ(fields["CheckPoints"][1]["Clip"], "Beep");

    Write(dir.File("map.json"), R"({"object": {"name": "Map",
        "components": [{"type": "MapManager", "fields": {"drawWaypoints": false}}],
        "children": [{"name": "x"}]}})");
    // With drawWaypoints off the call still succeeds, but it neither renames the child nor writes
    // a chain.
    ASSERT_TRUE(runner::AuthorMap({dir.File("scene.json"), "Map", true, false, false, false}).ok);
    const Json kept = Read(dir.File("map.json"))["object"];
    EXPECT_EQ(kept["children"][0]["name"], "x");
    EXPECT_FALSE(kept["components"][0]["fields"].contains("WayPoints"));
}

TEST(AuthorMap, RefusesWhatItCannotDoAndLeavesTheFileAlone) {
    testing_support::TempDir dir;
    const std::string file = dir.File("level.json");
    struct Case {
        std::string text, path, error;
    };
    // Two objects called "A" make the path ambiguous, which is refused instead of taking the
    // first. The last text breaks off inside its array, so it fails before any path is looked up.
    const Case cases[] = {
        {kScene, "Level/Nope", "no object at path \"Level/Nope\""},
        {kScene, "Level", "the object has no MapManager"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}]})", "A", "more than one object at \"A\""},
        {R"({"objects": [)", "A", "parse error"},
    };
    for (const Case& c : cases) {
        Write(file, c.text);
        runner::AuthorMapResult result = runner::AuthorMap({file, c.path, true, false, false, false});
        EXPECT_FALSE(result.ok) << c.path;
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_NE(result.lines[0].find(c.error), std::string::npos) << result.lines[0];
        std::ifstream in(file);
        // Compares the raw text, so even a rewrite that changed nothing but the layout would fail.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << "unchanged";
    }
}

} // namespace

/*
 * Feeds deliberately broken scene texts to the scene loader and compares the error messages word
 * for word. Table() supplies the rows, and BrokenFileTest runs one test per row on top of the
 * SceneTest fixture. Each of those tests follows the same path: the load must fail, its
 * diagnostics must match the row, no object of the broken text may remain, and the scene that was
 * running before must still update. A separate test takes the route through a file on disk and the
 * engine's scene list, where the same kind of message has to reach the log.
 */
#include <gmock/gmock.h>

#include "tests/platform/engine/scene/scene_fixture.h"

using namespace scene_test;
using ::testing::ElementsAreArray;

namespace {

// One row of the table. The members reason and text are bare pointers that own nothing, so the
// characters behind them must live as long as the tests run: string literals do, and built strings
// have to go through keep in Table().
struct BrokenFile {
    const char* reason;
    const char* text;
    std::vector<std::string> errors; ///< "where: message", in file order
};

// One object "Broken" with one component, holding the given fields.
std::string WithFields(const std::string& fields, const std::string& type = "Everything") {
    // The two extra objects are targets for the references in the rows: "T", which also has the id
    // "t", carries a Target and a Plain, while "Door" has no components listed. The broken
    // component stays first in the first object, which is what kField relies on. Adding something
    // in front of it would shift the index in the expected messages.
    return R"({"objects": [{"name": "Broken", "components": [{"type": ")" + type + R"(", "fields": )" +
           fields +
           R"(}]}, {"name": "T", "id": "t", "components": [{"type": "Target"}, {"type": "Plain"}]}, {"name": "Door"}]})";
}

// Location prefix for errors inside WithFields texts, with indexes counted from 0. A bad "count"
// is therefore expected at /objects/0/components/0/fields/count, and the second element of
// "numbers" at .../fields/numbers/1.
const std::string kField = "/objects/0/components/0/fields/";

// Builds the rows. Texts without references to other objects are often plain literals, while those
// that only vary the fields of one component are put together by WithFields and stored through
// keep.
std::vector<BrokenFile> Table() {
    // Static, because the returned rows point into these strings long after the function has
    // returned. A second call would append its strings to the same vector.
    static std::vector<std::string> texts;
    // Moves the built string into texts and hands back a pointer to the stored characters. Passing
    // WithFields(...).c_str() directly would leave a dangling pointer, as the temporary dies at
    // the end of its expression.
    auto keep = [](std::string s) { return texts.emplace_back(std::move(s)).c_str(); };
    // Must happen before the first keep and cover every kept string. If the vector grew past its
    // capacity it would move its strings, and a string short enough to be stored inside its own
    // object would take its characters along, leaving earlier pointers dangling.
    texts.reserve(64);
    // Line and column count from 1: in the first row the third line has four spaces, then {"name":
    // "A" up to column 16, so the second comma sits in column 18. The overflow rows lie just past
    // the limits: 3000000000 is above the int maximum 2147483647, and 1e39 is above the float
    // maximum of about 3.4e38. A "did you mean" hint is expected for near misses such as "Targte",
    // but not for "Nope". In the last row the tag error precedes the layer error although the text
    // gives the layer first.
    return {
        {"malformed JSON gives the line and column",
         "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}",
         {"line 3, column 18: syntax error while parsing object key - unexpected ','; expected string "
          "literal"}},
        {"a key given twice",
         R"({"objects": [{"name": "A", "name": "B"}]})",
         {"/objects/0/name: key \"name\" is given twice"}},
        {"the document is not a scene",
         "[1, 2]",
         {"expected a scene {\"objects\": [...]}, found a list of 2"}},
        {"unknown key on an object",
         R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
         {"/objects/0/positon: unknown key \"positon\" (did you mean \"position\"?)"}},
        {"unknown component type",
         R"({"objects": [{"components": [{"type": "Targte"}]}]})",
         {"/objects/0/components/0/type: unknown component type \"Targte\" (did you mean \"Target\"?)"}},
        {"an asset type is not a component",
         R"({"objects": [{"components": [{"type": "AudioClip"}]}]})",
         {"/objects/0/components/0/type: AudioClip is not a component type"}},
        {"the Transform is not added",
         R"({"objects": [{"components": [{"type": "Transform"}]}]})",
         {"/objects/0/components/0/type: every object has its Transform: give \"position\", \"rotation\" and "
          "\"scale\" on the object"}},
        {"enabled on a component that is not a Behaviour",
         R"({"objects": [{"components": [{"type": "Plain", "enabled": false}]}]})",
         {"/objects/0/components/0/enabled: Plain is not a Behaviour: it has no enabled flag"}},
        {"unknown field",
         keep(WithFields(R"({"sped": 3})")),
         {kField + "sped: Everything has no field \"sped\" (did you mean \"speed\"?)"}},
        {"value of the wrong type",
         keep(WithFields(R"({"count": "three"})")),
         {kField + "count: expected int, found \"three\""}},
        {"a fraction for an int",
         keep(WithFields(R"({"count": 2.5})")),
         {kField + "count: expected int, found 2.5"}},
        {"int overflow",
         keep(WithFields(R"({"count": 3000000000})")),
         {kField + "count: 3000000000 is out of range for an int"}},
        {"float overflow",
         keep(WithFields(R"({"speed": 1e39})")),
         {kField + "speed: 1e+39 is out of range for a float"}},
        {"a vector of the wrong size",
         keep(WithFields(R"({"v3": [1, 2]})")),
         {kField + "v3: expected vector3 (a list of 3 numbers), found a list of 2"}},
        {"a list element of the wrong type",
         keep(WithFields(R"({"numbers": [1, "two", 3]})")),
         {kField + "numbers/1: expected int, found \"two\""}},
        {"a bad colour",
         keep(WithFields(R"({"tint": "#12345"})")),
         {kField + "tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#12345\""}},
        {"a zero quaternion",
         keep(WithFields(R"({"turn": {"x": 0, "y": 0, "z": 0, "w": 0}})")),
         {kField + "turn: a rotation quaternion must not be zero"}},
        {"unknown enum member",
         keep(WithFields(R"({"mood": "Happy"})")),
         {kField + "mood: \"Happy\" is not a member of enum Mood"}},
        {"enum number that is no member",
         keep(WithFields(R"({"mood": 3})")),
         {kField + "mood: 3 is not a value of enum Mood"}},
        {"unknown field of a nested record",
         keep(WithFields(R"({"weapon": {"damag": 3}})")),
         {kField + "weapon/damag: record WeaponRecord has no field \"damag\" (did you mean \"damage\"?)"}},
        {"layer out of range",
         R"({"objects": [{"layer": 32}]})",
         {"/objects/0/layer: layer 32 is out of range (0 to 31)"}},
        {"unknown layer name",
         R"({"objects": [{"layer": "Watr"}]})",
         {"/objects/0/layer: unknown layer \"Watr\" (did you mean \"Water\"?)"}},
        {"unknown tag",
         R"({"objects": [{"tag": "Enemyy"}]})",
         {"/objects/0/tag: unknown tag \"Enemyy\" (not in the project's tags)"}},
        {"dangling reference by path",
         keep(WithFields(R"({"Panel_Refrences": [null, null, {"ref": "Canvas/Missing"}]})")),
         {kField + "Panel_Refrences/2: no object at path \"Canvas/Missing\""}},
        {"dangling reference by id",
         keep(WithFields(R"({"other": {"ref": "#tt"}})")),
         {kField + "other: no object or component with id \"tt\" (did you mean \"t\"?)"}},
        {"no component of the field's type behind the reference",
         keep(WithFields(R"({"target": {"ref": "Door"}})")),
         {kField + "target: no Target on \"Door\""}},
        {"a named component of the wrong type",
         keep(WithFields(R"({"target": {"ref": "T", "component": "Plain"}})")),
         {kField + "target: expected a reference to Target, found Plain on \"T\""}},
        {"a component where the object is expected",
         keep(WithFields(R"({"other": {"ref": "T", "component": "Target"}})")),
         {kField + "other: expected a reference to GameObject, found Target on \"T\""}},
        {"an ambiguous path",
         R"({"objects": [{"name": "A"}, {"name": "A"},
            {"components": [{"type": "Everything", "fields": {"other": {"ref": "A"}}}]}]})",
         {"/objects/2/components/0/fields/other: path \"A\" is ambiguous: 2 objects have it (give the one "
          "meant an "
          "\"id\")"}},
        {"duplicate ids",
         R"({"objects": [{"id": "x"}, {"children": [{"id": "x"}]}]})",
         {"/objects/1/children/0/id: duplicate id \"x\" (first declared at /objects/0/id)"}},
        {"unknown asset",
         keep(WithFields(R"({"clip": "Clik"})")),
         {kField + "clip: unknown asset \"Clik\" (did you mean \"Click\"?)"}},
        {"an asset of the wrong type",
         keep(WithFields(R"({"clip": {"asset": "Metal"}})")),
         {kField + "clip: asset \"Metal\" is a Material, expected AudioClip"}},
        {"an object reference for an asset",
         keep(WithFields(R"({"clip": {"ref": "Door"}})")),
         {kField + "clip: AudioClip is an asset: name it with {\"asset\": \"name\"}"}},
        {"unknown operation",
         keep(WithFields(R"({"onFire": [{"target": "#t", "component": "Target", "operation": "Hitt"}]})")),
         {kField + "onFire/0/operation: Target has no operation \"Hitt\" (did you mean \"Hit\"?)"}},
        {"an operation of a component on the object itself",
         keep(WithFields(R"({"onFire": [{"target": "T", "operation": "Hit"}]})")),
         {kField +
          "onFire/0/operation: GameObject has no operation \"Hit\" (name the \"component\" that has it)"}},
        {"wrong argument type",
         keep(WithFields(R"({"onFire": [{"target": "#t", "component": "Target", "operation": "Add",
            "argument": "seven"}]})")),
         {kField + "onFire/0/argument: expected int, found \"seven\""}},
        {"an argument left out",
         keep(WithFields(R"({"onFire": [{"target": "T", "operation": "SetActive"}]})")),
         {kField + "onFire/0: GameObject.SetActive takes an argument (bool): give \"argument\""}},
        {"an argument for an operation that takes none",
         keep(WithFields(
             R"({"onFire": [{"target": "#t", "component": "Target", "operation": "Hit", "argument": 1}]})")),
         {kField + "onFire/0/argument: Target.Hit takes no argument"}},
        {"the event's argument from an event that has none",
         keep(WithFields(
             R"({"onFire": [{"target": "#t", "component": "Target", "operation": "Add", "argument": "$event"}]})")),
         {kField + "onFire/0/argument: \"$event\": this event has no argument to pass on"}},
        {"the event's argument of the wrong type",
         keep(WithFields(
             R"({"onScore": [{"target": "#t", "component": "Target", "operation": "Label", "argument": "$event"}]})")),
         {kField + "onScore/0/argument: \"$event\": Target.Label takes string, the event gives int"}},
        {"a listener without an operation",
         keep(WithFields(R"({"perEntry": [[], [{"target": "#t"}]]})")),
         {kField + "perEntry/1/0: a listener needs an \"operation\""}},
        {"every error of a file is reported, not only the first",
         R"({"objects": [{"layer": 40, "tag": 3, "components": [{"type": "Nope"}, {"type": "Everything",
            "fields": {"count": true, "other": {"ref": "Nowhere"}}}]}]})",
         {"/objects/0/tag: expected a tag name, found 3",
          "/objects/0/layer: layer 40 is out of range (0 to 31)",
          "/objects/0/components/0/type: unknown component type \"Nope\"",
          "/objects/0/components/1/fields/count: expected int, found true",
          "/objects/0/components/1/fields/other: no object at path \"Nowhere\""}},
    };
}

// Adds the row parameter to the SceneTest fixture, so each row runs with a freshly constructed
// fixture and cannot see what an earlier row left in its members.
class BrokenFileTest : public SceneTest, public ::testing::WithParamInterface<BrokenFile> {};

// Each broken file gives its exact messages, nothing of it loads or wakes, and the running scene runs on.
TEST_P(BrokenFileTest, GivesItsExactMessagesAndLoadsNothing) {
    const BrokenFile& row = GetParam();
    // The reason is streamed into the checks so that a failure names the row in words, next to the
    // generated test name.
    EXPECT_FALSE(Load(row.text)) << row.reason;
    // Compares count, order and full text. An additional follow-on error fails the row just as a
    // missing one does, so a change of wording or of the order of checks in the loader has to be
    // carried over to the table.
    EXPECT_THAT(Errors(), ElementsAreArray(row.errors)) << row.reason;
    // The rows hold only "where: message", so the file name is checked separately here, on each
    // diagnostic.
    for (const auto& d : diag.All())
        EXPECT_EQ(d.file, "test.json");
    // These are the names of the objects WithFields creates. Both counts are added, so a single
    // Awake of either one breaks the check. Rows that write their own objects without these names
    // pass here trivially and depend on the object count below.
    EXPECT_EQ(CountInLog("Broken.Awake") + CountInLog("T.Awake"), 0) << row.reason;
    // Counted before the engine steps, so objects made by the failed load must be gone by the time
    // Load returns and not merely at the end of a later frame.
    int objects = 0;
    engine.ForEachObject([&](GameObject&) { ++objects; });
    EXPECT_EQ(objects, 1) << "only the running scene's object is left";
    // Stops the test here if the active scene is no longer the one at build index 0, since the
    // step below would then say nothing about the earlier scene.
    ASSERT_EQ(engine.ActiveScene()->BuildIndex(), 0);
    // One frame of a sixtieth of a second. Exactly one Runner.Update shows that the earlier scene
    // is still being run and that its update is not called twice.
    engine.Step(1.0 / 60);
    EXPECT_EQ(CountInLog("Runner.Update"), 1);
}

// The last argument turns each reason into a test name. GoogleTest accepts only letters, digits
// and underscores there and needs the names in a suite to be unique, so two reasons must differ in
// more than punctuation or the case of a word's first letter.
INSTANTIATE_TEST_SUITE_P(Table, BrokenFileTest, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<BrokenFile>& info) {
                             // "a key given twice" -> "AKeyGivenTwice"
                             std::string name;
                             // True when the next letter starts a word, which also holds for the
                             // very first one.
                             bool upper = true;
                             for (const char* c = info.param.reason; *c; ++c) {
                                 // The cast matters because isalnum and toupper have undefined
                                 // behaviour for negative values, which a plain char can hold for
                                 // non-ASCII characters.
                                 if (!std::isalnum(static_cast<unsigned char>(*c))) {
                                     // The separator itself is dropped and only leaves this mark.
                                     // An apostrophe counts as one too: "the event's argument"
                                     // becomes "TheEventSArgument".
                                     upper = true;
                                     continue;
                                 }
                                 name += upper
                                             ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c)))
                                             : *c;
                                 // Letters after the first keep their case, so "JSON" and
                                 // "Behaviour" stay as written.
                                 upper = false;
                             }
                             return name;
                         });

// Goes through LoadSceneNow instead of the fixture's Load, so the errors have to come out in the
// log, prefixed with the path of the scene file.
TEST_F(SceneTest, AFailedLoadIsReportedInTheLogWithEveryError) {
    // Two independent mistakes in two objects, to show that the first one does not hide the
    // second.
    text = "{\"objects\": [{\"layer\": 99}, {\"tag\": \"Nope\"}]}";
    testing_support::TempDir dir;
    // The content directory and scene entry are set before MakeSceneList is called, since the list
    // is made from this project. The new scene then has index 0.
    project.contentDir = dir.Path();
    project.scenes = {{"broken", "broken.json"}};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the engine reads the file.
    std::ofstream(dir.File("broken.json")) << text;
    engine.SetSceneList(MakeSceneList(project, assets));
    // Capturing starts right before the load, which keeps messages from the preparation out of the
    // error count below.
    LogCapture log;
    EXPECT_FALSE(engine.LoadSceneNow(0));
    // Asks the project for the path instead of joining it by hand, so the expected prefix is
    // spelled the way the project spells it.
    std::string file = project.FilePath("broken.json");
    EXPECT_TRUE(log.Contains(file + ": /objects/0/layer: layer 99 is out of range (0 to 31)"));
    EXPECT_TRUE(log.Contains(file + ": /objects/1/tag: unknown tag \"Nope\""));
    EXPECT_EQ(log.Errors(), 3); // the two, then the core's "not loaded"
}

} // namespace

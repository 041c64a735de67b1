/*
 * Loads and checks a whole project folder: settings, assets, templates and scenes together.
 * ProjectTest registers the types and empties the shared call log before each test, and the tests
 * then either load the sample folder into the fixture's members or run CheckContent on it.
 * BrokenProjectTest copies that folder, overwrites a few files per row and compares the errors,
 * including those that spread to files referring to the broken one. The last test covers the text
 * descriptions of the registered types. Several tests end by looking at the call log, since
 * loading templates, checking and describing must not wake a component.
 */
#include <gmock/gmock.h>

#include "platform/engine/scene/content_check.h"
#include "platform/engine/scene/type_description.h"
#include "tests/platform/engine/scene/scene_fixture.h"

using namespace scene_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Shared by the plain tests and, through BrokenProjectTest, by the table of broken projects.
class ProjectTest : public ::testing::Test {
protected:
    // Runs before each test, so both registrations are repeated within one process and have to
    // tolerate that.
    void SetUp() override {
        RegisterEngineTypes();
        RegisterSceneTestTypes();
        // The log is reached through a function and outlives a single test, so entries of an
        // earlier test would otherwise break the exact comparisons and the checks for an empty
        // log.
        Calls().clear();
    }
    // The sample folder is read in place by the tests that expect success. Tests that change files
    // work on a copy.
    std::string ProjectDir() const { return DataDir() + "/project"; }

    // Members are destroyed in reverse order, so the assets go while the engine still exists.
    Engine engine;
    AssetRegistry assets;
    ProjectSettings project;
    Diagnostics diag;
};

TEST_F(ProjectTest, ProjectFileGivesSettingsAssetsAndTemplates) {
    // Stops the test on failure and prints the diagnostics, because the lookups below use the
    // found assets without checking for null.
    ASSERT_TRUE(LoadProject(ProjectDir(), project, assets, diag)) << diag.ToString();
    EXPECT_EQ(project.LayerByName("Enemy"), 9);
    EXPECT_EQ(project.LayerName(4), "Water");
    // A layer without a name gives an empty string, not an error.
    EXPECT_EQ(project.LayerName(3), "");
    EXPECT_EQ(project.ignoreRaysLayer, 2);
    EXPECT_TRUE(project.HasTag("Flesh"));
    // Asserted before the elements are accessed, as indexing past the end would be undefined
    // behaviour.
    ASSERT_EQ(project.scenes.size(), 2u);
    EXPECT_EQ(project.scenes[0].name, "menu"); // the file's stem unless named
    EXPECT_EQ(project.scenes[1].name, "Level");

    EXPECT_FLOAT_EQ(assets.Find<AudioClip>("Click")->length, 0.2f);
    Texture* rust = assets.Find<Texture>("Rust");
    EXPECT_EQ(rust->width, 64);
    EXPECT_EQ(rust->color.ToHex(), "#804020ff");
    Material* metal = assets.Find<Material>("Metal");
    // Compares pointers, not contents: both texture slots of the material must refer to the one
    // loaded "Rust" and not to copies of it.
    EXPECT_EQ(metal->mainTexture.Get(), rust);
    EXPECT_EQ(metal->GetTexture("_BumpMap"), rust);
    EXPECT_EQ(metal->GetColor("_EmissionColor"), Color::Red);
    // The parentheses around the Vector4 are needed: the preprocessor does not treat braces as
    // grouping, so the commas would split the macro's arguments.
    EXPECT_EQ(assets.Find<Sprite>("Icon")->rect, (Vector4{0, 0, 16, 16}));
    // A type of another module, declared through the generic registration only.
    EXPECT_FLOAT_EQ(assets.Find<Surface>("Ice")->friction, 0.05f);

    // Templates that refer to each other, whichever is declared first.
    GameObject* turret = assets.Find<TemplateAsset>("Turret")->Root();
    GameObject* shell = assets.Find<TemplateAsset>("Shell")->Root();
    ASSERT_TRUE(turret && shell);
    // The two templates form a cycle. Whichever is read first refers to one that has no tree yet,
    // and still both fields must end up at the other's real root.
    EXPECT_EQ(turret->TryGetComponent<Everything>()->prefab.Get(), shell);
    EXPECT_EQ(shell->TryGetComponent<Everything>()->prefab.Get(), turret);
    EXPECT_EQ(turret->Name(), "Turret"); // a template's root takes the asset's name
    EXPECT_EQ(turret->Layer(), 9);
    EXPECT_TRUE(Calls().empty()); // templates never wake
}

// Plays through menu, level and menu again using nothing but the project's data, so bindings,
// templates and objects that survive a scene change are tested together.
TEST_F(ProjectTest, SceneListFromTheProjectRunsTheMenuFromData) {
    ASSERT_TRUE(LoadProject(ProjectDir(), project, assets, diag)) << diag.ToString();
    engine.SetSceneList(MakeSceneList(project, assets));
    ASSERT_TRUE(engine.LoadSceneNow(0));
    // The order is part of the check. Menu appears twice, and it holds both an Everything and a
    // Target.
    EXPECT_THAT(Calls(), ElementsAre("Keeper.Awake", "Menu.Awake", "Menu.Awake"));
    // This reference points into the menu scene, so it may be used only until the next scene is
    // loaded below.
    auto& menu = *GameObject::Find("Menu")->TryGetComponent<Everything>();
    // No listener is added in code. The hit counted on the next line can only come from a binding
    // in the scene file.
    menu.onFire.Invoke();
    EXPECT_EQ(GameObject::Find("Menu")->TryGetComponent<Target>()->hits, 1);
    GameObject& turret = Instantiate(*menu.prefab, Vector3{0, 0, 5}, QuaternionIdentity());
    EXPECT_EQ(turret.GetScene(), engine.ActiveScene());
    // Has to come before the level is loaded, so that Keeper outlives the menu scene and is
    // already there when the menu is loaded a second time.
    DontDestroyOnLoad(*GameObject::Find("Keeper"));
    ASSERT_TRUE(engine.LoadSceneNow(1));
    EXPECT_EQ(GameObject::Find("Level")->Tag(), "Player");
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_EQ(CountInLog("Keeper.Awake"), 1); // a "once" object is not made again
}

TEST_F(ProjectTest, CheckPassesOnAGoodFolder) {
    // The check takes just the folder and returns its own diagnostics. The fixture's engine,
    // project and assets are not handed to it.
    ContentCheck check = CheckContent(ProjectDir());
    EXPECT_TRUE(check.Clean()) << check.diagnostics.ToString();
    // The argument is merely the label printed in the summary, so the expected text does not
    // depend on where the data folder lies.
    EXPECT_EQ(check.Summary("data/"), "data/ is clean: 2 scenes, 2 templates, 7 assets (1 asset file)");
    EXPECT_TRUE(Calls().empty()); // nothing of a checked scene wakes
}

// A copy of the good project with files changed, and the errors `fps check` then gives.
struct BrokenProject {
    const char* reason;
    std::vector<std::pair<std::string, std::string>> files; ///< relative path, new text
    std::vector<std::string> errors;                        ///< "file: where: message" with the folder as "@"
};

// Each row changes as little as possible, so the expected errors follow from that one change.
// Unlike pointers to text, the strings here are owned by the row and need no separate storage.
std::vector<BrokenProject> ProjectTable() {
    const std::string good = ReadFile(DataDir() + "/project/project.json");
    // Works on a fresh copy of the good text at each call, so the changes of one row do not reach
    // the next.
    auto replace = [&](std::string from, std::string to) {
        std::string s = good;
        // Replaces only the first match, so the searched text must be specific enough to hit the
        // right place. It must also occur in project.json: otherwise find returns npos and replace
        // throws std::out_of_range while the table is being built.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Errors are listed in the order project and asset files, templates, scenes. Some rows show a
    // chain: renaming layer 9 from "Enemy" to "Player" makes the name a duplicate of layer 8, the
    // turret template then fails on its unknown layer, and the menu scene fails because its prefab
    // has no object tree. The last row shows that scene files outside the project's list are
    // checked as well.
    return {
        {"a listed scene that does not exist",
         {{"project.json", replace("scenes/menu.json", "scenes/menus.json")}},
         {"@/project.json: /scenes/0: no scene file \"@/scenes/menus.json\" (list only scenes that exist)"}},
        {"a layer name given twice",
         {{"project.json", replace("\"Player\", \"Enemy\"]", "\"Player\", \"Player\"]")}},
         {"@/project.json: /layers/9: layer name \"Player\" is given to layer 8 already",
          "@/templates/turret.json: /root/layer: unknown layer \"Enemy\"",
          // Whatever refers to a template that did not load says so too.
          "@/scenes/menu.json: /objects/1/components/1/fields/prefab: template \"Turret\" has no object tree "
          "(its "
          "file did not load)"}},
        {"an unknown asset type",
         {{"project.json", replace("\"type\": \"Surface\"", "\"type\": \"Surfase\"")}},
         {"@/project.json: /assets/3/type: unknown asset type \"Surfase\" (did you mean \"Surface\"?)"}},
        {"a duplicate asset name",
         {{"project.json", replace("\"name\": \"Ice\"", "\"name\": \"Click\"")}},
         {"@/project.json: /assets/3/name: duplicate asset name \"Click\" (first declared at "
          "@/assets/common.json: /assets/0)"}},
        {"a missing template file",
         {{"templates/shell.json", ""}},
         {"@/templates/shell.json: line 1, column 1: syntax error while parsing value - unexpected end of "
          "input; "
          "expected '[', '{', or a literal",
          "@/templates/turret.json: /root/components/0/fields/prefab: template \"Shell\" has no object tree "
          "(its file "
          "did not load)",
          "@/scenes/menu.json: /objects/1/components/1/fields/prefab: template \"Turret\" has no object tree "
          "(its "
          "file did not load)"}},
        {"an asset field of the wrong type",
         {{"assets/common.json",
           R"({"assets": [{"name": "Click", "type": "AudioClip", "fields": {"length": "long"}},
                          {"name": "Rust", "type": "Texture"}, {"name": "Metal", "type": "Material"}]})"}},
         {"@/assets/common.json: /assets/0/fields/length: expected float, found \"long\""}},
        {"a broken scene, and another one not in the scene list",
         {{"scenes/level.json",
           R"({"objects": [{"components": [{"type": "Target", "fields": {"hits": "x"}}]}]})"},
          {"scenes/extra.json", R"({"objects": [{"name": 5}]})"}},
         {"@/scenes/level.json: /objects/0/components/0/fields/hits: expected int, found \"x\"",
          "@/scenes/extra.json: /objects/0/name: expected a name, found 5"}},
    };
}

// Inherits the type registration and the emptied log from ProjectTest and adds the row.
class BrokenProjectTest : public ProjectTest, public ::testing::WithParamInterface<BrokenProject> {};

TEST_P(BrokenProjectTest, CheckReportsEveryErrorWithItsFile) {
    const BrokenProject& row = GetParam();
    testing_support::TempDir dir;
    // The recursive copy keeps the sample folder unchanged for the other tests and provides the
    // subfolders that the rows write into.
    std::filesystem::copy(ProjectDir(), dir.Path(), std::filesystem::copy_options::recursive);
    // Opening the stream truncates an existing file or creates a new one such as
    // scenes/extra.json. The temporary closes it before the check reads the folder.
    for (const auto& [file, text] : row.files)
        std::ofstream(dir.File(file)) << text;
    ContentCheck check = CheckContent(dir.Path());
    std::vector<std::string> errors;
    // Brought into normalized form with forward slashes, because the search below compares plain
    // text and would miss the same folder in another spelling.
    const std::string root = dir.Path().lexically_normal().generic_string();
    for (const auto& d : check.diagnostics.All()) {
        // The rows list errors only, so a warning neither fails a row nor has to be written into
        // it.
        if (d.warning) continue;
        std::string line = d.ToString();
        // Loops because one message can contain the folder twice, as with a missing scene: once as
        // the file at fault and once inside the message. It ends when no occurrence is left.
        for (std::size_t at; (at = line.find(root)) != std::string::npos;)
            line.replace(at, root.size(), "@");
        errors.push_back(line);
    }
    // As the comparison covers order and count, a lost follow-on error or an additional one fails
    // the row.
    EXPECT_THAT(errors, ElementsAreArray(row.errors)) << row.reason;
    EXPECT_FALSE(check.Clean());
    EXPECT_TRUE(Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenProjectTest, ::testing::ValuesIn(ProjectTable()),
                         [](const ::testing::TestParamInfo<BrokenProject>& info) {
                             // Simply drops whatever is not a letter or digit: "a layer name given
                             // twice" becomes "alayernamegiventwice". The results must stay unique
                             // and non-empty.
                             std::string name;
                             for (const char* c = info.param.reason; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Checks the general form for each registered type first, then exact lines for chosen ones.
TEST_F(ProjectTest, DescribeGivesFieldsWithDefaultsAndOperationsForEveryType) {
    // Goes through the registry itself, so a newly registered type is covered without touching
    // this test.
    for (const TypeInfo* type : TypeRegistry::Get().Types()) {
        std::string text = DescribeType(*type);
        EXPECT_THAT(text, HasSubstr(type->name));
        for (const FieldInfo* f : type->AllFields())
            EXPECT_THAT(text, HasSubstr("    " + f->name + ": ")) << type->name;
    }
    // The results of Find and FindEnum are dereferenced at once, which relies on the registrations
    // done in SetUp.
    std::string everything = DescribeType(*TypeRegistry::Get().Find("Everything"));
    // The chain after "derives from" runs from the direct base to its own base.
    EXPECT_THAT(everything, HasSubstr("Everything: component, derives from Behaviour < Component"));
    EXPECT_THAT(everything, HasSubstr("    speed: float = 1\n"));
    // An enum default is shown by its member name in quotes, the same form a scene file uses for
    // it.
    EXPECT_THAT(everything, HasSubstr("    mood: enum Mood = \"Calm\"\n"));
    EXPECT_THAT(everything, HasSubstr("    tint: color = [1, 1, 1, 1]\n"));
    EXPECT_THAT(everything,
                HasSubstr("    weapon: record WeaponRecord = {\"name\": \"Rifle\", \"damage\": 10, "
                          "\"fireRate\": 0.1, \"mood\": \"Calm\", \"recoil\": []}\n"));
    EXPECT_THAT(everything, HasSubstr("    onScore: event(int) = []\n"));
    EXPECT_THAT(everything, HasSubstr("    enabled(bool)  (from Behaviour)\n"));
    EXPECT_THAT(DescribeType(*TypeRegistry::Get().Find("Target")), HasSubstr("    Add(int)\n"));
    EXPECT_THAT(DescribeType(*TypeRegistry::Get().Find("Material")),
                HasSubstr("    mainTexture: reference to Texture = null\n"));
    // The number is part of the description because members need not be numbered without gaps.
    EXPECT_THAT(DescribeEnum(*TypeRegistry::Get().FindEnum("Mood")), HasSubstr("    Angry = 5\n"));
    EXPECT_THAT(ListTypes(), HasSubstr("Surface  (asset, Asset)\n"));
    EXPECT_TRUE(Calls().empty()); // describing made instances that never woke
}

} // namespace

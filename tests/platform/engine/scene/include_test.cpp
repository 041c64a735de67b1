// Scenes made of several files: {"include": "file"} entries in objects and children lists.
#include <gmock/gmock.h>

#include "tests/platform/engine/scene/scene_fixture.h"

using namespace scene_test;
using ::testing::ElementsAre;

namespace {

// Adds a folder of real files to the scene fixture, because includes are looked up on disk. A test
// writes the included files first, then calls LoadMain, which resolves them during the load.
class IncludeTest : public SceneTest {
protected:
    // Makes the parent folders first, since an ofstream does not create them and names such as
    // "levels/deeper/three.json" need two.
    void Write(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
        std::ofstream(dir.File(name)) << content;
    }
    // Gives a path in the form the include errors quote it: normalised, with forward slashes.
    std::string Path(const std::string& name) const {
        return std::filesystem::path(dir.File(name)).lexically_normal().generic_string();
    }
    /// "file: where: message" with the file relative to the folder.
    std::vector<std::string> FileErrors() const {
        std::vector<std::string> out;
        // The closing slash is part of the prefix, so "<folder>/levels/one.json" becomes
        // "levels/one.json". A name outside the folder is kept whole.
        std::string base = dir.Path().lexically_normal().generic_string() + "/";
        for (const auto& d : diag.All()) {
            std::string f = d.file.rfind(base, 0) == 0 ? d.file.substr(base.size()) : d.file;
            if (!d.warning) out.push_back(f + ": " + d.where + ": " + d.message);
        }
        return out;
    }
    bool LoadMain(const std::string& content) {
        Write("main.json", content);
        // Must be set before Load: the fixture's scene builder hands this name to the loader,
        // which finds included files beside it.
        file = dir.File("main.json");
        return Load(content);
    }

    testing_support::TempDir dir;
};

TEST_F(IncludeTest, IncludedTreesTakeTheirPlaceAndReferencesCrossFilesBothWays) {
    // The crate's references name Manager, which stands in main.json, while main.json refers back
    // to this file's object as "#one".
    Write("levels/one.json", R"({"object": {"name": "One", "id": "one", "children": [
        {"name": "Crate", "components": [{"type": "Everything", "fields": {
            "target": {"ref": "Manager"},
            "onFire": [{"target": "Manager", "component": "Target", "operation": "Hit"}]}}]}]}})");
    // The nested include is relative to the file that holds it, so "deeper/three.json" is found
    // under levels, not beside main.json.
    Write("levels/two.json",
          R"({"object": {"name": "Two", "children": [{"include": "deeper/three.json"}]}})");
    Write("levels/deeper/three.json", R"({"object": {"name": "Three"}})");
    ASSERT_TRUE(LoadMain(R"({"objects": [
        {"name": "Manager", "components": [{"type": "Target"}, {"type": "Everything", "fields": {
            "other": {"ref": "#one"}}}]},
        {"name": "Levels", "children": [{"include": "levels/one.json"}, {"include": "levels/two.json"}]},
        {"name": "Last"}]})"))
        << diag.ToString();

    // Lists the roots and their direct children only. Three lies one level deeper and is checked
    // on its own below.
    std::vector<std::string> order;
    for (GameObject* root : engine.ActiveScene()->Roots()) {
        order.push_back(root->Name());
        for (int i = 0; i < root->transform.ChildCount(); ++i)
            order.push_back(root->Name() + "/" + root->transform.GetChild(i).gameObject.Name());
    }
    EXPECT_THAT(order, ElementsAre("Manager", "Levels", "Levels/One", "Levels/Two", "Last"));
    EXPECT_EQ(&Find("Levels/Two/Three").transform.Parent()->gameObject, &Find("Levels/Two"));
    // Manager stands before Levels in the file, so its reference points forward to an object that
    // an include brings in later.
    EXPECT_EQ(Find("Manager").GetComponent<Everything>()->other.Get(), &Find("Levels/One"));

    Everything* crate = Find("Levels/One/Crate").GetComponent<Everything>().Get();
    EXPECT_EQ(crate->target.Get(), Find("Manager").GetComponent<Target>());
    // Goes through the listener declared in levels/one.json, so one hit shows that the event
    // reached the component from main.json.
    crate->onFire.Invoke();
    EXPECT_EQ(Find("Manager").GetComponent<Target>()->hits, 1);
}

TEST_F(IncludeTest, ErrorsNameTheIncludedFileAndThePointerInsideIt) {
    Write("level.json", R"({"object": {"name": "Level", "children": [
        {"components": [{"type": "Everything", "fields": {"sped": 1, "target": {"ref": "Nowhere"}}}]},
        {"id": "dup"}]}})");
    EXPECT_FALSE(LoadMain(R"({"objects": [{"id": "dup"}, {"include": "level.json"}]})"));
    // The order matters: the unresolved reference comes last although it belongs to child 0, after
    // the duplicate id of child 1. The place of the first "dup" is a pointer into main.json, while
    // the error itself is filed under level.json.
    EXPECT_THAT(
        FileErrors(),
        ElementsAre("level.json: /object/children/0/components/0/fields/sped: Everything has no field "
                    "\"sped\" (did you mean \"speed\"?)",
                    "level.json: /object/children/1/id: duplicate id \"dup\" (first declared at "
                    "/objects/0/id)",
                    "level.json: /object/children/0/components/0/fields/target: no object at path "
                    "\"Nowhere\""));
}

// One faulty include and the first error it must give. A null content means that inc.json does not
// exist for that row.
struct BrokenInclude {
    const char* reason;
    const char* entry;   ///< the entry in the main file's objects list
    const char* content; ///< of inc.json, when written
    std::string error;   ///< "file: where: message"
};

TEST_F(IncludeTest, BrokenIncludesAreErrorsAndNothingLoads) {
    // Built at run time because some messages quote a path in this test's temporary folder. The
    // rows with "../inc.json" and "/etc/hostname" expect a complaint about where the file lies,
    // not about whether it can be read.
    const std::vector<BrokenInclude> cases = {
        {"a file that is not there", R"({"include": "gone.json"})", nullptr,
         "main.json: /objects/0/include: the included file \"" + Path("gone.json") +
             "\" cannot be read (no such file?)"},
        {"a path that leaves the folder", R"({"include": "../inc.json"})", nullptr,
         "main.json: /objects/0/include: an included file lies beside this file or below it: "
         "\"../inc.json\""},
        {"an absolute path", R"({"include": "/etc/hostname"})", nullptr,
         "main.json: /objects/0/include: an included file lies beside this file or below it: "
         "\"/etc/hostname\""},
        {"not a file name", R"({"include": 3})", nullptr,
         "main.json: /objects/0/include: expected a file name relative to this file, found 3"},
        {"other keys beside include", R"({"include": "inc.json", "name": "X"})", R"({"object": {}})",
         "main.json: /objects/0/name: unknown key \"name\""},
        {"a file that includes itself", R"({"include": "inc.json"})",
         R"({"object": {"children": [{"include": "inc.json"}]}})",
         "inc.json: /object/children/0/include: \"" + Path("inc.json") +
             "\" includes itself through this entry"},
        {"a scene instead of one object", R"({"include": "inc.json"})", R"({"objects": []})",
         "inc.json: /objects: unknown key \"objects\" (did you mean \"object\"?)"},
        {"broken JSON", R"({"include": "inc.json"})", "{\"object\": {,}}",
         "inc.json: line 1, column 13: syntax error while parsing object key - unexpected ','; expected "
         "string literal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Clears what the previous row wrote, so a row without content really runs without
        // inc.json. Removing a file that is not there is no error.
        std::filesystem::remove(dir.File("inc.json"));
        if (c.content) Write("inc.json", c.content);
        EXPECT_FALSE(LoadMain(std::string(R"({"objects": [)") + c.entry + "]}"));
        auto errors = FileErrors();
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, so a broken include may be followed by others.
        EXPECT_EQ(errors.front(), c.error);
    }
    // The scene from SetUp is still the active one after every failed load in the loop.
    EXPECT_EQ(engine.ActiveScene()->Name(), "running");
}

} // namespace

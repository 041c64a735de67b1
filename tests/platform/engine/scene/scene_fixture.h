#pragma once
// A running engine with the test types, a few assets and a scene list whose scene 0 keeps running while
// scene 1 is loaded from the text under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "tests/platform/engine/scene/scene_test_types.h"
#include "tests/support/test_support.h"

namespace scene_test {

inline std::string DataDir() {
    return FPS_SCENE_TEST_DATA;
}

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string, so the mistake shows up later, when the text is loaded.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A template with a reference into itself and an event bound inside it.
inline const char* kCrateTemplate = R"({
  "root": {
    "components": [{"type": "Target"}],
    "children": [{
      "name": "Lid",
      "components": [{"type": "Everything", "fields": {
        "place": {"ref": "Crate/Lid"},
        "target": {"ref": "Crate"},
        "other": {"ref": "Crate"},
        "onFire": [{"target": "Crate", "component": "Target", "operation": "Hit"}]
      }}]
    }]
  }
})";

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineTypes();
        RegisterSceneTestTypes();
        Calls().clear();
        assets.Create<AudioClip>("Click")->length = 0.25f;
        assets.Create<Texture>("Rust");
        assets.Create<Material>("Metal");
        crate = assets.Create<TemplateAsset>("Crate");
        Diagnostics templateDiag;
        crate->SetRoot(LoadTemplateText(kCrateTemplate, "crate.json", Context(), templateDiag, "Crate"));
        ASSERT_FALSE(templateDiag.HasErrors()) << templateDiag.ToString();
        engine.SetSceneList(
            {{"running",
              [](Scene& s) {
                  Engine::Current().CreateObject("Runner", &s).AddComponent<Target>();
                  return true;
              }},
             {"under test", [this](Scene& s) { return LoadSceneText(text, file, s, Context(), diag); }}});
        ASSERT_TRUE(engine.LoadSceneNow(0));
        Calls().clear();
    }

    LoadContext Context() { return LoadContext{&project, &assets}; }

    /// Loads the text as scene 1; false with the errors in diag when it did not load.
    bool Load(std::string sceneText) {
        // Has to be set before LoadSceneNow, which runs the builder that reads it.
        text = std::move(sceneText);
        diag.Clear();
        LogCapture quiet;
        return engine.LoadSceneNow(1);
    }
    bool LoadFile(const std::string& name) { return Load(ReadFile(DataDir() + "/" + name)); }

    /// The messages without the file name, one per error.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        // Warnings are skipped. An error at "a" with message "b" becomes "a: b", and one without a
        // place is the bare message.
        for (const auto& d : diag.All())
            if (!d.warning) out.push_back(d.where.empty() ? d.message : d.where + ": " + d.message);
        return out;
    }

    // Compares the whole path with each root first, then splits at the first slash: "Spawns/A"
    // looks for "A" below the root "Spawns". If that root has no such child, the search goes on
    // with the next root.
    GameObject& Find(const std::string& path) {
        for (GameObject* root : engine.ActiveScene()->Roots()) {
            if (root->Name() == path) return *root;
            auto slash = path.find('/');
            if (slash != std::string::npos && root->Name() == path.substr(0, slash))
                if (Transform* t = root->transform.Find(path.substr(slash + 1))) return t->gameObject;
        }
        ADD_FAILURE() << "no object " << path;
        // The return type is a reference, so there is no null to give back; the exception ends the
        // test.
        throw std::runtime_error("no object " + path);
    }

    Engine engine;
    AssetRegistry assets;
    ProjectSettings project = [] {
        ProjectSettings p = ProjectSettings::Defaults();
        p.tags.push_back("Weapon");
        return p;
    }();
    TemplateAsset* crate = nullptr;
    std::string file = "test.json"; ///< the name the scene text loads as (included files are found beside it)
    std::string text;
    Diagnostics diag;
};

} // namespace scene_test

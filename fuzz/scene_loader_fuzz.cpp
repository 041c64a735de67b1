// Feeds arbitrary text to the loader as a scene file (built into a scene being loaded, woken when it
// loads) and as a template file. Nothing it is given may crash, leak or leave a half-loaded scene.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "tests/platform/engine/scene/scene_test_types.h"

using namespace engine;

namespace {

struct World {
    World() {
        Log::RemoveSink(Log::Console());
        RegisterEngineTypes();
        scene_test::RegisterSceneTestTypes();
        assets.Create<AudioClip>("Click");
        assets.Create<Material>("Metal");
        assets.Create<Texture>("Rust");
        crate = assets.Create<TemplateAsset>("Crate");
        crate->SetRoot(&engine.CreateTemplate("Crate"));
        crate->Root()->AddComponent<scene_test::Target>();
    }
    Engine engine;
    AssetRegistry assets;
    ProjectSettings project = ProjectSettings::Defaults();
    TemplateAsset* crate = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LoadContext context{&world.project, &world.assets};
    Diagnostics diag;
    world.engine.SetSceneList(
        {{"fuzzed", [&](Scene& scene) { return LoadSceneText(text, "fuzz.json", scene, context, diag); }},
         {"empty", [](Scene&) { return true; }}});
    bool loaded = world.engine.LoadSceneNow(0);
    if (loaded == diag.HasErrors()) __builtin_trap(); // loads exactly when there is no error
    if (loaded) world.engine.Step(1.0 / 60);
    world.engine.LoadSceneNow(1);

    Diagnostics templateDiag;
    if (GameObject* root = LoadTemplateText(text, "fuzz.json", context, templateDiag)) {
        Instantiate(*root, Vector3{0, 0, 0}, QuaternionIdentity());
        Destroy(*root);
    }
    world.engine.Step(1.0 / 60);
    world.engine.LoadSceneNow(1);
    return 0;
}

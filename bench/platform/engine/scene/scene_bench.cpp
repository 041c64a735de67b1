// Loading and waking a generated scene file of 5,000 objects with 3 components each; loading and
// unloading scenes of many root objects (the unload must stay linear in the roots).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/core/scene_event.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/scene/scene_loader.h"

using namespace engine;

namespace {

// Times the scene path from two sides. The first benchmark writes a generated scene to a temporary
// file and loads it through LoadSceneFile; the second builds bare roots in code so that no parsing
// is involved. Both give the engine a two-entry scene list, the full scene at index 0 and an empty
// one at index 1, and alternate between them, because loading the empty scene is what unloads the
// full one. The behaviours here exist to give the loader fields, references and listeners to fill.
constexpr int kObjects = 5000;

class Mover : public Behaviour {
public:
    float speed = 1;
    Vector3 direction{0, 0, 1};
    int laps = 0;
    void Awake() override { ++laps; }
    // These names are the keys GenerateScene writes under "fields", so a rename has to be made in
    // both places.
    static void Reflect(TypeBuilder<Mover>& t) {
        t.Field("speed", &Mover::speed).Field("direction", &Mover::direction).Field("laps", &Mover::laps);
    }
};

class Badge : public Behaviour {
public:
    std::string label;
    Color tint;
    std::vector<int> codes;
    static void Reflect(TypeBuilder<Badge>& t) {
        t.Field("label", &Badge::label).Field("tint", &Badge::tint).Field("codes", &Badge::codes);
    }
};

class Link : public Behaviour {
public:
    Ref<Transform> next;
    Ref<Mover> mover;
    SceneEvent onReach;
    // Empty on purpose of measurement: the scene file only needs an operation to bind a listener
    // to.
    void Reach() {}
    static void Reflect(TypeBuilder<Link>& t) {
        t.Field("next", &Link::next)
            .Field("mover", &Link::mover)
            .Field("onReach", &Link::onReach)
            .Method("Reach", &Link::Reach);
    }
};

// Each object links to the one before it by id, so the second phase resolves 10,000 references and
// binds 5,000 listeners.
std::string GenerateScene() {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < kObjects; ++i) {
        // Object 0 refers to itself, so the first reference also has a target that exists in the
        // file.
        int previous = i == 0 ? 0 : i - 1;
        // Objects lie on a grid 100 wide: object 250 goes to x 50, z 2, turned 250 degrees.
        s += "{\"name\": \"Object" + std::to_string(i) + "\", \"id\": \"o" + std::to_string(i) +
             "\", \"position\": [" + std::to_string(i % 100) + ", 0, " + std::to_string(i / 100) +
             "], \"rotation\": [0, " + std::to_string(i % 360) +
             ", 0], \"components\": ["
             "{\"type\": \"Mover\", \"fields\": {\"speed\": 2.5, \"direction\": [1, 0, 0], \"laps\": 3}}, "
             "{\"type\": \"Badge\", \"fields\": {\"label\": \"unit " +
             std::to_string(i) +
             "\", \"tint\": \"#ff8000\", \"codes\": [1, 2, 3]}}, "
             "{\"type\": \"Link\", \"fields\": {\"next\": {\"ref\": \"#o" +
             std::to_string(previous) + "\"}, \"mover\": {\"ref\": \"#o" + std::to_string(previous) +
             "\"}, \"onReach\": [{\"target\": \"#o" + std::to_string(previous) +
             "\", \"component\": \"Link\", \"operation\": \"Reach\"}]}}]}";
        // JSON allows no comma after the last element.
        s += i + 1 < kObjects ? ",\n" : "\n";
    }
    return s + "]}\n";
}

void BM_SceneLoad5000(benchmark::State& state) {
    RegisterEngineTypes();
    auto& r = TypeRegistry::Get();
    // The behaviours must be registered under the type names used in the file before the first
    // load.
    r.Register<Mover, Behaviour>("Mover");
    r.Register<Badge, Behaviour>("Badge");
    r.Register<Link, Behaviour>("Link");
    // The process id keeps runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("fps-bench-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "generated.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path) << GenerateScene();

    Engine engine;
    AssetRegistry assets;
    ProjectSettings project = ProjectSettings::Defaults();
    // Set from inside the loader callback, so the loop stops on a file error as well as on a
    // refused load.
    bool failed = false;
    engine.SetSceneList({{"generated",
                          [&](Scene& scene) {
                              Diagnostics diag;
                              bool ok = LoadSceneFile(path, scene, LoadContext{&project, &assets}, diag);
                              if (!ok) {
                                  diag.Log();
                                  failed = true;
                              }
                              return ok;
                          }},
                         {"empty", [](Scene&) { return true; }}});
    for (auto _ : state) {
        if (!engine.LoadSceneNow(0) || failed) {
            state.SkipWithError("the generated scene did not load");
            break;
        }
        // The next load unloads these 5,000 objects: not part of the measure.
        state.PauseTiming();
        engine.LoadSceneNow(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    // Reached after a failed load too, since the loop breaks instead of returning.
    std::filesystem::remove_all(dir);
}

// A scene of N roots built in code, each with a behaviour that woke, then unloaded by the next load: the
// teardown calls OnDisable and OnDestroy on every one and frees them all.
void BM_SceneUnload100k(benchmark::State& state) {
    RegisterEngineTypes();
    TypeRegistry::Get().Register<Mover, Behaviour>("Mover");
    const int roots = static_cast<int>(state.range(0));
    Engine engine;
    engine.SetSceneList({{"roots",
                          [&](Scene& scene) {
                              for (int i = 0; i < roots; ++i)
                                  engine.CreateObject("Root", &scene).AddComponent<Mover>();
                              return true;
                          }},
                         {"empty", [](Scene&) { return true; }}});
    for (auto _ : state) {
        // Both loads are timed here, so the figure covers building the roots as well as tearing
        // them down.
        if (!engine.LoadSceneNow(0) || !engine.LoadSceneNow(1)) {
            state.SkipWithError("the scenes did not load");
            break;
        }
    }
    // Counted per root, so linear work shows as a similar rate at each size, and a rate that falls
    // as the roots double points to something worse.
    state.SetItemsProcessed(state.iterations() * roots);
}

} // namespace

BENCHMARK(BM_SceneLoad5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SceneUnload100k)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Per-frame dispatch, messages by name and delayed calls by name.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"

using namespace engine;

namespace {

// Measures three per-frame costs of the engine: calling Update and LateUpdate on many components,
// sending a message by operation name, and running delayed calls by name. Each benchmark builds
// its own Engine. The two that go by name first register their component type, because Reflect is
// where the name is tied to the method. The two that step the engine run some frames before
// reading the allocation counter, so start-up work stays out of allocs_per_frame.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
    void LateUpdate() override { angle *= 0.5f; }
};

void BM_UpdateDispatch(benchmark::State& state) {
    constexpr int kComponents = 10'000;
    Engine engine;
    for (int i = 0; i < kComponents; ++i) engine.CreateObject("spinner").AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60); // starts, list rebuilds: out of the steady state
    std::uint64_t frames = 0;
    std::uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        engine.Step(1.0 / 60);
        ++frames;
    }
    std::uint64_t allocations = bench_support::AllocationCount() - before;
    // Each component gets two calls a frame, Update and LateUpdate, so a frame counts as 20,000
    // items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kComponents * 2);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_UpdateDispatch);

class Target : public Behaviour {
public:
    float hp = 0;
    static void Reflect(TypeBuilder<Target>& t) { t.Method("ChangeHealth", &Target::ChangeHealth); }
    void ChangeHealth(float delta) { hp += delta; }
};
class Other : public Behaviour {};

void BM_MessageByName(benchmark::State& state) {
    Engine engine;
    RegisterCoreTypes();
    TypeRegistry::Get().Register<Target, Behaviour>("Target");
    auto& g = engine.CreateObject("target");
    g.AddComponent<Other>(); // a component without the operation, as on real objects
    auto& t = g.AddComponent<Target>();
    const Value damage(-1.0f);
    for (auto _ : state) g.SendMessage("ChangeHealth", damage);
    benchmark::DoNotOptimize(t.hp);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MessageByName);

class Repeater : public Behaviour {
public:
    int calls = 0;
    static void Reflect(TypeBuilder<Repeater>& t) { t.Method("LookToTarget", &Repeater::LookToTarget); }
    void LookToTarget() {
        ++calls;
        // Each call queues the next one, so the load does not run out however many frames the
        // benchmark takes.
        Invoke("LookToTarget", 0);
    }
};

void BM_DelayedCallByName(benchmark::State& state) {
    constexpr int kCallers = 1'000;
    Engine engine;
    RegisterCoreTypes();
    TypeRegistry::Get().Register<Repeater, Behaviour>("Repeater");
    std::vector<Repeater*> all;
    for (int i = 0; i < kCallers; ++i) {
        auto& r = engine.CreateObject("r").AddComponent<Repeater>();
        r.Invoke("LookToTarget", 0);
        all.push_back(&r);
    }
    // Runs the first calls and their re-queuing before the counter is read, so growth of the
    // queues is not charged to the timed frames.
    engine.StepFrames(5);
    std::uint64_t before = bench_support::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(frames) : 0;
    // Counts one call per caller per frame, 1,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCallers);
}
BENCHMARK(BM_DelayedCallByName);

} // namespace

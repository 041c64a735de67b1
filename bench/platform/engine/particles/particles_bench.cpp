// 10,000 live particles advanced one frame (gravity and drag on; none dies during the run).

#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/particles/particle_emitter.h"

namespace {

// Measures Simulate alone: the emitter is configured while its object is inactive, filled to its
// maximum by a single Emit, and only then is the allocation baseline read, so filling the pool is
// not charged to the frames.
void BM_Particles10k(benchmark::State& state) {
    engine::RegisterEngineTypes();
    engine::Engine e;
    e.CreateScene("Particles");
    auto& g = e.CreateObject("Smoke");
    g.SetActive(false);
    auto& emitter = g.AddComponent<engine::ParticleEmitter>();
    emitter.maxParticles = 10000;
    // Far longer than the run can simulate at 1/60 s a call, so the live count reported at the end
    // should still be 10,000.
    emitter.startLifetime = 1e9f;
    emitter.startSpeed = 3;
    emitter.speedRandom = 0.5f;
    emitter.coneAngle = 40;
    emitter.gravityModifier = 0.2f;
    emitter.drag = 0.3f;
    emitter.playOnAwake = false;
    g.SetActive(true);
    emitter.Emit(10000);
    const std::uint64_t allocations = bench_support::AllocationCount();
    for (auto _ : state)
        emitter.Simulate(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        double(bench_support::AllocationCount() - allocations), benchmark::Counter::kAvgIterations);
    state.counters["live"] = emitter.ParticleCount();
}
BENCHMARK(BM_Particles10k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Mission scripting under load: a field of trigger volumes crossed by movers (their enter and exit events
// delivered each physics step), and the objective map's per-frame measuring.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/alloc_counter.h"
#include "game/framework/framework_types.h"
#include "game/mission/map_manager.h"
#include "game/mission/mission_types.h"
#include "game/mission/scene_triggers.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/ui/graphics.h"

namespace {

// Two benchmarks, each building its own engine and scene in code, running it past its start
// untimed, and taking an allocation baseline just before the timed loop. In the first, the timed
// loop shifts the movers and steps the engine, so the trigger listeners count events as the
// physics reports them. In the second, the loop moves the player and calls the map's Update
// directly, so the rest of the engine's frame stays out of the figure.
constexpr double kStep = 0.02; // one frame is one physics step

void BM_TriggerEvents(benchmark::State& state) {
    constexpr int kColumns = 20, kRows = 50, kMovers = 50;
    constexpr float kSpacing = 2, kSpeed = 0.25f; // metres per step: a box edge every few steps
    engine::RegisterEngineTypes();
    Kv::RegisterFrameworkTypes();
    RegisterMissionTypes();
    engine::Engine engine;
    // Holds on to the engine, so it is declared after it and destroyed before it. Nothing below
    // calls it directly; engine.Step drives the frame.
    engine::PhysicsWorld physics{engine};
    std::int64_t events = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            auto& volume = engine.CreateObject("Volume");
            volume.transform.SetPosition({column * kSpacing, 1, row * kSpacing});
            volume.AddComponent<engine::BoxCollider>().isTrigger = true;
            auto& trigger = volume.AddComponent<Kv::Utils::Kv_SimpleTrigger>();
            trigger.layerToDetect = 1;
            trigger.onTriggerEnter.AddListener([&events](engine::Ref<engine::Collider>) { ++events; });
            trigger.onTriggerExit.AddListener([&events](engine::Ref<engine::Collider>) { ++events; });
        }
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < kMovers; ++i) {
        auto& mover = engine.CreateObject("Mover");
        mover.SetTag("Player");
        // One mover per row. The 0.37 m stagger is not a multiple of the 0.25 m step, so the
        // movers do not meet box edges in the same frame.
        mover.transform.SetPosition({-1.0f - 0.37f * static_cast<float>(i), 1, i * kSpacing});
        mover.transform.SetLocalScale({0.6f, 0.6f, 0.6f});
        mover.AddComponent<engine::BoxCollider>();
        mover.AddComponent<engine::Rigidbody>().isKinematic = true;
        movers.push_back(&mover.transform);
    }
    const float end = kColumns * kSpacing;
    auto move = [&] {
        for (engine::Transform* t : movers) {
            engine::Vector3 p = t->Position();
            // Wraps to just before the first column: at 39.75 the next position is 40, which is
            // kept, and the step after that returns to -1.
            p.x = p.x + kSpeed > end ? -1.0f : p.x + kSpeed;
            t->SetPosition(p);
        }
    };
    // Warm-up: in 200 steps a mover covers 50 m, so even the last one, starting at -19.13, is well
    // inside the field when measuring begins.
    for (int i = 0; i < 200; ++i) {
        move();
        engine.Step(kStep);
    }
    // Drops the warm-up's events, so the total divides cleanly by the timed steps alone.
    events = 0;
    const std::uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        move();
        engine.Step(kStep);
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["events_per_step"] = static_cast<double>(events) / steps;
    state.counters["allocs_per_step"] = static_cast<double>(bench_support::AllocationCount() - before) / steps;
}
BENCHMARK(BM_TriggerEvents)->Unit(benchmark::kMicrosecond);

void BM_MapFrame(benchmark::State& state) {
    engine::RegisterEngineTypes();
    Kv::RegisterFrameworkTypes();
    RegisterMissionTypes();
    engine::Engine engine;
    auto& player = engine.CreateObject("Player");
    auto& mapObject = engine.CreateObject("Map");
    // Kept inactive until the markers, the player, the readout and the waypoints are in place,
    // then switched on and stepped once before measuring.
    mapObject.SetActive(false);
    auto& map = mapObject.AddComponent<MapManager>();
    map.MarkerParent = &engine.CreateObject("Markers");
    map._player = &player.transform;
    map._DistanceShow = &engine.CreateObject("Distance").AddComponent<engine::Text>();
    for (int i = 0; i < 5; ++i) {
        auto& checkpoint = engine.CreateObject("cp");
        checkpoint.transform.SetParent(&mapObject.transform);
        // Checkpoints stand at z = 100 to 500. The player walks between -50 and 50, so it stays
        // about 50 m or more from the nearest, far outside the completion distance of 3.
        checkpoint.transform.SetPosition({0, 0, 100.0f * (i + 1)});
        map.CheckPoints.push_back({});
        map.CheckPoints[i].CompletionDistance = 3;
    }
    map.RebuildWaypoints();
    mapObject.SetActive(true);
    engine.Step(kStep);
    // The player walks at 5 m/s: the readout changes every twelfth frame or so, as in play.
    float z = -50;
    const std::uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        z += 5.0f / 60.0f;
        if (z > 50) z = -50;
        player.transform.SetPosition({0, 0, z});
        map.Update();
    }
    benchmark::DoNotOptimize(map.DistanceLeft);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MapFrame);

} // namespace

// Physics on the layout shared with a peer engine (../shared/bench/layout from the repo root, or
// FPS_BENCH_LAYOUT): 1,000 static boxes, 1,000 rays through them, 200 spheres dropped onto them.
// Each query benchmark checks itself once against a brute-force analytic answer, outside the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/support/alloc_counter.h"
#include "bench/support/bench_layout.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_types.h"

using namespace engine;

// C++ allocations are counted by bench/support/alloc_counter (Bullet's own go through malloc and are not).

namespace {

using Layout = bench_support::BenchLayout;
using BoxRow = bench_support::LayoutBox;
using RayRow = bench_support::LayoutRay;

// The 1,000 boxes in a fresh engine and physics world; spheres too when asked.
struct Scene {
    // Declared before the world, which is built on it, and so destroyed after it. The pointers in
    // bodies refer to components of this engine's objects and are valid only while the scene
    // lives.
    Engine engine;
    PhysicsWorld world{engine};
    std::vector<Rigidbody*> bodies;

    explicit Scene(bool withSpheres) {
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        // The same 0.02 s that the step benchmarks pass by hand.
        engine.GetClock().fixedDeltaTime = 0.02f;
        const Layout& l = Layout::Get();
        for (const BoxRow& b : l.boxes) {
            auto& g = engine.CreateObject("Box");
            g.transform.SetPosition(b.center);
            // The layout stores half extents and the collider takes full ones: a half of 1.5 gives
            // a box 3 m on a side.
            g.AddComponent<BoxCollider>().size = Vector3(2 * b.half);
        }
        if (withSpheres)
            for (Vector3 p : l.spheres) {
                auto& g = engine.CreateObject("Sphere");
                g.transform.SetPosition(p);
                g.AddComponent<SphereCollider>().radius = l.sphereRadius;
                auto& rb = g.AddComponent<Rigidbody>();
                rb.sleepThreshold = 0; // never sleeps
                bodies.push_back(&rb);
            }
        world.SyncTransforms(); // builds the Bullet world outside the timing
    }
};

// --- Brute force ---------------------------------------------------------------------------------

// Closest entry of a ray into the axis-aligned boxes, in double; -1 when none within maxDistance.
double BruteRay(const Layout& l, const RayRow& r) {
    double o[3] = {r.from.x, r.from.y, r.from.z};
    double d[3] = {double(r.to.x) - o[0], double(r.to.y) - o[1], double(r.to.z) - o[2]};
    // The direction is normalised so that the t values below are metres, comparable with a ray
    // cast's distance. The two ends of a ray must differ, since this length is the divisor.
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d)
        c /= len;
    double best = -1;
    for (const BoxRow& b : l.boxes) {
        double c[3] = {b.center.x, b.center.y, b.center.z};
        // The part of the ray still inside the box's slabs, narrowed axis by axis. Starting at 0
        // means a ray that begins inside a box enters it at distance 0.
        double t0 = 0, t1 = len;
        bool hit = true;
        for (int a = 0; a < 3 && hit; ++a) {
            // A ray parallel to this pair of faces never crosses them, and dividing by zero would
            // spoil the interval. It can only hit if its origin already lies between them.
            if (d[a] == 0) {
                hit = std::abs(o[a] - c[a]) <= b.half;
                continue;
            }
            double lo = (c[a] - b.half - o[a]) / d[a], hi = (c[a] + b.half - o[a]) / d[a];
            // A negative direction meets the far face first: origin 0, centre -5, half 1 and
            // direction -1 give 6 and 4, swapped to 4 and 6.
            if (lo > hi) std::swap(lo, hi);
            t0 = std::max(t0, lo);
            t1 = std::min(t1, hi);
            hit = t0 <= t1;
        }
        // A negative best means no hit yet, which is unambiguous because t0 starts at 0 and only
        // grows.
        if (hit && (best < 0 || t0 < best)) best = t0;
    }
    return best;
}

// Counts the boxes whose nearest point lies within the radius; a box that just touches the sphere
// counts.
int BruteOverlap(const Layout& l, Vector3 center, double radius) {
    int n = 0;
    for (const BoxRow& b : l.boxes) {
        double d2 = 0;
        for (int a = 0; a < 3; ++a) {
            // Distance from the centre to the box along one axis, 0 when between its faces. With
            // the box at 0, half 1 and the centre at 4, the candidates are -5, 0 and 3, so e is 3.
            double e = std::max(
                {double(b.center[a]) - b.half - center[a], 0.0, double(center[a]) - b.center[a] - b.half});
            d2 += e * e;
        }
        if (d2 <= radius * radius) ++n;
    }
    return n;
}

// The error covers only rays that both sides call a hit; a disagreement over hit or miss is
// counted apart, since it has no distance to compare.
struct RayCheck {
    double maxError = 0;
    int mismatches = 0;
    int hits = 0;
};

// Runs each layout ray through the given cast and through BruteRay. The cast must return metres
// from the ray's start, or a negative value for a miss, so that the signs can be compared first.
template <class Cast> RayCheck CheckRays(const Layout& l, Cast&& cast) {
    RayCheck check;
    for (const RayRow& r : l.rays) {
        double expected = BruteRay(l, r);
        double got = cast(r); // -1 for a miss
        if ((expected < 0) != (got < 0)) {
            ++check.mismatches;
            continue;
        }
        if (expected < 0) continue;
        ++check.hits;
        check.maxError = std::max(check.maxError, std::abs(got - expected));
    }
    return check;
}

void Report(benchmark::State& state, const RayCheck& c) {
    state.counters["max_error_m"] = c.maxError;
    state.counters["hit_or_miss_wrong"] = c.mismatches;
    state.counters["hits"] = c.hits;
}

// --- Benchmarks ----------------------------------------------------------------------------------

void BM_RayCast1000Boxes(benchmark::State& state) {
    Scene scene(false);
    const Layout& l = Layout::Get();
    // The direction goes in unnormalised and the ray's length is passed separately as the limit.
    // No world is passed either, so the scene above has to stay alive while this runs.
    auto cast = [](const RayRow& r) {
        auto hit = Physics::Raycast(r.from, r.to - r.from, Distance(r.from, r.to));
        return hit ? double(hit->distance) : -1.0;
    };
    RayCheck check = CheckRays(l, cast);
    // Read after the check, so allocations made by that first pass over the rays are left out.
    std::size_t allocations = bench_support::AllocationCount();
    for (auto _ : state)
        for (const RayRow& r : l.rays) {
            auto hit = Physics::Raycast(r.from, r.to - r.from, Distance(r.from, r.to));
            benchmark::DoNotOptimize(hit);
        }
    // Divided by the rays here and by the iterations through the flag: 20,000 allocations over 10
    // passes of 1,000 rays would read as 2.
    state.counters["allocs_per_ray"] = benchmark::Counter(
        double(bench_support::AllocationCount() - allocations) / double(l.rays.size()), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(l.rays.size()));
    Report(state, check);
}
BENCHMARK(BM_RayCast1000Boxes)->Unit(benchmark::kMicrosecond);

// The same rays handed straight to Bullet, as the floor against which the engine's own ray cast
// can be read. The scene's constructor has already synced the boxes into the native world.
void BM_RayCastRawBullet1000Boxes(benchmark::State& state) {
    Scene scene(false);
    const Layout& l = Layout::Get();
    btDiscreteDynamicsWorld& world = scene.world.NativeWorld();
    auto cast = [&](const RayRow& r) {
        btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        // Bullet reports the hit as a fraction of the segment, so it is scaled to metres: 0.25 of
        // a 40 m ray is 10.
        return cb.hasHit() ? double(cb.m_closestHitFraction) * Distance(r.from, r.to) : -1.0;
    };
    RayCheck check = CheckRays(l, cast);
    for (auto _ : state)
        for (const RayRow& r : l.rays) {
            btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(l.rays.size()));
    Report(state, check);
}
BENCHMARK(BM_RayCastRawBullet1000Boxes)->Unit(benchmark::kMicrosecond);

void BM_SphereOverlap1000Boxes(benchmark::State& state) {
    Scene scene(false);
    const Layout& l = Layout::Get();
    constexpr float kRadius = 5;
    // One vector serves all the queries. The checking pass uses it first, so its early growth
    // falls before the allocation baseline.
    std::vector<Collider*> found;
    int wrong = 0;
    long total = 0;
    for (const RayRow& r : l.rays) { // the ray origins serve as sphere centres
        int n = Physics::OverlapSphereNonAlloc(r.from, kRadius, found);
        wrong += n != BruteOverlap(l, r.from, kRadius);
        total += n;
    }
    std::size_t allocations = bench_support::AllocationCount();
    for (auto _ : state)
        for (const RayRow& r : l.rays) {
            Physics::OverlapSphereNonAlloc(r.from, kRadius, found);
            benchmark::DoNotOptimize(found.data());
        }
    state.counters["allocs_per_query"] = benchmark::Counter(
        double(bench_support::AllocationCount() - allocations) / double(l.rays.size()), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(l.rays.size()));
    state.counters["count_wrong"] = wrong;
    state.counters["mean_found"] = double(total) / double(l.rays.size());
}
BENCHMARK(BM_SphereOverlap1000Boxes)->Unit(benchmark::kMicrosecond);

// Spheres at rest on top of the box below them, within 2 cm.
int RestingOnTheirBoxes(const Scene& scene) {
    const Layout& l = Layout::Get();
    int n = 0;
    for (const Rigidbody* body : scene.bodies) {
        const Vector3 p = body->transform.Position();
        const BoxRow* below = nullptr;
        float best = 0;
        for (const BoxRow& b : l.boxes) {
            // Heights are zeroed so that the nearest box is chosen by horizontal distance alone.
            const float d = Distance(Vector3(p.x, 0, p.z), Vector3(b.center.x, 0, b.center.z));
            if (!below || d < best) below = &b, best = d;
        }
        // The sphere's centre must be within half a box width of the box's centre horizontally,
        // and at resting height. For a box at y 0 with half 1 and a radius of 0.5 that is 1.5,
        // give or take less than 0.02.
        n += best <= below->half && std::abs(p.y - (below->center.y + below->half + l.sphereRadius)) < 0.02f;
    }
    return n;
}

// One iteration: a fresh drop, 600 steps. The "step" counter is the time per step; allocations are
// counted over the second half, once every sphere has landed. Where they came to rest, and the contact
// pairs at the end, show that a faster world still ends the drop the same way.
void BM_PhysicsStep200Bodies(benchmark::State& state) {
    constexpr int kSteps = 600;
    std::size_t lateAllocations = 0;
    int resting = 0, pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that both building and destroying the scene can happen while the
        // timer is paused.
        auto scene = std::make_unique<Scene>(true);
        state.ResumeTiming();
        // The 600 steps are 12 simulated seconds, run in two halves only so that the allocation
        // count can start at the middle.
        for (int i = 0; i < kSteps / 2; ++i)
            scene->world.OnPhysicsStep(0.02f);
        std::size_t before = bench_support::AllocationCount();
        for (int i = kSteps / 2; i < kSteps; ++i)
            scene->world.OnPhysicsStep(0.02f);
        lateAllocations += bench_support::AllocationCount() - before;
        state.PauseTiming();
        // Overwritten on each iteration, so the counters describe the last drop.
        resting = RestingOnTheirBoxes(*scene);
        pairs = scene->world.ContactPairCount();
        scene.reset();
        state.ResumeTiming();
    }
    // Rate and invert together turn steps per second into seconds per step: one iteration of 600
    // steps in 0.6 s reads as 1 ms.
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Averaged per iteration, so this is the total for the 300 late steps of a drop, not a figure
    // per step.
    state.counters["allocs_late_steps"] =
        benchmark::Counter(double(lateAllocations), benchmark::Counter::kAvgIterations);
    state.counters["resting"] = resting;
    state.counters["contact_pairs"] = pairs;
}
BENCHMARK(BM_PhysicsStep200Bodies)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The same drop with Bullet's step alone, to show what the sync, write-back and contact pass cost.
void BM_PhysicsStep200BodiesBulletOnly(benchmark::State& state) {
    constexpr int kSteps = 600;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(true);
        btDiscreteDynamicsWorld& world = scene->world.NativeWorld();
        state.ResumeTiming();
        // With zero substeps allowed, Bullet takes the given time as one variable step, so each
        // call advances the world exactly once, without its accumulator or interpolation.
        for (int i = 0; i < kSteps; ++i)
            world.stepSimulation(0.02f, 0, 0.02f);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep200BodiesBulletOnly)->Unit(benchmark::kMillisecond);

// What a step spends noticing changes in 1,000 static colliders when there are none.
void BM_SyncUnchanged1000Boxes(benchmark::State& state) {
    // The constructor has already synced the boxes, so even the first timed call finds nothing
    // moved.
    Scene scene(false);
    for (auto _ : state)
        scene.world.SyncTransforms();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SyncUnchanged1000Boxes)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

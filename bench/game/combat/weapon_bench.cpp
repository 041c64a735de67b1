// One hit-scan pellet with spread through the shared layout (1,000 boxes on a ground) among 30 soldiers
// with hit zones, with its damage dispatch (messages, hit zone, NPC receiver) and every effect on:
// muzzle flash, shell, bullet hole from the pool, hit effect. Allocations are counted per shot.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/bench_layout.h"
#include "game/combat/location_damage.h"
#include "game/combat/weapon.h"
#include "game/game_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/weapons/bullet_hole_pool.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Every damage here is a multiple of 8, which a float near this value still holds exactly.
constexpr float kHitPoints = 1e8f;

// A box collider on a soldier: centre and full size are in the soldier's own space, with the feet
// at y = 0. The multiplier goes to the zone's LocationDamage.
struct Zone {
    const char* name;
    Vector3 center, size;
    float multiplier;
};
// Stacked without overlap in height: legs from 0 to 0.9, torso to 1.5, head from 1.525 to 1.775.
// The arms start at x = 0.245, just outside the torso's edge at 0.225.
constexpr Zone kZones[] = {
    {"Head", {0, 1.65f, 0}, {0.25f, 0.25f, 0.25f}, 4},
    {"Torso", {0, 1.2f, 0}, {0.45f, 0.6f, 0.25f}, 1},
    {"ArmL", {-0.32f, 1.2f, 0}, {0.15f, 0.6f, 0.15f}, 0.5f},
    {"ArmR", {0.32f, 1.2f, 0}, {0.15f, 0.6f, 0.15f}, 0.5f},
    {"LegL", {-0.12f, 0.45f, 0}, {0.18f, 0.9f, 0.18f}, 0.5f},
    {"LegR", {0.12f, 0.45f, 0}, {0.18f, 0.9f, 0.18f}, 0.5f},
};

// Makes a template with one small burst; count must stay within the 16-particle limit to be
// emitted whole.
GameObject& Effect(engine::Engine& e, const char* name, int count) {
    GameObject& t = e.CreateTemplate(name);
    auto& emitter = t.AddComponent<engine::ParticleEmitter>();
    emitter.maxParticles = 16;
    emitter.bursts.push_back({0, count});
    emitter.startLifetime = 0.2f;
    return t;
}

// The whole scene for one benchmark, built anew by each so that damage and filled pools do not
// carry over. The engine is declared before the physics world, which is built from it and so must
// be destroyed first. The raw pointers refer to components inside that engine.
struct Range {
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    Weapon* gun = nullptr;
    std::vector<Vector3> aims;
    std::vector<kits::fps::CharacterDamage*> soldiers;

    Range() {
        RegisterGameTypes();
        engine.CreateScene("Range");
        const auto& layout = bench_support::BenchLayout::Get();
        GameObject& ground = engine.CreateObject("Ground");
        // Half the thickness below zero, so the ground's top face lies at y = 0, where the
        // soldiers stand.
        ground.transform.SetPosition({0, -0.1f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {120, 0.2f, 120};
        for (const auto& b : layout.boxes) {
            GameObject& g = engine.CreateObject("Box");
            g.transform.SetPosition(b.center);
            // The layout stores half extents and the collider takes full ones.
            g.AddComponent<engine::BoxCollider>().size = Vector3(2 * b.half);
        }
        // Soldiers stand at the starts of the layout's first 30 rays, dropped to the ground, so
        // the layout must hold at least that many.
        for (int i = 0; i < 30; ++i) {
            const Vector3 at{layout.rays[i].from.x, 0, layout.rays[i].from.z};
            GameObject& root = engine.CreateObject("Soldier");
            root.SetTag("Enemy");
            root.transform.SetPosition(at);
            auto& npc = root.AddComponent<kits::fps::CharacterDamage>();
            npc.hitPoints = kHitPoints; // stands for the whole run
            root.AddComponent<kits::fps::AI>();
            soldiers.push_back(&npc);
            for (const Zone& z : kZones) {
                GameObject& part = engine.CreateObject(z.name);
                part.transform.SetParent(&root.transform, false);
                part.transform.SetLocalPosition(z.center);
                part.AddComponent<engine::BoxCollider>().size = z.size;
                part.AddComponent<LocationDamage>().damageMultiplier = z.multiplier;
            }
            // A height of 1.3 on the soldier's axis is inside the torso box, leaving room for the
            // spread to stray into other zones.
            aims.push_back(at + Vector3{0, 1.3f, 0});
        }

        GameObject& flash = Effect(engine, "Flash", 6);
        GameObject& spark = Effect(engine, "Spark", 8);
        GameObject& casing = engine.CreateTemplate("Casing");
        casing.AddComponent<engine::CapsuleCollider>().radius = 0.005f;
        casing.AddComponent<engine::Rigidbody>().mass = 0.01f;
        auto& pool = engine.CreateObject("Holes").AddComponent<kits::weapons::BulletHolePool>();

        GameObject& holder = engine.CreateObject("Gun");
        holder.transform.SetPosition({0, 1.6f, 0});
        GameObject& ejector = engine.CreateObject("Ejector");
        ejector.transform.SetParent(&holder.transform, false);
        ejector.transform.SetLocalPosition({0.3f, 0, -0.3f});
        gun = &holder.AddComponent<Weapon>();
        gun->type = WeaponType::Raycast;
        gun->infiniteAmmo = true;
        gun->accuracyDropPerShot = 0;
        gun->muzzleEffects = {&flash};
        gun->hitEffects = {&spark};
        gun->spitShells = true;
        gun->shell = &casing;
        gun->shellSpitPosition = &ejector.transform;
        gun->defaultBulletHoles.push_back(&pool);
        gun->recoil = false; // the holder is its own model: recoil would walk it away
        engine.StepFrames(2);
        // Set after the two frames so that it is the last value written before the shots. With the
        // drop per shot at zero, the spread stays the same over the run.
        gun->currentAccuracy = 90; // spread 0.01 per axis
        // The shots follow with no further engine step, so the colliders' positions are brought up
        // to date here.
        engine::Physics::SyncTransforms();
    }

    // Takes a running count and goes round the soldiers: 30 is the first again. The engine is not
    // stepped between shots, so frame work such as moving particles stays out of the timing.
    void Shot(std::size_t i) {
        gun->transform.LookAt(aims[i % aims.size()]);
        gun->Fire();
    }

    // Adds up the loss in double, so small amounts are not rounded away in the total.
    double DamageTaken() const {
        double sum = 0;
        for (const auto* npc : soldiers)
            sum += double(kHitPoints) - double(npc->hitPoints);
        return sum;
    }
};

void BM_RaycastWeaponShot(benchmark::State& state) {
    // Declared before the range so that it also covers the scene's construction and teardown.
    engine::LogCapture quiet;
    Range range;
    // Fills every ring, the pool and the engine's sound log to their fixed sizes.
    for (std::size_t i = 0; i < 6000; ++i)
        range.Shot(i);
    // Taken after the filling shots, so their damage is left out of the average.
    const double before = range.DamageTaken();
    std::size_t shot = 0;
    const std::uint64_t allocations = bench_support::AllocationCount();
    for (auto _ : state)
        range.Shot(shot++);
    // The counter divides the total by the number of iterations, giving a figure per shot.
    state.counters["allocs_per_shot"] = benchmark::Counter(
        double(bench_support::AllocationCount() - allocations), benchmark::Counter::kAvgIterations);
    state.counters["errors"] = quiet.Errors();
    // About the gun's power (80) times the zones' multipliers: shows the damage reached the soldiers.
    state.counters["damage_per_shot"] =
        benchmark::Counter(range.DamageTaken() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastWeaponShot)->Unit(benchmark::kMicrosecond);

// The ray alone, and the shot without its effects: where the time of a shot goes.
void BM_RaycastWeaponShotRayOnly(benchmark::State& state) {
    // Casts straight at the aim point, with no spread and no Fire, so nothing is damaged and no
    // filling shots are needed.
    engine::LogCapture quiet;
    Range range;
    std::size_t shot = 0;
    int hits = 0, zones = 0;
    for (auto _ : state) {
        range.gun->transform.LookAt(range.aims[shot++ % range.aims.size()]);
        auto h =
            engine::Physics::Raycast(range.gun->transform.Position(), range.gun->transform.Forward(), 9999);
        hits += h.has_value();
        // Counts a hit only when the collider struck carries a zone. A layout box in the way
        // counts in hit but not in zone, so the gap between the two shows blocked aims.
        if (h && h->collider->gameObject.TryGetComponent<LocationDamage>()) ++zones;
    }
    state.counters["hit"] = double(hits) / double(state.iterations());
    state.counters["zone"] = double(zones) / double(state.iterations());
}
BENCHMARK(BM_RaycastWeaponShotRayOnly)->Unit(benchmark::kMicrosecond);

void BM_RaycastWeaponShotNoEffects(benchmark::State& state) {
    engine::LogCapture quiet;
    Range range;
    // Switched off after the range is built, leaving the aim, the ray with its spread and the
    // damage. The difference from the full shot is then the cost of the effects.
    range.gun->makeMuzzleEffects = false;
    range.gun->makeHitEffects = false;
    range.gun->spitShells = false;
    range.gun->makeBulletHoles = false;
    range.gun->fireSound = nullptr;
    std::size_t shot = 0;
    for (auto _ : state)
        range.Shot(shot++);
}
BENCHMARK(BM_RaycastWeaponShotNoEffects)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so this source has to be built as its own program.
BENCHMARK_MAIN();

// The tank level from the real content: a path query across it on its navigation mesh, and one whole
// frame with every tank moving and firing (physics included).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "bench/support/alloc_counter.h"
#include "game/combat/tank_ai.h"
#include "game/tutorial/tutorials.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/tank/tank_gun.h"
#include "platform/kits/tank/tank_joystick.h"
#include "platform/kits/touch/touch_controls.h"

namespace {

constexpr int kTankLevel = 8; // button 8, level index 7
constexpr double kFrame = 1.0 / 60;

/// Drives the player's tank round its start, the gun swinging and firing at every reload.
class Driver final : public kits::touch::InputSource {
public:
    const engine::Transform* tank = nullptr;

    void Feed(kits::touch::TouchControls& controls) override {
        ++frame_;
        float steer = 0.4f;
        if (tank) {
            // Back towards the start once 25 m out, so it stays on the level's ground.
            const engine::Vector3 home = start_ - tank->Position();
            const engine::Vector3 f = tank->Forward();
            if (engine::Length(home) > 25) steer = f.z * home.x - f.x * home.z > 0 ? 1.0f : -1.0f;
        }
        controls.WriteStick("TankMove", {steer, 1});
        controls.WriteStick("TankAim", {0.5f, 0});
        controls.WriteButton("TankFire", frame_ % 2 == 0);
    }
    void SetStart(engine::Vector3 at) { start_ = at; }

private:
    long frame_ = 0;
    engine::Vector3 start_{0, 0, 0};
};

struct TankLevel {
    Driver driver;
    std::unique_ptr<host::GameHost> game;

    TankLevel() {
        host::HostOptions options;
        options.contentDir = FPS_CONTENT_DIR;
        options.memoryStore = true;
        std::string error;
        game = host::GameHost::Open(options, driver, error);
        if (!game) throw std::runtime_error(error);
        for (int level = 2; level <= kTankLevel; ++level)
            engine::Settings::SetString(std::to_string(level) + "Unlocked", "Done");
        if (!game->OpenLevel(kTankLevel)) throw std::runtime_error("the tank level did not open");
        engine::Engine& engine = game->GetEngine();
        // Every enemy tank in sight and in range of the player's, so all of them move and fire.
        for (TankAI* ai : engine.FindObjectsOfType<TankAI>()) {
            ai->maximumLookDistance = 500;
            ai->maximumAttackDistance = 500;
            ai->shotInterval = 1;
            ai->Health = 1000000; // the player's shells do not end the fight
        }
        for (kits::tank::TankController* tank : engine.FindObjectsOfType<kits::tank::TankController>()) {
            tank->StartEngine();
            driver.tank = &tank->transform;
            driver.SetStart(tank->transform.Position());
        }
        for (int i = 0; i < 10; ++i)
            game->Step(kFrame);
        // The guide (shown as the level came on) taught and closed: both sticks free.
        if (auto* guide = engine.FindObjectOfType<TankControlGuide>()) guide->gameObject.SetActive(false);
        for (kits::tank::TankJoystick* stick : engine.FindObjectsOfType<kits::tank::TankJoystick>())
            stick->SetMovementRange({70, 70});
        // Past the level's start, the first view switch and the first shells' first instances.
        for (int i = 0; i < 240; ++i)
            game->Step(kFrame);
    }
};

void BM_NavPath(benchmark::State& state) {
    TankLevel level;
    // From the player's start, round the houses and the barn, to the far end of the level.
    const engine::Vector3 from{0, 0, -70};
    const engine::Vector3 to{10, 0, 86};
    engine::NavMeshSurface* surface = engine::NavMeshSurface::Find(from);
    if (!surface) {
        state.SkipWithError("the tank level has no navigation mesh");
        return;
    }
    engine::NavMeshPath path;
    std::uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        surface->CalculatePath(from, to, path);
        benchmark::DoNotOptimize(path.cornerCount);
    }
    const std::uint64_t allocations = bench_support::AllocationCount() - before;
    if (!path.complete) state.SkipWithError("the path does not reach the far end");
    state.counters["corners"] = path.cornerCount;
    state.counters["length_m"] = path.Length();
    state.counters["allocs_per_query"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_NavPath);

void BM_TankLevelFrame(benchmark::State& state) {
    TankLevel level;
    engine::Engine& engine = level.game->GetEngine();
    const std::vector<TankAI*> enemies = engine.FindObjectsOfType<TankAI>();
    auto* gun = engine.FindObjectOfType<kits::tank::TankGunController>();
    // Shells fired so far: the player's count and the enemies' last shot times.
    auto shells = [&, last = std::vector<float>(enemies.size(), -1.0f), fired = 0]() mutable {
        for (std::size_t i = 0; i < enemies.size(); ++i)
            if (enemies[i]->shotTime != last[i]) last[i] = enemies[i]->shotTime, ++fired;
        return fired + (gun ? gun->shotsFired : 0);
    };
    shells();
    const int shellsBefore = shells();
    std::uint64_t frames = 0, quietFrames = 0, quietAllocations = 0;
    const std::uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        const std::uint64_t frameStart = bench_support::AllocationCount();
        const int shellsAtStart = shells();
        level.game->Step(kFrame);
        ++frames;
        // A frame that launched or spent no shell: the steady state the frame is held to.
        if (shells() == shellsAtStart) {
            ++quietFrames;
            quietAllocations += bench_support::AllocationCount() - frameStart;
        }
    }
    const std::uint64_t allocations = bench_support::AllocationCount() - before;
    const auto per = [](std::uint64_t n, std::uint64_t d) {
        return d ? static_cast<double>(n) / static_cast<double>(d) : 0;
    };
    state.counters["allocs_per_frame"] = per(allocations, frames);
    state.counters["allocs_per_frame_without_shells"] = per(quietAllocations, quietFrames);
    state.counters["shells_per_s"] = per(static_cast<std::uint64_t>(shells() - shellsBefore), frames) * 60;
    state.counters["enemy_tanks"] = static_cast<double>(enemies.size());
    float farthest = 0;
    for (TankAI* ai : enemies)
        farthest = std::max(farthest, ai->distance);
    if (farthest > 200) state.SkipWithError("the tank left the level");
}
BENCHMARK(BM_TankLevelFrame);

} // namespace

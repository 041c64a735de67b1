// Whole gameplay on the real content, headless: the crosshair's frame against 30 soldiers with hit
// zones, one steady frame of the busiest level with the autopilot fighting it, and every level played
// through. Each reports its heap allocations per frame (malloc's, so Bullet's count). The runner's timeline (a line per kill, kept for the tests) is not part of the
// game's frame: the gameplay frame is measured with its listeners taken off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/play.h"
#include "bench/support/alloc_counter.h"
#include "game/combat/auto_aim_on_target.h"
#include "game/combat/building_destroy.h"
#include "game/combat/color_crosshair_by_target.h"
#include "game/flow/enemy_count_manager.h"
#include "game/flow/game_play_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"

namespace {

/// A run of one level from the menu on a fresh in-memory store with every level open, stepped until the
/// mission has gone on for `seconds` of game time.
class LevelRun {
public:
    LevelRun(int level, bool holdStill, double seconds, bool needPlayer = true) {
        runner::PlayOptions options;
        options.session.contentDir = FPS_CONTENT_DIR;
        options.session.memoryStore = true;
        options.pilot.level = level;
        options.pilot.holdStill = holdStill;
        run.emplace(options, runner::Timeline::Sink());
        ok = !run->Start();
        for (int n = 2; ok && n <= 11; ++n)
            engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
        ok = ok && run->Session().LoadSceneNow(0);
        double started = -1;
        for (int frame = 0; ok && frame < 60 * 120; ++frame) {
            if (!run->Frame()) break;
            const runner::MissionRecord* mission = run->GetTimeline().Current();
            if (mission && started < 0) started = Engine().GetClock().time;
            if (started >= 0 && Engine().GetClock().time - started >= seconds) break;
        }
        player = Engine().FindObjectOfType<kits::fps::FPSPlayer>();
        ok = ok && started >= 0 && (player || !needPlayer);
        // Nothing the enemies do ends the measured part early.
        if (player) player->maximumHitPoints = player->hitPoints = 1e9f;
    }
    engine::Engine& Engine() { return run->Session().GetEngine(); }

    std::optional<runner::PlayRun> run;
    kits::fps::FPSPlayer* player = nullptr;
    bool ok = false;
};

void BM_CrosshairFrame(benchmark::State& state) {
    constexpr int kSoldiers = 30;
    LevelRun level(1, /*holdStill=*/true, 0.5);
    engine::Engine& engine = level.Engine();
    auto* crosshair = engine.FindObjectOfType<ColorCrosshairByTarget>();
    auto* aim = engine.FindObjectOfType<AutoAimOnTarget>();
    auto* look = level.player ? level.player->gameObject.GetComponentInChildren<kits::fps::SmoothMouseLook>().Get()
                              : nullptr;
    if (!level.ok || !crosshair || !aim || !look) {
        state.SkipWithError("level 1 did not start with the crosshair and the auto-aim on the player");
        return;
    }
    // Level 1's soldiers and copies of the first in a fan 12 to 40 m ahead: 30 with hit zones.
    int soldiers = 0;
    const kits::fps::AI* first = nullptr;
    for (const kits::fps::AI* npc : kits::fps::AI::Active()) {
        ++soldiers;
        if (!first) first = npc;
    }
    for (int i = soldiers; first && i < kSoldiers; ++i) {
        const float angle = 0.12f * static_cast<float>(i - kSoldiers / 2);
        const float distance = 12 + static_cast<float>(i % 7) * 4;
        engine.Instantiate(first->gameObject,
                           engine::Vector3{distance * std::sin(angle), 1, distance * std::cos(angle)},
                           first->transform.Rotation());
    }
    for (int i = 0; i < 3; ++i)
        level.run->Session().Step();
    // The view on the first soldier's chest: the ray meets an enemy, the colour and the lock follow.
    const engine::Vector3 d = first->transform.Position() + engine::Vector3{0, 0.3f, 0} - look->transform.Position();
    look->rotationX = std::atan2(d.x, d.z) * engine::Rad2Deg;
    look->rotationY = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Rad2Deg;
    level.run->Session().Step();
    aim->ScanTargets();
    std::uint64_t frames = 0;
    const std::uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        crosshair->LateUpdate();
        aim->Update();
        ++frames;
    }
    const std::uint64_t allocations = bench_support::AllocationCount() - before;
    state.counters["soldiers"] = static_cast<double>(kits::fps::AI::Active().size());
    state.counters["targets"] = aim->TotalObjects;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_CrosshairFrame);

void BM_GameplayFrame(benchmark::State& state) {
    // Level 9 has the most in it: snipers, riflemen, a turret, the tower and the ruins.
    LevelRun level(9, /*holdStill=*/false, 5); // the bullet pool is full by then
    auto* tally = level.Engine().FindObjectOfType<EnemyCountManager>();
    if (!level.ok || !tally) {
        state.SkipWithError("level 9 did not start");
        return;
    }
    // Only the runner's timeline listens from code; the level's own wiring stays.
    for (auto* npc : level.Engine().FindObjectsOfType<kits::fps::CharacterDamage>(true))
        npc->onDie.RemoveAllListeners();
    for (auto* building : level.Engine().FindObjectsOfType<BuildingDestroy>(true))
        building->OnDestroy.RemoveAllListeners();
    const int killedBefore = tally->CurrentlyKilled;
    std::uint64_t frames = 0;
    std::uint64_t allocations = 0;
    std::uint64_t allocatingFrames = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench_support::AllocationCount();
        level.run->Pilot()->Act();
        level.run->Session().Step();
        const std::uint64_t made = bench_support::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made > 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["frames_allocating"] = static_cast<double>(allocatingFrames);
    state.counters["kills"] = tally->CurrentlyKilled - killedBefore;
    state.counters["game_s"] = level.Engine().GetClock().time;
}
// A fixed count of frames: the fight lasts about twenty seconds of game time.
BENCHMARK(BM_GameplayFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Every level from the menu, from 3 s into its mission to its end, with the autopilot playing (kept alive
// on foot): the allocations of each frame, the mission's last 6 s left out (the unlock, the achievements
// and the analytics of its end, then the results). What allocates here is a level event that makes
// something the first time: a segment's objects coming on, a pool's first use.
void BM_LevelSteadyPlay(benchmark::State& state) {
    LevelRun level(static_cast<int>(state.range(0)), /*holdStill=*/false, 3, /*needPlayer=*/false);
    auto* flow = level.Engine().FindObjectOfType<GamePlayManager>();
    if (!level.ok || !flow) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto* npc : level.Engine().FindObjectsOfType<kits::fps::CharacterDamage>(true))
        npc->onDie.RemoveAllListeners();
    constexpr std::size_t kEnd = 6 * 60;
    std::vector<std::uint32_t> made(60 * 400, 0);
    std::size_t frames = 0;
    auto over = [&] {
        for (int panel : {1, 2}) // complete, failed
            if (panel < flow->Panel_Refrences.Length())
                if (auto* p = flow->Panel_Refrences[panel].Get(); p && p->ActiveInHierarchy()) return true;
        return false;
    };
    for (auto _ : state) {
        while (frames < made.size() && !over()) {
            const std::uint64_t before = bench_support::AllocationCount();
            level.run->Pilot()->Act();
            level.run->Session().Step();
            made[frames++] = static_cast<std::uint32_t>(bench_support::AllocationCount() - before);
        }
    }
    const std::size_t counted = frames > kEnd ? frames - kEnd : 0;
    std::uint64_t allocations = 0, allocating = 0;
    for (std::size_t i = 0; i < counted; ++i) {
        allocations += made[i];
        allocating += made[i] > 0;
    }
    state.counters["allocs_per_frame"] = counted ? double(allocations) / double(counted) : 0;
    state.counters["frames_allocating"] = double(allocating);
    state.counters["frames"] = double(counted);
    state.counters["ended"] = over();
}
BENCHMARK(BM_LevelSteadyPlay)->DenseRange(1, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

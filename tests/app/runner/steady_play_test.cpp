// Steady play takes nothing from the heap: once a level has loaded and its fight has warmed up, a whole
// frame with the autopilot playing (engine phases, physics, AI, weapons, the interface model) allocates
// nothing, Bullet's blocks included. The runner's timeline is not part of the game's frame: its code
// listeners come off first, as in the gameplay benchmark.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/combat/building_destroy.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"
#include "tests/app/runner/runner_world.h"
#include "tests/platform/kits/fps/alloc_count.h"

namespace runner_test {
namespace {

struct Steady {
    int level;
    double warmUp; ///< game seconds into the mission before counting
    int frames;
    const char* what;
};

struct Count {
    std::size_t heap = 0;
    std::uint64_t bullet = 0;
    int frames = 0;
    int firstFrame = -1; ///< the first frame that allocated
};

Count PlaySteadily(const Steady& c) {
    runner::PilotOptions pilot;
    pilot.level = c.level;
    RunnerWorld w(Options(pilot));
    for (int n = 2; n <= 11; ++n)
        engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
    EXPECT_TRUE(w.run.Session().LoadSceneNow(0));
    double started = -1;
    EXPECT_TRUE(w.Until([&] {
        if (started < 0 && w.run.GetTimeline().Current()) started = w.GameTime();
        return started >= 0 && w.GameTime() - started >= c.warmUp;
    })) << "the mission did not start";
    // The fight goes on through the counted frames whatever the enemies do.
    if (auto* player = w.Engine().FindObjectOfType<kits::fps::FPSPlayer>())
        player->maximumHitPoints = player->hitPoints = 1e9f;
    for (auto* npc : w.Engine().FindObjectsOfType<kits::fps::CharacterDamage>(true))
        npc->onDie.RemoveAllListeners();
    for (auto* building : w.Engine().FindObjectsOfType<BuildingDestroy>(true))
        building->OnDestroy.RemoveAllListeners();

    Count count;
    runner::Autopilot* autopilot = w.run.Pilot();
    EXPECT_NE(autopilot, nullptr);
    for (; autopilot && count.frames < c.frames; ++count.frames) {
        const std::size_t heap = fps_test::AllocationCount();
        const std::uint64_t bullet = engine::PhysicsWorld::BulletSystemAllocations();
        autopilot->Act();
        w.run.Session().Step();
        const std::size_t madeHeap = fps_test::AllocationCount() - heap;
        const std::uint64_t madeBullet = engine::PhysicsWorld::BulletSystemAllocations() - bullet;
        if ((madeHeap || madeBullet) && count.firstFrame < 0) count.firstFrame = count.frames;
        count.heap += madeHeap;
        count.bullet += madeBullet;
    }
    EXPECT_TRUE(w.InMission()) << "the mission went on to the end of the count";
    return count;
}

TEST(SteadyPlay, AWarmedUpFightAllocatesNothing) {
    const Steady cases[] = {
        {9, 5, 600, "the busiest level: snipers, riflemen, a turret, the tower and the ruins"},
    };
    for (const Steady& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.what);
        const Count count = PlaySteadily(c);
        EXPECT_EQ(count.frames, c.frames);
        EXPECT_EQ(count.heap, 0u) << "allocations from frame " << count.firstFrame << " of the count on";
        EXPECT_EQ(count.bullet, 0u) << "blocks Bullet took from the system, from frame " << count.firstFrame;
    }
}

} // namespace
} // namespace runner_test

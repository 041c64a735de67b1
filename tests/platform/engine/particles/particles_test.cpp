// Particle emitters: bursts and streams, lifetime and death, colour and size over life, the fixed
// storage (full: births dropped and counted; no frame allocates), local and world space, stop actions.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/particles/particle_emitter.h"
#include "tests/platform/kits/fps/alloc_count.h"

using engine::Color;
using engine::ParticleEmitter;
using engine::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A fresh engine for each test or case. The random source is static and shared by the whole
// process, so it is seeded again here and every world starts from the same sequence.
struct ParticleWorld {
    ParticleWorld() {
        engine::RegisterEngineTypes();
        engine::Random::InitState(5);
        engine.CreateScene("Particles");
    }
    // Setting up on an inactive object keeps the emitter from playing with default fields.
    // Activation alone starts it: a burst at time 0 is already counted when this returns, before
    // any frame.
    ParticleEmitter& Emitter(const std::function<void(ParticleEmitter&)>& setup) {
        // Fields first, then the object wakes (as data loads it).
        auto& g = engine.CreateObject("Emitter");
        g.SetActive(false);
        auto& e = g.AddComponent<ParticleEmitter>();
        setup(e);
        g.SetActive(true);
        return e;
    }
    engine::Engine engine;
};

} // namespace

// Lifetime 10 s and capacity 1000 lie beyond every case, so nothing dies or is dropped and the
// live count must equal the total. The looping case plays its burst at 0, 1 and 2 s, giving 3 x 4
// = 12 within 2.5 s.
TEST(Particles, BurstsAndStreamsBirthTheirCounts) {
    struct Case {
        const char* why;
        std::vector<engine::ParticleBurst> bursts;
        float rate;
        bool looping;
        double seconds;
        std::int64_t emitted;
    } cases[] = {
        {"a burst at 0 is born as it plays", {{0, 12}}, 0, false, 0.1, 12},
        {"a later burst once its time has come", {{0, 5}, {0.5f, 7}}, 0, false, 1, 12},
        {"a later burst not before", {{0, 5}, {0.5f, 7}}, 0, false, 0.4, 5},
        {"a stream: rate x time", {}, 30, false, 1, 30},
        {"a looping burst each cycle", {{0, 4}}, 0, true, 2.5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ParticleWorld w;
        ParticleEmitter& e = w.Emitter([&](ParticleEmitter& p) {
            p.bursts = engine::List<engine::ParticleBurst>(c.bursts);
            p.rateOverTime = c.rate;
            p.looping = c.looping;
            p.duration = 1;
            p.startLifetime = 10;
            p.maxParticles = 1000;
        });
        w.engine.StepSeconds(c.seconds, kFrame);
        // Bursts must match exactly. A stream adds a fraction each frame, here 30 / 60 = half a
        // particle, so rounding may leave it one off.
        EXPECT_NEAR(static_cast<double>(e.EmittedTotal()), static_cast<double>(c.emitted), c.rate > 0 ? 1 : 0);
        EXPECT_EQ(e.ParticleCount(), e.EmittedTotal()) << "none has died yet";
    }
}

TEST(Particles, ParticlesFlyFadeAndDieAndTheStopActionFollows) {
    ParticleWorld w;
    ParticleEmitter& e = w.Emitter([](ParticleEmitter& p) {
        p.bursts.push_back({0, 20});
        p.startLifetime = 0.5f;
        p.startSpeed = 4;
        p.coneAngle = 0;
        p.startColor = Color{1, 0.5f, 0, 1};
        p.endColor = Color{1, 0.5f, 0, 0};
        p.startSize = 0.2f;
        p.endSize = 1.0f;
        p.duration = 0.1f;
        p.stopAction = engine::ParticleStopAction::Destroy;
    });
    ASSERT_EQ(e.ParticleCount(), 20);
    w.engine.StepFrames(15); // a quarter of a second: half of each life
    // The emitter's 0.1 s duration is over by now, yet its particles live on and the object with
    // them: the stop action waits for the last death.
    ASSERT_EQ(e.ParticleCount(), 20);
    EXPECT_NEAR(e.WorldPosition(0).z, 4 * 15 * kFrame, 1e-3) << "straight along the emitter's forward";
    EXPECT_NEAR(e.NormalizedAge(0), 0.5f, 0.01f);
    EXPECT_NEAR(e.ColorAt(0).a, 0.5f, 0.01f) << "colour over life";
    // Halfway from 0.2 to 1.0: 0.2 + 0.5 x 0.8 = 0.6.
    EXPECT_NEAR(e.Size(0), 0.6f, 0.01f) << "size over life";
    // The weak reference is what can be tested after the destruction; e must not be touched once
    // the object is gone.
    engine::Ref<engine::GameObject> object(&e.gameObject);
    // Makes 31 frames in all, about 0.517 s, just past the 0.5 s lifetime.
    w.engine.StepFrames(16);
    EXPECT_FALSE(object) << "destroyed once stopped and empty";
}

TEST(Particles, FullStorageDropsBirthsAndAFrameAllocatesNothing) {
    ParticleWorld w;
    ParticleEmitter& e = w.Emitter([](ParticleEmitter& p) {
        p.maxParticles = 500;
        // 100 births a frame, so the 500 places are full after five frames, long before the first
        // particle reaches its 1 s.
        p.rateOverTime = 6000;
        p.looping = true;
        p.startLifetime = 1;
        p.gravityModifier = 1;
        p.drag = 0.5f;
    });
    // Warms up first, so that one-time allocations fall outside the measured part.
    w.engine.StepFrames(60);
    EXPECT_EQ(e.ParticleCount(), 500);
    EXPECT_GT(e.DroppedTotal(), 0) << "births beyond the capacity are dropped, and counted";
    EXPECT_EQ(e.Capacity(), 500);
    // Simulate is called directly to measure the emitter without the rest of the engine's frame. A
    // hundred calls cover 1.67 s, more than one lifetime, so deaths and new births are both
    // included.
    const std::size_t before = fps_test::AllocationCount();
    for (int i = 0; i < 100; ++i)
        e.Simulate(static_cast<float>(kFrame));
    EXPECT_EQ(fps_test::AllocationCount() - before, 0u);
}

TEST(Particles, LocalParticlesMoveWithTheEmitterAndWorldOnesStay) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleWorld w;
        ParticleEmitter& e = w.Emitter([&](ParticleEmitter& p) {
            p.bursts.push_back({0, 1});
            // With no speed of its own, a particle's place shows only whether it followed the
            // emitter.
            p.startSpeed = 0;
            p.startLifetime = 5;
            p.worldSpace = world;
        });
        // The burst was born at the origin on activation, so this move comes after the birth.
        e.transform.SetPosition({3, 0, 0});
        w.engine.StepFrames(1);
        EXPECT_NEAR(e.WorldPosition(0).x, world ? 0 : 3, 1e-5);
    }
}

TEST(Particles, ACopyPlaysAgainWithItsOwnStorageAndStopActionDisable) {
    ParticleWorld w;
    auto& original = w.engine.CreateTemplate("Flash");
    auto& e = original.AddComponent<ParticleEmitter>();
    e.bursts.push_back({0, 3});
    e.startLifetime = 0.1f;
    e.duration = 0.05f;
    e.stopAction = engine::ParticleStopAction::Disable;
    auto& copy = w.engine.Instantiate(original);
    auto* played = copy.TryGetComponent<ParticleEmitter>();
    // Instantiating the active copy plays the burst at once, with no frame in between.
    EXPECT_EQ(played->ParticleCount(), 3);
    EXPECT_EQ(e.ParticleCount(), 0) << "the template never plays";
    // Ten frames are 0.167 s, past both the 0.05 s duration and the 0.1 s lifetime.
    w.engine.StepFrames(10);
    EXPECT_FALSE(copy.ActiveSelf()) << "deactivated once done";
    copy.SetActive(true);
    EXPECT_EQ(played->ParticleCount(), 3) << "plays again when enabled";
}

TEST(Particles, EffectsLeaveTheGameRandomSequenceAlone) {
    // The game's next draws, with no emitter at all.
    std::vector<float> expected;
    {
        // Scoped so that this world is gone before the second one seeds the random source again;
        // both runs then start from the same state.
        ParticleWorld w;
        for (int i = 0; i < 4; ++i)
            expected.push_back(engine::Random::Value());
    }
    ParticleWorld w;
    ParticleEmitter& e = w.Emitter([](ParticleEmitter& p) {
        p.bursts.push_back({0, 50});
        p.rateOverTime = 100;
        p.speedRandom = 0.5f;
        p.lifetimeRandom = 0.5f;
        p.shapeRadius = 0.2f;
        p.coneAngle = 40;
    });
    w.engine.StepFrames(10);
    // More than the burst alone, so streamed births also ran before the draws are compared.
    ASSERT_GT(e.EmittedTotal(), 50);
    for (float value : expected)
        EXPECT_EQ(engine::Random::Value(), value) << "an effect drew from the game's random source";
    // Still spread: the particles' own stream varies them.
    EXPECT_NE(e.Velocity(0).x, e.Velocity(1).x);
}

TEST(Particles, AFastEmitterStreamsAnEvenTrailAndAReplayStartsWhereItStands) {
    ParticleWorld w;
    ParticleEmitter& e = w.Emitter([](ParticleEmitter& p) {
        p.rateOverTime = 600; // ten a frame
        p.looping = true;
        p.startSpeed = 0;
        p.startLifetime = 10;
        p.maxParticles = 100;
    });
    w.engine.StepFrames(1);
    // Removes the first frame's particles but leaves the emitter's remembered position, from which
    // the next frame spreads its births.
    e.Clear();
    e.transform.SetPosition({0, 0, 5}); // 5 m in one frame
    w.engine.StepFrames(1);
    ASSERT_EQ(e.ParticleCount(), 10);
    std::vector<float> zs;
    for (int i = 0; i < e.ParticleCount(); ++i)
        zs.push_back(e.WorldPosition(i).z);
    // Sorted because the storage order need not follow the trail. Ten births over 5 m lie 0.5 m
    // apart, from 0.5 to 5.0.
    std::sort(zs.begin(), zs.end());
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(zs[static_cast<std::size_t>(i)], 0.5f * static_cast<float>(i + 1), 1e-4) << "evenly along the way";

    // Moved, then played again (a reused copy): no trail back to where it was.
    e.transform.SetPosition({0, 0, 50});
    // Restart makes the emitter forget where it stood; without that, the next births would be
    // spread over the 45 m from z = 5.
    e.Restart();
    w.engine.StepFrames(1);
    for (int i = 0; i < e.ParticleCount(); ++i)
        EXPECT_NEAR(e.WorldPosition(i).z, 50, 1e-4);
}

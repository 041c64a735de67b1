// The weapons kit: a bullet-hole pool reuses its oldest decal once its ring is full; the health
// component dies once, or hands its kill to the registered action camera; without one that death ends
// with one error line.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/renderers.h"
#include "platform/kits/weapons/bullet_hole_pool.h"
#include "platform/kits/weapons/health.h"
#include "platform/kits/weapons/weapons_kit_types.h"

using engine::Vector3;
using kits::weapons::BulletHolePool;
using kits::weapons::Health;

namespace {

// These tests drive the weapons kit through a real engine, not by calling its components in
// isolation. KitWorld registers the engine's types, then the kit's, and opens a scene, so each
// test can create objects straight away. The pool test reads decal positions after placing holes;
// the health test sends damage as messages, then steps a frame to see whether the object has gone.
struct KitWorld {
    KitWorld() {
        engine::RegisterEngineTypes();
        kits::weapons::RegisterWeaponsKitTypes();
        engine.CreateScene("Kit");
    }
    // Declared before the engine, so it is built first and destroyed last, and log lines from the
    // engine's whole life fall within its span.
    engine::LogCapture capture;
    engine::Engine engine;
};

class CutScenes : public kits::weapons::ActionCamStarter {
public:
    std::vector<int> started;
    void InitializeActionCam(int index) override { started.push_back(index); }
};

} // namespace

TEST(BulletHolePool, ARingOfDecalsReusesTheOldestOnceFull) {
    KitWorld w;
    auto& g = w.engine.CreateObject("Holes");
    // The object stays inactive while the pool is added, so poolSize is set before activation
    // builds the decals.
    g.SetActive(false);
    auto& pool = g.AddComponent<BulletHolePool>();
    pool.poolSize = 3;
    g.SetActive(true);
    ASSERT_EQ(pool.DecalCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pool.Decal(i)->ActiveSelf()) << "hidden until used";
    EXPECT_EQ(pool.Decal(0)->TryGetComponent<engine::MeshFilter>()->shape, engine::PrimitiveShape::Plane);

    // This rotation turns up (+Y) to -Z, so a hole placed at z = 5 is lifted towards smaller z.
    const engine::Quaternion facing = engine::FromToRotation({0, 1, 0}, {0, 0, -1});
    for (int i = 0; i < 4; ++i)
        pool.PlaceBulletHole({static_cast<float>(i), 0, 5}, facing);
    // placed counts every hole, not the decals in use: four holes went into three slots, so i = 3
    // wrapped to slot 0 and slot 1 is next.
    EXPECT_EQ(pool.placed, 4);
    EXPECT_NEAR(pool.Decal(0)->transform.Position().x, 3, 1e-5) << "the fourth hole took the oldest decal";
    EXPECT_NEAR(pool.Decal(1)->transform.Position().x, 1, 1e-5);
    EXPECT_NEAR(pool.Decal(0)->transform.Position().z, 5 - pool.surfaceOffset, 1e-5) << "lifted off the surface";
    EXPECT_EQ(pool.NextIndex(), 1);

    // A template decal is copied poolSize times.
    auto& look = w.engine.CreateTemplate("Hole");
    look.AddComponent<engine::MeshRenderer>();
    auto& h = w.engine.CreateObject("Templated");
    h.SetActive(false);
    auto& templated = h.AddComponent<BulletHolePool>();
    templated.bulletHole = &look;
    templated.poolSize = 2;
    h.SetActive(true);
    EXPECT_EQ(templated.DecalCount(), 2);
    EXPECT_NE(templated.Decal(1)->TryGetComponent<engine::MeshRenderer>(), nullptr);
}

TEST(Health, DiesOnceOrStartsTheActionCamInstead) {
    struct Case {
        const char* why;
        bool actionCam;
        bool starter;
        bool canDie;
        bool destroyed;
        int errors;
        float left;
    } cases[] = {
        {"an ordinary death removes the object: no third hit", false, false, true, true, 0, -20},
        {"with the flag, the cut-scene instead of the death", true, true, true, false, 0, -80},
        {"with the flag and no action camera: one error line", true, false, true, false, 1, -80},
        {"an object that cannot die only loses health", false, false, false, false, 0, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        KitWorld w;
        CutScenes scenes;
        // The hook is static and outlives this case's world, so it must be cleared before scenes
        // goes out of scope.
        if (c.starter) kits::weapons::WeaponsHooks::SetActionCamStarter(&scenes);
        auto& g = w.engine.CreateObject("Target");
        auto& health = g.AddComponent<Health>();
        health.useActionCam = c.actionCam;
        health.actionCamIndex = 1;
        health.canDie = c.canDie;
        w.engine.StepFrames(1);
        // Health starts at 100, so the hits leave 40, -20 and -80; an ordinary death at -20 stops
        // the third from counting.
        for (int i = 0; i < 3; ++i)
            g.SendMessage("ChangeHealth", engine::Value(-60.0f));
        EXPECT_FLOAT_EQ(health.currentHealth, c.left);
        // dead follows canDie even when the action camera or the error line replaces the removal.
        EXPECT_EQ(health.dead, c.canDie);
        // The Ref is taken while the object still exists, because g must not be used once the
        // frame has removed it.
        engine::Ref<engine::GameObject> target(&g);
        w.engine.StepFrames(1);
        EXPECT_EQ(!target, c.destroyed);
        // The second and third hits both leave health below zero, yet the camera starts once, with
        // actionCamIndex.
        EXPECT_EQ(scenes.started, c.starter ? std::vector<int>{1} : std::vector<int>{}) << "once";
        EXPECT_EQ(w.capture.Errors(), c.errors);
        kits::weapons::WeaponsHooks::ClearActionCamStarter(&scenes);
    }
}

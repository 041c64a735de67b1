// The gun component's beam (bounces, damage, heat and cooling), its crosshair, the bullet hole chosen by
// surface, and the effects it spawns (muzzle, hit, shells) with the recoil of its model.
//
// Contents: beam · crosshair · bullet holes · effects and recoil
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/gui.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/weapons/bullet_hole_pool.h"
#include "tests/game/combat/weapon_world.h"

using engine::Vector3;
using weapon_test::MessageLog;
using weapon_test::WeaponWorld;

namespace {

// Copies the corners of the drawn beam in order, starting at the gun. The result is empty when the
// gun has no beam object, so callers check the size before indexing.
std::vector<Vector3> BeamPoints(const Weapon& gun) {
    std::vector<Vector3> out;
    if (!gun.beamGO) return out;
    auto& line = *gun.beamGO->GetComponent<engine::LineRenderer>();
    for (int i = 0; i < line.PositionCount(); ++i)
        out.push_back(line.GetPosition(i));
    return out;
}

/// Lengths of the runs of equal values: on, off, on ...
std::vector<int> Runs(const std::vector<bool>& frames) {
    std::vector<int> runs;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // A new run opens at the first frame and at each change of value: on, on, off, on gives 2,
        // 1, 1. Whether the first run was on or off is not recorded, so the caller has to check
        // that itself. No frames give no runs.
        if (i == 0 || frames[i] != frames[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

} // namespace

// --- Beam ----------------------------------------------------------------------------------------

TEST(WeaponBeam, TheBeamBouncesAsItsSettingsAllow) {
    // The number of points follows from the contacts. The start is one point and each contact adds
    // one. A further end point comes only when the last leg hits nothing: one wall gives start,
    // contact and end, which is 3, while five contacts between two walls give 6 with no free end.
    struct Case {
        const char* why;
        bool front, back;
        bool reflect;
        int maxReflections;
        bool needMaterial, wallHasMaterial;
        std::size_t points;
        int contacts;
    } cases[] = {
        {"nothing hit: two points, the end range along the aim", false, false, true, 5, false, false, 2, 0},
        {"one wall: back past the gun to range", true, false, true, 5, false, false, 3, 1},
        {"two facing walls: maxReflections contacts", true, true, true, 5, false, false, 6, 5},
        {"reflect off: the first contact ends it", true, true, false, 5, false, false, 2, 1},
        {"a reflection material the wall lacks: no bounce", true, true, true, 5, true, false, 2, 1},
        {"a reflection material the wall has: bounces", true, true, true, 3, true, true, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WeaponWorld w;
        auto* mirror = w.assets.Create<engine::Material>("Mirror");
        // beamPower is set to 2 so that the health messages below can be told from those of a gun
        // left at another power.
        Weapon& gun = w.Gun(WeaponType::Beam, [&](Weapon& g) {
            g.range = 50;
            g.reflect = c.reflect;
            g.maxReflections = c.maxReflections;
            g.beamPower = 2;
            if (c.needMaterial) g.reflectionMaterial = mirror;
        });
        std::vector<engine::GameObject*> walls;
        if (c.front) walls.push_back(&w.Wall("Front", 10));
        if (c.back) walls.push_back(&w.Wall("Back", -10));
        // The bounce test compares the wall's shared material with the gun's reflectionMaterial,
        // so both must be the same Mirror asset. The case without it leaves the walls with no
        // renderer added here.
        if (c.wallHasMaterial)
            for (auto* wall : walls)
                wall->AddComponent<engine::MeshRenderer>().SetSharedMaterial(mirror);
        w.Frames(1);
        gun.Beam();
        std::vector<Vector3> points = BeamPoints(gun);
        ASSERT_EQ(points.size(), c.points);
        EXPECT_EQ(points[0], gun.transform.Position());
        // With nothing in the way the beam ends at the full range of 50 along +z.
        if (!c.front) EXPECT_NEAR(engine::Distance(points[1], Vector3{0, 0, 50}), 0, 1e-3);
        if (c.front) EXPECT_NEAR(points[1].z, 9.9f, 1e-3) << "the first contact is the front face";
        // The reflected leg gets the whole range again, not what the first leg left over: 9.9 - 50
        // is -40.1, behind the gun.
        if (c.points == 3 && !c.back) EXPECT_NEAR(points[2].z, 9.9f - 50, 0.01f) << "then range back";
        // Contacts are summed over both walls, since a beam caught between them hits each in turn:
        // five contacts are three on the front wall and two on the back. Each contact sends one
        // ChangeHealth message.
        int contacts = 0;
        for (auto* wall : walls)
            for (float v : WeaponWorld::LogOf(*wall).Values("ChangeHealth")) {
                EXPECT_EQ(v, -2) << "minus beamPower per contact";
                ++contacts;
            }
        EXPECT_EQ(contacts, c.contacts);
        EXPECT_EQ(gun.beamGO->Name(), "laser_beam");
        // As a child of the gun, the beam object moves with it.
        EXPECT_EQ(gun.beamGO->transform.Parent(), &gun.transform);
    }
}

// The trigger stays down throughout, so the on and off runs come from the heat alone. At 60 frames
// a second with a limit of 1, heating to the limit takes about 60 frames, cooling from 1 to 0.5 at
// double speed about 15, and heating from 0.5 back to 1 about 30. The expected run lengths allow a
// little more for the overshoot.
TEST(WeaponBeam, HeldDownItOverheatsCoolsToHalfTwiceAsFastAndBeamsAgain) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Beam, [](Weapon& g) { g.maxBeamHeat = 1; });
    w.Hold("Fire1");
    std::vector<bool> on;
    // The first four runs need about 60 + 16 + 32 + 16 = 124 frames. The loop goes on to 160 so
    // that the fourth run is complete, as it is compared exactly with the second.
    for (int f = 0; f < 160; ++f) {
        w.Frames(1);
        on.push_back(static_cast<bool>(gun.beamGO));
        EXPECT_GE(gun.beamHeat, 0);
    }
    std::vector<int> runs = Runs(on);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_TRUE(on[0]);
    // The heat overshoots its limits by up to a frame, so the runs are a frame or two longer than ideal.
    EXPECT_NEAR(runs[0], 60, 2) << "about a second of beam";
    EXPECT_NEAR(runs[1], 16, 2) << "about a quarter of a second until the heat is back at half";
    EXPECT_NEAR(runs[2], 32, 3) << "about half a second of beam";
    EXPECT_NEAR(runs[2], 2 * runs[1], 2) << "it cools twice as fast as it heats";
    EXPECT_EQ(runs[3], runs[1]);
    // These messages come on each frame of a state, not once per change. Only a few stops happen
    // here, yet more than 20 stop messages are expected.
    EXPECT_GT(w.gunLog->Count("OnGunworksBeaming"), 100);
    EXPECT_GT(w.gunLog->Count("OnGunworksStopBeaming"), 20);

    w.Release("Fire1");
    // From at most about 1, heat falling by 2 a second needs half a second to reach 0. Sixty
    // frames leave time to spare, and the heat must rest at exactly 0 without going below it.
    w.Frames(60);
    EXPECT_FALSE(gun.beamGO) << "off when released";
    EXPECT_EQ(gun.beamHeat, 0);
    EXPECT_FALSE(gun.coolingDown);
}

TEST(WeaponBeam, ContactsDamageLivingNpcsByFifteenAndAiBeamsWithoutDelay) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Beam, [](Weapon& g) {
        // The gun is fired through AIFiring, not through input. The delay of 5 seconds would block
        // the whole test if the beam respected it, and with reflect off each frame makes a single
        // contact, which keeps the sums simple.
        g.playerWeapon = false;
        g.delayBeforeFire = 5; // the beam never waits for it
        g.shooterAIEnabled = true;
        g.infiniteBeam = true;
        g.reflect = false;
    });
    auto& soldier = w.Box("Soldier", {0, 0, 10}, {2, 2, 2});
    auto& npc = soldier.AddComponent<kits::fps::CharacterDamage>();
    auto& ai = soldier.AddComponent<kits::fps::AI>();
    ai.standWatch = true;
    w.Frames(1);
    // AIFiring must be called before every frame that should have a beam. Three rounds take 3 * 15
    // = 45 from the NPC's 100 hit points.
    for (int f = 0; f < 3; ++f) {
        gun.AIFiring();
        w.Frames(1);
    }
    EXPECT_FLOAT_EQ(npc.hitPoints, 100 - 3 * 15);
    // The messages go to the hit object alongside the direct loss of 15 hit points and carry their
    // own amounts, so a receiver of ChangeHealth sees -1 per contact.
    EXPECT_EQ(WeaponWorld::LogOf(soldier).Values("ChangeHealth"), (std::vector<float>{-1, -1, -1}));
    EXPECT_EQ(WeaponWorld::LogOf(soldier).Values("Damage"), (std::vector<float>{0.01f, 0.01f, 0.01f}));
    EXPECT_EQ(gun.beamHeat, 0) << "an infinite beam never heats";

    // Disabling the AI ends the hit point damage only. The contact still sends its message, which
    // makes the fourth ChangeHealth while the hit points stay at 55.
    ai.SetEnabled(false); // as when the NPC dies
    gun.AIFiring();
    w.Frames(1);
    EXPECT_FLOAT_EQ(npc.hitPoints, 55) << "only while the NPC's AI is enabled";
    EXPECT_EQ(WeaponWorld::LogOf(soldier).Count("ChangeHealth"), 4);

    w.Frames(1);
    EXPECT_FALSE(gun.beamGO) << "a frame without the trigger stops the beam";
}

// --- Crosshair -----------------------------------------------------------------------------------

TEST(WeaponCrosshair, FourBarsAroundTheScreenCentreOpenWithTheSpread) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
        // The centre is at 640, 360. Half of the width 5 is cut to 2, so the bars start at 638 and
        // 358 across their thickness, not at 637.5 and 357.5.
        g.crosshairLength = 10;
        g.crosshairWidth = 5; // half is 2, in whole pixels
    });
    w.Frames(2);
    // The gap is read back from the gun because it changes with the spread. The bars are then
    // checked against that value, not against a fixed number.
    const float g = gun.currentCrosshairSize;
    EXPECT_GT(g, 10) << "open at start: the current accuracy starts at 0";
    auto list = engine::Gui::DrawList();
    ASSERT_EQ(list.size(), 4u);
    // In order: left, right, top, bottom. The left and top bars end at the gap, so their own
    // length of 10 is subtracted too, while the right and bottom ones begin there. With a gap of
    // 20 the left bar would start at 610 and the right one at 660. The upright bars swap length
    // and width.
    const engine::Rect expected[] = {{640 - 10 - g, 358, 10, 5}, {640 + g, 358, 10, 5}, {638, 360 - 10 - g, 5, 10},
                                     {638, 360 + g, 5, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].kind, engine::GuiCommandKind::Texture);
        EXPECT_EQ(list[i].rect, expected[i]) << "bar " << i;
        EXPECT_EQ(list[i].texture.Get(), gun.crosshairTexture.Get());
    }

    gun.showCrosshair = false;
    // Clears the commands left from the earlier frames, so an empty list afterwards means that the
    // new frame drew nothing.
    engine::Gui::Reset();
    w.Frames(1);
    EXPECT_TRUE(engine::Gui::DrawList().empty());
}

TEST(WeaponCrosshair, ProjectileAndBeamGunsShowNoSpread) {
    for (WeaponType type : {WeaponType::Projectile, WeaponType::Beam}) {
        WeaponWorld w;
        Weapon& gun = w.Gun(type, [](Weapon& g) { g.accuracy = 70; });
        w.Frames(2);
        // These types hold the configured accuracy after two frames, unlike the raycast gun above,
        // whose current accuracy starts at 0 and opens the crosshair.
        EXPECT_EQ(gun.currentAccuracy, 70);
    }
}

// --- Bullet holes --------------------------------------------------------------------------------

TEST(WeaponBulletHoles, TheSurfaceChoosesThePool) {
    // A, B and Default double as indexes into the pools array, so their order must match the way
    // the pools are assigned to the groups. None is 3, an index the checking loop never reaches,
    // so that case expects 0 in each pool.
    enum Pool { A, B, Default, None };
    struct Case {
        const char* why;
        BulletHoleSystem system;
        const char* tag;
        int material; // 0 none, 1 the group's material on the wall, 2 on a child, 3 another material
        bool physic;
        bool makeHoles;
        Pool expected;
    } cases[] = {
        {"tag of group A", BulletHoleSystem::Tag, "Metal", 0, false, true, A},
        {"tag of group B", BulletHoleSystem::Tag, "Wood", 0, false, true, B},
        {"no group matches: the default pool", BulletHoleSystem::Tag, "Stone", 0, false, true, Default},
        {"an exception never gets a hole", BulletHoleSystem::Tag, "Flesh", 0, false, true, None},
        {"holes off", BulletHoleSystem::Tag, "Metal", 0, false, false, None},
        {"material on the hit object", BulletHoleSystem::Material, "Untagged", 1, false, true, A},
        {"material found on a child", BulletHoleSystem::Material, "Untagged", 2, false, true, A},
        {"another material: default", BulletHoleSystem::Material, "Untagged", 3, false, true, Default},
        {"physics material of group A", BulletHoleSystem::Physic_Material, "Untagged", 0, true, true, A},
        {"no physics material: default", BulletHoleSystem::Physic_Material, "Untagged", 0, false, true, Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WeaponWorld w;
        auto* metal = w.assets.Create<engine::Material>("MetalLook");
        auto* other = w.assets.Create<engine::Material>("OtherLook");
        auto* steel = w.assets.Create<engine::PhysicMaterial>("Steel");
        auto* wood = w.assets.Create<engine::PhysicMaterial>("Oak");
        kits::weapons::BulletHolePool* pools[3];
        for (int i = 0; i < 3; ++i)
            pools[i] = &w.engine.CreateObject("Pool").AddComponent<kits::weapons::BulletHolePool>();
        Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
            g.bhSystem = c.system;
            g.makeBulletHoles = c.makeHoles;
            g.infiniteAmmo = true;
            // Each group carries a tag, a material and a physics material at once, and bhSystem
            // decides which of them is compared with the surface. The groups can therefore stay
            // the same for all the cases.
            g.bulletHoleGroups.push_back({"Metal", metal, steel, pools[A]});
            g.bulletHoleGroups.push_back({"Wood", w.assets.Create<engine::Material>("WoodLook"), wood, pools[B]});
            g.defaultBulletHoles.push_back(pools[Default]);
            // An entry without materials matches every surface without one under those systems.
            if (c.system == BulletHoleSystem::Tag) g.bulletHoleExceptions.push_back({"Flesh", nullptr, nullptr, nullptr});
        });
        auto& wall = w.Box("Wall", {0, 0, 10}, {20, 20, 0.2f}, c.tag);
        if (c.physic) wall.TryGetComponent<engine::BoxCollider>()->material = steel;
        if (c.material == 1) wall.AddComponent<engine::MeshRenderer>().SetSharedMaterial(metal);
        // OtherLook belongs to no group, so the wall has a renderer to inspect but no match, and
        // the hole goes to the default pool.
        if (c.material == 3) wall.AddComponent<engine::MeshRenderer>().SetSharedMaterial(other);
        // Here the wall itself has no renderer, so the material can only be found by searching its
        // children.
        if (c.material == 2) {
            auto& look = w.engine.CreateObject("Look");
            look.transform.SetParent(&wall.transform);
            look.AddComponent<engine::MeshRenderer>().SetSharedMaterial(metal);
        }
        w.Frames(1);
        gun.Fire();
        // All three pools are checked, so a hole in the right pool does not hide a second one
        // placed elsewhere.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pools[i]->placed, i == c.expected ? 1 : 0) << "pool " << i;
        if (c.expected != None) {
            engine::GameObject* hole = pools[c.expected]->Decal(0);
            EXPECT_TRUE(hole->ActiveSelf());
            // The face towards the gun has the normal -z. A dot product of 1 between two unit
            // vectors means that they point the same way.
            EXPECT_NEAR(engine::Dot(hole->transform.Up(), Vector3{0, 0, -1}), 1, 1e-4) << "up along the normal";
        }
    }
}

// Two separate trees are built: Root, Middle and Leaf, with a mesh renderer on Root only, and
// Below with Lined under it, where the only renderer is a LineRenderer. That second kind must not
// be returned, and with no mesh renderer in the tree the result is null.
TEST(WeaponBulletHoles, FindMeshRendererLooksOnTheObjectThenBelowThenAbove) {
    WeaponWorld w;
    auto& root = w.engine.CreateObject("Root");
    auto& rootRenderer = root.AddComponent<engine::MeshRenderer>();
    auto& middle = w.engine.CreateObject("Middle");
    middle.transform.SetParent(&root.transform);
    auto& leaf = w.engine.CreateObject("Leaf");
    leaf.transform.SetParent(&middle.transform);
    auto& lined = w.engine.CreateObject("Lined");
    lined.AddComponent<engine::LineRenderer>();
    auto& below = w.engine.CreateObject("Below");
    lined.transform.SetParent(&below.transform);
    auto& bare = w.engine.CreateObject("Bare");

    EXPECT_EQ(Weapon::FindMeshRenderer(root), &rootRenderer) << "its own";
    EXPECT_EQ(Weapon::FindMeshRenderer(leaf), &rootRenderer) << "up the parents";
    EXPECT_EQ(Weapon::FindMeshRenderer(lined), nullptr) << "a renderer of another kind";
    EXPECT_EQ(Weapon::FindMeshRenderer(bare), nullptr);
    // Skin joins the tree only now. Until this point Middle had a mesh renderer above it and none
    // below; from here on it has both, which is what puts the search order to the test.
    auto& childRenderer = w.engine.CreateObject("Skin").AddComponent<engine::MeshRenderer>();
    childRenderer.transform.SetParent(&middle.transform);
    EXPECT_EQ(Weapon::FindMeshRenderer(middle), &childRenderer) << "below before above";
}

// --- Effects and recoil --------------------------------------------------------------------------

TEST(WeaponEffects, MuzzleHitAndShellEffectsSpawnInPlaceFromFixedRings) {
    WeaponWorld w;
    // Builds an effect that bursts 4 particles at time 0. Spawned copies keep the template's
    // maxParticles, so the lambda named copies can find them by that number; each template needs a
    // different one.
    auto emitterTemplate = [&](const char* name, int tagCapacity) -> engine::GameObject& {
        engine::GameObject& t = w.engine.CreateTemplate(name);
        auto& e = t.AddComponent<engine::ParticleEmitter>();
        e.maxParticles = tagCapacity; // tells the copies apart
        e.bursts.push_back({0, 4});
        return t;
    };
    engine::GameObject& flashA = emitterTemplate("FlashA", 11);
    engine::GameObject& flashB = emitterTemplate("FlashB", 12);
    engine::GameObject& spark = emitterTemplate("Spark", 13);
    engine::GameObject& dust = emitterTemplate("Dust", 14);
    engine::GameObject& casing = w.engine.CreateTemplate("Casing");
    casing.AddComponent<engine::SphereCollider>().radius = 0.01f;
    // The casing is the only template here with a Rigidbody, so counting bodies in the scene
    // counts the spat shells. The template itself does not show up in that count.
    casing.AddComponent<engine::Rigidbody>().mass = 0.02f;
    engine::GameObject& ejector = w.engine.CreateObject("Ejector");
    ejector.transform.SetPosition({0.2f, 0, 0});
    ejector.transform.SetEulerAngles({0, -90, 0}); // its x axis points along world +z
    engine::GameObject& muzzle = w.engine.CreateObject("Muzzle");
    muzzle.transform.SetPosition({0, 0, 0.5f});

    Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
        g.infiniteAmmo = true;
        // The empty third entry takes part in the random pick, so a shot may show no flash at all.
        // The hit effects work differently: each filled entry spawns on a hit.
        g.muzzleEffects = {&flashA, &flashB, {}};
        g.muzzleEffectsPosition = &muzzle.transform;
        g.hitEffects = {&spark, {}, &dust};
        g.spitShells = true;
        g.shell = &casing;
        g.shellSpitPosition = &ejector.transform;
        // Removes the random part of the force, so the speed check below does not depend on
        // chance.
        g.shellForceRandom = 0;
    });
    w.Wall();
    w.Frames(1);
    gun.Fire();
    auto copies = [&](int capacity) {
        std::vector<engine::ParticleEmitter*> out;
        for (auto* e : w.engine.FindObjectsOfType<engine::ParticleEmitter>())
            if (e->maxParticles == capacity) out.push_back(e);
        return out;
    };
    ASSERT_EQ(copies(13).size(), 1u);
    ASSERT_EQ(copies(14).size(), 1u) << "every hit effect, empty slots skipped";
    engine::Transform& sparkAt = copies(13)[0]->transform;
    EXPECT_NEAR(sparkAt.Position().z, 9.9f, 1e-3);
    EXPECT_NEAR(engine::Dot(sparkAt.Up(), Vector3{0, 0, -1}), 1, 1e-4) << "up along the hit normal";
    EXPECT_EQ(copies(13)[0]->ParticleCount(), 4) << "the burst played";
    // The total may be 0 or 1 after the first shot, depending on whether the pick fell on the
    // empty entry.
    EXPECT_LE(copies(11).size() + copies(12).size(), 1u) << "one muzzle pick (the empty slot spawns nothing)";

    auto shells = w.engine.FindObjectsOfType<engine::Rigidbody>();
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_GT(shells[0]->Velocity().z, 10) << "spat along the ejector's x axis";
    EXPECT_EQ(shells[0]->transform.Parent(), nullptr) << "not parented";

    // Together with the first shot this makes 61, enough to go round the rings. The counts below
    // then stop at kRingSize instead of growing with each shot. An even pick among three entries
    // would give each about 20 shots, so more than 5 copies of either flash is an easy lower
    // bound.
    for (int i = 0; i < 60; ++i)
        gun.Fire();
    EXPECT_EQ(copies(13).size(), combat_detail::EffectRings::kRingSize) << "a fixed ring per template";
    EXPECT_EQ(w.engine.FindObjectsOfType<engine::Rigidbody>().size(), combat_detail::EffectRings::kRingSize);
    EXPECT_GT(copies(11).size(), 5u);
    EXPECT_GT(copies(12).size(), 5u) << "the pick is random among the entries";
    for (auto* e : copies(11))
        EXPECT_EQ(e->transform.Position(), muzzle.transform.Position());
    EXPECT_EQ(w.capture.Errors(), 0);
}

// A reused copy must play again wherever its emitters sit: a slot keeps the first few it finds and walks
// the tree past that, and a copy its emitter switched off comes back on.
TEST(WeaponEffects, AReusedCopyPlaysItsBurstsAgainAtItsNewPlace) {
    // The cases vary where the emitters sit, how many there are, and whether a finished emitter
    // switches its object off. The last one joins the two harder conditions: five children that
    // are switched off, more than a slot keeps.
    struct Case {
        const char* name;
        int onRoot, onChildren;
        engine::ParticleStopAction stop;
    };
    const Case cases[] = {
        {"one emitter on the root", 1, 0, engine::ParticleStopAction::None},
        {"emitters on children", 0, 2, engine::ParticleStopAction::None},
        {"more emitters than a slot keeps", 1, 5, engine::ParticleStopAction::None},
        {"a copy switched off when its burst ended", 1, 0, engine::ParticleStopAction::Disable},
        {"parts switched off when their bursts ended", 0, 2, engine::ParticleStopAction::Disable},
        {"parts switched off past what a slot keeps", 0, 5, engine::ParticleStopAction::Disable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponWorld w;
        engine::GameObject& effect = w.engine.CreateTemplate("Effect");
        auto addEmitter = [&](engine::GameObject& g) {
            auto& e = g.AddComponent<engine::ParticleEmitter>();
            e.bursts.push_back({0, 3});
            e.startLifetime = 0.05f;
            e.duration = 0.05f; // stopped well within the frames below, so the stop action runs
            e.stopAction = c.stop;
        };
        for (int i = 0; i < c.onRoot; ++i)
            addEmitter(effect);
        for (int i = 0; i < c.onChildren; ++i) {
            engine::GameObject& child = w.engine.CreateObject("Part");
            child.transform.SetParent(&effect.transform);
            addEmitter(child);
        }
        // The rings are used directly, without a gun, so the test controls which spawn fills a
        // slot and which one reuses it.
        combat_detail::EffectRings rings;
        engine::GameObject& first = rings.Spawn(effect, {0, 0, 0}, engine::QuaternionIdentity(), nullptr);
        // The loop starts at 1 because the first copy already holds a slot. When it ends the ring
        // is exactly full, and the next Spawn has to take the oldest copy.
        for (std::size_t i = 1; i < combat_detail::EffectRings::kRingSize; ++i)
            rings.Spawn(effect, {float(i), 0, 0}, engine::QuaternionIdentity(), nullptr);
        w.Frames(30); // every burst has died out
        // The true argument includes inactive objects. Without it the parts switched off by their
        // stop action would be missing, and the size check would fail for those cases.
        const auto emitters = first.GetComponentsInChildren<engine::ParticleEmitter>(true);
        ASSERT_EQ(emitters.size(), std::size_t(c.onRoot + c.onChildren));
        // Zero particles before the reuse proves that the 3 counted later come from a new burst
        // and not from the old one.
        for (auto* e : emitters)
            ASSERT_EQ(e->ParticleCount(), 0);

        engine::GameObject& again = rings.Spawn(effect, {0, 5, 0}, engine::QuaternionIdentity(), nullptr);
        EXPECT_EQ(&again, &first) << "the oldest copy is reused";
        EXPECT_TRUE(again.ActiveSelf());
        EXPECT_EQ(again.transform.Position(), (Vector3{0, 5, 0}));
        for (auto* e : emitters)
            EXPECT_EQ(e->ParticleCount(), 3) << "every emitter bursts again";
        // The count stays at the ring size after one more spawn than there are slots, so the reuse
        // created no extra copy.
        EXPECT_EQ(rings.LiveCount(effect), int(combat_detail::EffectRings::kRingSize));
        EXPECT_EQ(w.capture.Errors(), 0);
        // The copies are released while the world that holds them still exists.
        rings.DestroyAll();
    }
}

TEST(WeaponEffects, RecoilKicksThePlayersModelBackAndUpAndItRecovers) {
    WeaponWorld w;
    engine::GameObject* model = nullptr;
    Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
        g.recoil = true;
        g.recoilRecoveryRate = 5;
        model = &w.engine.CreateObject("Model");
        // The model hangs under the gun, so its recoil can be read from its local position and
        // angles whatever the gun's own place is.
        model->transform.SetParent(&g.transform);
        g.weaponModel = model;
    });
    w.Frames(1);
    gun.Fire();
    // Backwards is local -z and upwards is a negative turn about x, so both signs are flipped to
    // give positive amounts. DeltaAngle matters because an angle may be stored as 357 instead of
    // -3; measured from 0 it gives -3, hence a tilt of 3.
    const float kick = -model->transform.LocalPosition().z;
    const float tilt = -engine::DeltaAngle(0, model->transform.LocalEulerAngles().x);
    // The kick and tilt vary between the gun's limits, so the checks use the range, with a small
    // margin for rounding.
    EXPECT_GE(kick, gun.recoilKickBackMin - 1e-5);
    EXPECT_LE(kick, gun.recoilKickBackMax + 1e-5);
    EXPECT_GE(tilt, gun.recoilRotationMin - 1e-3);
    EXPECT_LE(tilt, gun.recoilRotationMax + 1e-3);
    w.Frames(120);
    EXPECT_LT(-model->transform.LocalPosition().z, kick * 0.01f) << "blended back to rest";

    // An AI weapon never recoils.
    gun.playerWeapon = false;
    gun.Fire();
    // The position is read straight after the shot, with no frame in between, so recovery cannot
    // hide a kick. The model was already back within 1 percent of the first kick and must stay
    // there.
    EXPECT_LT(-model->transform.LocalPosition().z, kick * 0.01f);
}

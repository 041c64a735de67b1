// The gun component's hit-scan and projectile paths, driven by the player's buttons and by an AI driver:
// magazine and reload, rate and bursts, semi lock, warm-up charge, spread, damage routing by receiver,
// and the failure rules (silent defaults, logged misconfigurations, contained errors).
//
// Contents: magazine and rate · warm-up · spread · AI driver · damage routing · failure rules ·
// steady state
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/location_damage.h"
#include "platform/engine/render/renderers.h"
#include "platform/kits/fps/explosive.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/weapons/bullet_hole_pool.h"
#include "platform/kits/weapons/health.h"
#include "tests/game/combat/weapon_world.h"
#include "tests/platform/kits/fps/alloc_count.h"

using engine::Vector3;
using weapon_test::MessageLog;
using weapon_test::WeaponWorld;

namespace {

/// Frames (at 60 per second) on which the count of fire sounds rose, while the lambda holds the buttons.
std::vector<int> ShotFrames(WeaponWorld& w, int frames) {
    std::vector<int> at;
    // Only plays after this call count: the sound log is shared and may already hold shots, so the
    // starting total is taken as the baseline.
    int before = WeaponWorld::Plays("Shot");
    for (int f = 0; f < frames; ++f) {
        w.Frames(1);
        int now = WeaponWorld::Plays("Shot");
        // One entry is pushed per sound, so two shots in one frame list that frame twice and the
        // vector's size equals the number of shots. Frame numbers start at 0 with the first step
        // of this call.
        for (; before < now; ++before)
            at.push_back(f);
    }
    return at;
}

/// Aims without spread from the next frame on (the resting accuracy is reached at once).
void Steady(WeaponWorld& w, Weapon& gun) {
    // Both values are needed. The resting accuracy is the goal of the recovery, and
    // currentAccuracy only creeps toward it by a Lerp each frame, so it is set directly after the
    // step. With both at 100 the spread (100 - accuracy) / 1000 is 0 and a shot goes exactly where
    // the gun points.
    gun.accuracy = 100;
    w.Frames(1);
    gun.currentAccuracy = 100;
}

} // namespace

// --- Magazine and rate -----------------------------------------------------------------------------

TEST(WeaponMagazine, AnEmptyMagazineDryFiresUntilReloadThenFiringWaitsForTheReload) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
        // Three rounds at 20 per second are gone within a few frames. The burst limit of 1000
        // keeps burst pauses out of the timing, so only the magazine and the rate decide when the
        // gun fires.
        g.ammoCapacity = 3;
        g.reloadAutomatically = false;
        g.rateOfFire = 20;
        g.burstRate = 1000;
    });
    w.Wall();
    w.Hold("Fire1");
    w.Frames(60);
    EXPECT_EQ(WeaponWorld::Plays("Shot"), 3) << "three rounds, then only dry fire";
    EXPECT_EQ(gun.currentAmmo, 0);
    // One second at 20 per second opens the gate about 20 times; three openings are shots, which
    // leaves about 17 clicks. The bound of 10 is loose on purpose, so the exact frame of the first
    // shot does not matter.
    EXPECT_GE(WeaponWorld::Plays("Dry"), 10) << "each open gate on an empty magazine clicks";
    EXPECT_EQ(WeaponWorld::LogOf(*w.engine.FindByName("Wall")).Count("ChangeHealth"), 3);

    // Fire is let go before the reload, so the step below sees the reload button alone. Hold and
    // Release only write the button state; the weapon reacts in the next step.
    w.Release("Fire1");
    w.Hold("Reload");
    w.Frames(1);
    w.Release("Reload");
    // The magazine is full again in the frame of the press. What the reload time delays is the
    // next shot, not the refill.
    EXPECT_EQ(gun.currentAmmo, 3);
    EXPECT_EQ(WeaponWorld::Plays("Reload"), 1);
    // gunLog sits on the gun's parent, so a count here shows that the message travelled upward
    // from the gun.
    EXPECT_EQ(w.gunLog->Count("OnGunworksReload"), 1) << "the reload is announced up the hierarchy";

    // The next shot is due reloadTime + actualROF after the reload.
    w.Hold("Fire1");
    // 150 frames are 2.5 s. The first shot is due at 2.0 + 1/20 = 2.05 s, about frame 123, and the
    // other two follow 3 frames apart, so the whole magazine fits in the window and a fourth shot
    // would show up.
    std::vector<int> shots = ShotFrames(w, 150);
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(shots.empty());
    EXPECT_NEAR(shots.front() * weapon_test::kFrame, 2.0 + 0.05, 2 * weapon_test::kFrame);
    EXPECT_EQ(shots.size(), 3u);
}

TEST(WeaponMagazine, ReloadRulesTable) {
    // Both rows run for one second in total, 1 frame plus 59, which is shorter than the 2 s
    // reload. A gun that has begun a reload therefore cannot fire again before the checks.
    struct Case {
        const char* why;
        bool automatic;
        bool pressReloadWhenFull;
        int expectShotsIn1s;
        int expectReloads;
    } cases[] = {
        {"a full magazine reloaded still blocks firing for reloadTime", false, true, 0, 1},
        {"an automatic reload follows the last round at once: no dry fire", true, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new world for each row: its constructor empties the static sound log, so the Plays
        // counts below belong to this row alone. Sharing one world would add up the shots of both
        // rows.
        WeaponWorld w;
        Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
            g.ammoCapacity = 2;
            g.reloadAutomatically = c.automatic;
            g.rateOfFire = 20;
            g.burstRate = 1000;
        });
        if (c.pressReloadWhenFull) w.Hold("Reload");
        w.Frames(1);
        w.Release("Reload");
        w.Hold("Fire1");
        w.Frames(59);
        EXPECT_EQ(WeaponWorld::Plays("Shot"), c.expectShotsIn1s);
        EXPECT_EQ(WeaponWorld::Plays("Reload"), c.expectReloads);
        EXPECT_EQ(WeaponWorld::Plays("Dry"), 0);
        // Both rows end at 2 for different reasons: in the first no round was fired, in the second
        // two were fired and the automatic reload put them back.
        EXPECT_EQ(gun.currentAmmo, 2);
    }
}

// Three separate worlds test the gates one at a time: the burst pause, the burst reset without a
// pause, and the semi lock. ShotFrames turns the first two into frame gaps, at 60 frames per
// second.
TEST(WeaponRate, BurstsPauseAfterBurstRateShotsAndSemiNeedsARelease) {
    {
        SCOPED_TRACE("burst of 3, pause 0.5 s");
        WeaponWorld w;
        w.Gun(WeaponType::Raycast, [](Weapon& g) {
            g.rateOfFire = 20; // a shot every third frame
            g.burstRate = 3;
            g.burstPause = 0.5f;
            g.infiniteAmmo = true;
        });
        w.Hold("Fire1");
        std::vector<int> shots = ShotFrames(w, 120);
        // Six shots are two whole bursts, enough to see one pause between them and the loop below
        // may index up to 5.
        ASSERT_GE(shots.size(), 6u);
        for (std::size_t i = 1; i < 6; ++i) {
            const int gap = shots[i] - shots[i - 1];
            // With i from 1 to 5, only i = 3 is a multiple of 3: the gap between the third and the
            // fourth shot, across the pause. The pause of 0.5 s is 30 frames and the check is a
            // lower bound, while gaps within a burst must be exactly 3 frames.
            if (i % 3 == 0) EXPECT_GE(gap, 30) << "a pause between bursts, shot " << i;
            else EXPECT_EQ(gap, 3) << "the rate of fire within a burst, shot " << i;
        }
    }
    {
        SCOPED_TRACE("the default pause of 0 resets the burst in the same frame");
        WeaponWorld w;
        // burstRate and burstPause stay at their defaults here. A reset that cost even one frame
        // would make some gap 4 instead of 3, which the loop over all shots would catch.
        w.Gun(WeaponType::Raycast, [](Weapon& g) {
            g.rateOfFire = 20;
            g.infiniteAmmo = true;
        });
        w.Hold("Fire1");
        std::vector<int> shots = ShotFrames(w, 60);
        ASSERT_GE(shots.size(), 15u);
        for (std::size_t i = 1; i < shots.size(); ++i)
            EXPECT_EQ(shots[i] - shots[i - 1], 3);
    }
    {
        SCOPED_TRACE("semi: one shot per press");
        WeaponWorld w;
        Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
            g.auto_ = Auto::Semi;
            g.rateOfFire = 20;
        });
        w.Hold("Fire1");
        w.Frames(60);
        EXPECT_EQ(WeaponWorld::Plays("Shot"), 1);
        EXPECT_FALSE(gun.canFire);
        w.Release("Fire1");
        // This frame is what re-arms the gun. Without a step between Release and the next Hold,
        // the weapon would see the button held throughout and stay locked.
        w.Frames(1);
        EXPECT_TRUE(gun.canFire) << "re-armed by the release";
        w.Hold("Fire1");
        w.Frames(30);
        // The count runs over the whole world, so 2 means one shot from each press, although the
        // second press lasted 30 frames.
        EXPECT_EQ(WeaponWorld::Plays("Shot"), 2);
    }
}

TEST(WeaponRate, ARateOfFireOfZeroMeansAHundredthOfASecond) {
    WeaponWorld w;
    Weapon& zero = w.Gun(WeaponType::Raycast, [](Weapon& g) { g.rateOfFire = 0; });
    Weapon& four = w.Gun(WeaponType::Raycast, [](Weapon& g) { g.rateOfFire = 4; });
    // actualROF is the time between shots, 1 / rateOfFire: a rate of 4 gives 0.25 s. A rate of 0
    // gets the fixed value 0.01 s in place of a division by zero. It is read after one frame has
    // run.
    w.Frames(1);
    EXPECT_FLOAT_EQ(zero.actualROF, 0.01f);
    EXPECT_FLOAT_EQ(four.actualROF, 0.25f);
}

// --- Warm-up -------------------------------------------------------------------------------------

TEST(WeaponWarmup, TheChargeScalesTheFirstHitOnlyAndCancelDiscardsIt) {
    // The expected damage is power x heat x powerMultiplier. A charge of 0.5, for example, makes
    // the first hit -(80 x 0.5 x 2) = -80. The rows vary the number of rays, the cancel button and
    // the length of the hold.
    struct Case {
        const char* why;
        int rays;
        bool cancel;
        int heldFrames;
    } cases[] = {
        {"one ray: power x heat x multiplier", 1, false, 30},
        {"two rays: the second hit deals 0", 2, false, 30},
        {"the charge stops growing at maxWarmup (one frame over at most)", 1, false, 240},
        {"Cancel held at the release discards the charge", 1, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WeaponWorld w;
        Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
            g.warmup = true;
            g.allowCancel = true;
            g.power = 80;
            g.powerMultiplier = 2;
            g.shotPerRound = c.rays;
        });
        auto& wall = w.Wall();
        w.Hold("Fire1");
        w.Frames(c.heldFrames);
        // The charge must be copied before the release, since the shot puts heat back to 0 and the
        // expected damage could no longer be worked out.
        const float charge = gun.heat;
        EXPECT_EQ(WeaponWorld::Plays("Shot"), 0) << "charging fires nothing";
        EXPECT_LE(charge, gun.maxWarmup + weapon_test::kFrame + 1e-4);
        // Cancel and the release are written before the same step, so the weapon sees both in one
        // frame. Pressing Cancel a frame after the release would come too late, as the shot would
        // have left.
        if (c.cancel) w.Hold("Cancel");
        w.Release("Fire1");
        w.Frames(1);
        EXPECT_EQ(gun.heat, 0);
        // The values stand in the order the wall received them, one per ray, so index 0 is the
        // first ray's hit.
        std::vector<float> hits = WeaponWorld::LogOf(wall).Values("ChangeHealth");
        if (c.cancel) {
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(WeaponWorld::Plays("Shot"), 0);
            continue;
        }
        ASSERT_EQ(hits.size(), static_cast<std::size_t>(c.rays));
        EXPECT_FLOAT_EQ(hits[0], -80 * charge * 2);
        // The second ray still hits and still sends its message, but with a value of 0: the first
        // ray has used up the charge. That is why the size check above counts it.
        if (c.rays == 2) EXPECT_EQ(hits[1], 0);
        // Together with the upper bound before the release, this pins the charge of the
        // four-second hold between maxWarmup and one frame more.
        if (c.heldFrames > 200) EXPECT_GE(charge, gun.maxWarmup);
    }
}

TEST(WeaponWarmup, ALaunchSendsTheChargeToTheFirstProjectileOfTheRound) {
    WeaponWorld w;
    engine::GameObject& shellTemplate = w.engine.CreateTemplate("Rocket");
    // Each projectile made from the template carries its own log, which is how the test sees what
    // the weapon sends to one rocket and not to the other.
    shellTemplate.AddComponent<MessageLog>();
    Weapon& gun = w.Gun(WeaponType::Projectile, [&](Weapon& g) {
        g.projectile = &shellTemplate;
        g.warmup = true;
        g.multiplyPower = true;
        g.multiplyForce = true;
        g.powerMultiplier = 3;
        g.initialForceMultiplier = 5;
        g.shotPerRound = 2;
    });
    w.Hold("Fire1");
    w.Frames(45);
    const float charge = gun.heat;
    w.Release("Fire1");
    w.Frames(1);
    std::vector<MessageLog*> rockets = w.engine.FindObjectsOfType<MessageLog>();
    // The gun's parent carries a MessageLog too and would be counted as a rocket.
    std::erase(rockets, w.gunLog);
    ASSERT_EQ(rockets.size(), 2u) << "one projectile per shotPerRound";
    // Comparing whole vectors checks the value and also that the message came exactly once. The
    // first rocket gets charge x 3 for damage and charge x 5 for force; the second gets the same
    // two messages with 0.
    EXPECT_EQ(rockets[0]->Values("MultiplyDamage"), std::vector<float>{charge * 3});
    EXPECT_EQ(rockets[0]->Values("MultiplyInitialForce"), std::vector<float>{charge * 5});
    EXPECT_EQ(rockets[1]->Values("MultiplyDamage"), std::vector<float>{0});
    EXPECT_EQ(rockets[1]->Values("MultiplyInitialForce"), std::vector<float>{0});
    EXPECT_EQ(rockets[0]->transform.Position(), gun.transform.Position()) << "spawned at the spawn spot";
}

// --- Spread --------------------------------------------------------------------------------------

TEST(WeaponSpread, AccuracyDropsPerRayRecoversOverTimeAndSetsTheSpread) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
        g.accuracy = 80;
        g.accuracyDropPerShot = 4;
        g.accuracyRecoverRate = 0.5f;
        g.shotPerRound = 3;
        g.infiniteAmmo = true;
    });
    w.Frames(1);
    // Starts from the resting value, so the drop can be worked out exactly: 3 rays x 4 = 12, and
    // 80 - 12 = 68. Fire is called directly, with no frame in between, so no recovery mixes into
    // the result.
    gun.currentAccuracy = 80;
    gun.Fire();
    EXPECT_FLOAT_EQ(gun.currentAccuracy, 68) << "drops once per ray";
    w.Frames(1);
    // One frame of recovery moves the accuracy by 0.5 / 60 of the gap: 68 + 12 x 0.00833 = 68.1.
    // The crosshair then measures 10 + (80 - 68.1) x 0.8 = 19.52.
    const float after = engine::Lerp(68.0f, 80.0f, 0.5f * static_cast<float>(weapon_test::kFrame));
    EXPECT_NEAR(gun.currentAccuracy, after, 1e-4);
    EXPECT_NEAR(gun.currentCrosshairSize, 10 + (80 - after) * 0.8f, 1e-4) << "the crosshair opens with the spread";
    // The gap shrinks by 1/120 per frame, so after 600 frames about 0.7 % of it is left, near
    // 0.08. That lies only just inside the tolerance of 0.1; a much shorter wait would fail.
    w.Frames(600);
    EXPECT_NEAR(gun.currentAccuracy, 80, 0.1f) << "recovered after ten seconds";
    EXPECT_NEAR(gun.currentCrosshairSize, 10, 0.1f);

    gun.accuracyDropPerShot = 500;
    gun.Fire();
    EXPECT_EQ(gun.currentAccuracy, 0) << "never below 0";
}

TEST(WeaponSpread, HitsScatterWithinTheSpreadOfTheCurrentAccuracy) {
    // Spread s = (100 - accuracy) / 1000 per axis: at 100 the hits land on the aim, at 0 within 0.1.
    for (float accuracy : {100.0f, 0.0f}) {
        SCOPED_TRACE(accuracy);
        WeaponWorld w;
        Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
            g.infiniteAmmo = true;
            // Without a drop per ray all 30 shots are fired at the same accuracy, so the bounds
            // below hold for each of them.
            g.accuracyDropPerShot = 0;
            g.makeBulletHoles = true;
        });
        auto& poolObject = w.engine.CreateObject("Holes");
        auto& pool = poolObject.AddComponent<kits::weapons::BulletHolePool>();
        gun.defaultBulletHoles.push_back(&pool);
        w.Wall();
        w.Frames(1);
        // Both values are set and no frame runs afterwards, so recovery cannot move the accuracy
        // while the shots are fired.
        gun.accuracy = gun.currentAccuracy = accuracy;
        float widest = 0;
        for (int i = 0; i < 30; ++i) {
            gun.Fire();
            // The bullet holes serve as the measuring tool: the hole at index i belongs to shot i,
            // so the pool has to hold at least 30 before it reuses any.
            const Vector3 at = pool.Decal(i)->transform.Position();
            widest = std::max({widest, std::abs(at.x), std::abs(at.y)});
            // The wall's centre is at z = 10 and it is 0.2 thick, so the face toward the gun is at
            // 9.9. The hole stands off that face by surfaceOffset, on the gun's side.
            EXPECT_NEAR(at.z, 10 - 0.1f - pool.surfaceOffset, 1e-3) << "on the wall's face";
        }
        if (accuracy == 100) EXPECT_LT(widest, 1e-4);
        else {
            // The lower bound proves that the shots scatter at all; without it, a gun that ignored
            // accuracy would pass.
            EXPECT_GT(widest, 0.3f);
            // At accuracy 0 each axis of the direction may move by 0.1. In the worst case the
            // sideways part is 0.1 and the forward part drops to 0.9, which gives 10 x 0.1 / 0.9 =
            // 1.11 m at the wall.
            EXPECT_LE(widest, 10 * 0.1f / 0.9f + 1e-3);
        }
    }
}

// --- AI driver -----------------------------------------------------------------------------------

TEST(WeaponAi, AShotIsAnnouncedFiredAfterTheDelayAndCountsTwiceTowardTheBurst) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
        g.playerWeapon = false;
        g.delayBeforeFire = 0.5f;
        // A shot interval of 1 s and a delay of 0.5 s leave room for one shot in the 90 frames
        // below. The burst limit of 10 lies well above the counter value checked at the end, so no
        // burst reset hides it.
        g.rateOfFire = 1;
        g.burstRate = 10;
    });
    auto& wall = w.Wall();
    w.Frames(1);
    for (int f = 0; f < 90; ++f) {
        // The AI asks for a shot before each frame, like a held trigger; the weapon's own gate
        // decides when one starts.
        gun.AIFiring();
        w.Frames(1);
    }
    ASSERT_EQ(w.gunLog->Count("OnGunworksFire"), 1);
    const auto hits = WeaponWorld::LogOf(wall).entries;
    ASSERT_EQ(hits.size(), 1u);
    // The first time is when the shot was announced to the parent, the second when the wall was
    // hit. The delay can only end on a frame, hence the tolerance of one and a half frames.
    EXPECT_NEAR(hits[0].time - w.gunLog->entries[0].time, 0.5, 1.5 * weapon_test::kFrame);
    EXPECT_EQ(gun.burstCounter, 2);
    // This has to be read before the second world is built, because its constructor clears the
    // shared sound log.
    EXPECT_EQ(WeaponWorld::Plays("Shot"), 1);

    // A semi AI weapon is never re-armed: it fires once.
    WeaponWorld s;
    Weapon& semi = s.Gun(WeaponType::Raycast, [](Weapon& g) {
        g.playerWeapon = false;
        g.auto_ = Auto::Semi;
        g.rateOfFire = 10;
    });
    s.Frames(1);
    for (int f = 0; f < 120; ++f) {
        semi.AIFiring();
        s.Frames(1);
    }
    // Two seconds at 10 shots per second would give an automatic weapon many shots. The count
    // covers the second world alone.
    EXPECT_EQ(WeaponWorld::Plays("Shot"), 1);
}

TEST(WeaponAi, AnAiWeaponReFacesItsTargetEveryDurationWait) {
    WeaponWorld w;
    auto& target = w.engine.CreateObject("Target");
    target.transform.SetPosition({10, 0, 0});
    Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
        g.playerWeapon = false;
        g.Target = &target.transform;
        g.DurationWait = 0.5f;
    });
    // The turns are 30 frames apart. 33 frames run past the first one, the next 6 stay short of
    // the second, and the 30 after that run past it. Moving the target in between shows that the
    // gun does not follow it continuously.
    w.Frames(33);
    EXPECT_NEAR(engine::Dot(gun.transform.Forward(), Vector3{1, 0, 0}), 1, 1e-4);
    target.transform.SetPosition({0, 0, -10});
    w.Frames(6);
    EXPECT_NEAR(gun.transform.Forward().x, 1, 1e-4) << "not before the next turn";
    w.Frames(30);
    EXPECT_NEAR(engine::Dot(gun.transform.Forward(), Vector3{0, 0, -1}), 1, 1e-4);

    // Without a target the turn ends with one error line and is not scheduled again.
    gun.Target.Reset();
    // Two seconds would hold four more turns, so a turn that rescheduled itself would leave
    // several error lines and not one.
    w.Frames(120);
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("Weapon.LookToTarget"));
}

// --- Damage routing ------------------------------------------------------------------------------

TEST(WeaponDamage, EachReceiverTakesTheShotItsWay) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
        g.power = 30;
        g.infiniteAmmo = true;
        g.shooterAIEnabled = true;
    });
    Steady(w, gun);
    // Turns the gun to the target's centre and fires all shots at once; the frame comes after the
    // last one. The targets stand on four different sides of the gun, so a shot at one cannot
    // strike another.
    auto shootAt = [&](engine::GameObject& target, int shots) {
        gun.transform.LookAt(target.transform.Position());
        for (int i = 0; i < shots; ++i)
            gun.Fire();
        w.Frames(1);
    };

    // The weapons kit's health answers "ChangeHealth".
    auto& crate = w.Box("Crate", {0, 0, 10}, {2, 2, 2});
    auto& health = crate.AddComponent<kits::weapons::Health>();
    w.Frames(1);
    shootAt(crate, 2);
    EXPECT_FLOAT_EQ(health.currentHealth, 40);
    EXPECT_EQ(WeaponWorld::LogOf(crate).Values("ChangeHealth"), (std::vector<float>{-30, -30}));
    // The same hit is sent in two scales: "ChangeHealth" carries -power, here -30, and "Damage"
    // carries power / 100, here 0.3.
    EXPECT_EQ(WeaponWorld::LogOf(crate).Values("Damage"), (std::vector<float>{0.3f, 0.3f}));

    // The explosive takes 100 per hit whatever the weapon's power.
    auto& barrel = w.Box("Barrel", {10, 0, 0}, {2, 2, 2});
    auto& explosive = barrel.AddComponent<kits::fps::ExplosiveObject>();
    // 150 tells the fixed 100 per hit from the weapon's power: one hit leaves 50, where a power of
    // 30 would leave 120. The second hit takes it below zero and sets it off.
    explosive.hitPoints = 150;
    // Keeps the object alive after it goes off, since its fields are read after the frame that
    // follows the shot.
    explosive.destroyOnDetonate = false;
    shootAt(barrel, 1);
    EXPECT_FLOAT_EQ(explosive.hitPoints, 50);
    shootAt(barrel, 1);
    EXPECT_TRUE(explosive.detonated);

    // The NPC receiver on the hit collider's object takes the shot's damage.
    auto& soldier = w.Box("Soldier", {-10, 0, 0}, {2, 2, 2});
    auto& npc = soldier.AddComponent<kits::fps::CharacterDamage>();
    shootAt(soldier, 1);
    EXPECT_FLOAT_EQ(npc.hitPoints, 70);

    // "Damage" goes to the body's object when the collider is part of a body; "ChangeHealth" to the
    // collider's object and up; the body is pushed along the shot by power x forceMultiplier.
    auto& cart = w.engine.CreateObject("Cart");
    cart.transform.SetPosition({0, 0, -10});
    auto& body = cart.AddComponent<engine::Rigidbody>();
    // With gravity off and the cart at rest, the velocity read at the end comes from the shot.
    body.useGravity = false;
    auto& cartLog = cart.AddComponent<MessageLog>();
    auto& side = w.Box("Side", {0, 0, -10}, {2, 2, 2});
    side.transform.SetParent(&cart.transform);
    w.Frames(1);
    shootAt(side, 1);
    EXPECT_EQ(cartLog.Values("Damage"), std::vector<float>{0.3f});
    EXPECT_EQ(cartLog.Values("ChangeHealth"), std::vector<float>{-30}) << "sent up from the collider";
    EXPECT_TRUE(WeaponWorld::LogOf(side).Values("Damage").empty()) << "not down to the collider's object";
    // The gun at the origin fires along -z, so a push along the shot makes the velocity negative.
    EXPECT_LT(body.Velocity().z, -0.5f) << "pushed away from the gun";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(WeaponDamage, HitZonesScaleThePlayersShotAHeadShotKillsWhereALegShotDoesNot) {
    // The part's multiplier scales the damage of 30 taken from 100 hit points: the head takes 120
    // and leaves -20, the torso 30, the leg 15. Hit points are not clamped at 0, so the head row
    // expects the negative value.
    struct Case {
        const char* part;
        float multiplier;
        float hitPointsLeft;
        bool dead;
    } cases[] = {
        {"Head", 4, 100 - 30 * 4, true},
        {"Torso", 1, 70, false},
        {"LegL", 0.5f, 85, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        WeaponWorld w;
        w.assets.Create<engine::AudioClip>("HeadShot")->length = 0.2f;
        Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) { g.power = 30; });
        auto& soldier = w.engine.CreateObject("Soldier");
        soldier.SetTag("Enemy");
        soldier.transform.SetPosition({0, 0, 10});
        auto& npc = soldier.AddComponent<kits::fps::CharacterDamage>();
        soldier.AddComponent<kits::fps::AI>();
        // The soldier has no collider of its own; the ray meets this box, and the damage reaches
        // the CharacterDamage on the parent through the zone.
        auto& part = w.Box(c.part, {0, 0, 10}, {1, 1, 1});
        part.transform.SetParent(&soldier.transform);
        auto& zone = part.AddComponent<LocationDamage>();
        zone.damageMultiplier = c.multiplier;
        // Only the head zone gets the sound, so a play proves that this zone was hit. The name is
        // wrapped in a string because comparing two char pointers would compare addresses.
        if (std::string(c.part) == "Head") zone.headShot = w.assets.Find<engine::AudioClip>("HeadShot");
        Steady(w, gun);
        // No frame runs between the shot and the checks: damage, death and sound all have to
        // happen inside the call to Fire.
        gun.Fire();
        EXPECT_FLOAT_EQ(npc.hitPoints, c.hitPointsLeft);
        EXPECT_EQ(npc.dead, c.dead);
        EXPECT_EQ(WeaponWorld::Plays("HeadShot"), c.dead ? 1 : 0) << "a killing shot to the head";
        EXPECT_EQ(WeaponWorld::LogOf(part).Values("ChangeHealth"), std::vector<float>{-30})
            << "the message carries the unscaled damage";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

// --- Failure rules -------------------------------------------------------------------------------

TEST(WeaponFailures, SilentDefaultsStaySilent) {
    // No start spot: the weapon's own transform. An empty muzzle array, an empty hit-effect slot and an
    // empty default pool: nothing spawned, nothing logged.
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
        g.muzzleEffects.clear();
        g.defaultBulletHoles.push_back({});
        g.infiniteAmmo = true;
        g.rateOfFire = 20;
    });
    // Off the origin on purpose. The target spans x from 1 to 5, so rays starting at the origin
    // and running along +z would miss it; the hits below show that they start at the weapon.
    gun.transform.SetPosition({3, 0, 0});
    gun.transform.LookAt(Vector3{3, 0, 10});
    auto& wall = w.Box("Target", {3, 0, 10}, {4, 4, 0.2f});
    w.Hold("Fire1");
    w.Frames(30);
    EXPECT_EQ(gun.raycastStartSpot.Get(), &gun.transform);
    EXPECT_EQ(gun.muzzleEffectsPosition.Get(), &gun.transform);
    EXPECT_EQ(gun.projectileSpawnSpot.Get(), &gun.transform);
    EXPECT_EQ(gun.weaponModel.Get(), &gun.gameObject);
    EXPECT_NE(gun.crosshairTexture.Get(), nullptr) << "an empty texture made at start";
    // 30 frames at one shot per 3 frames make about 10 hits; 9 allows for the first shot coming a
    // little late.
    EXPECT_GE(WeaponWorld::LogOf(wall).Count("ChangeHealth"), 9) << "rays from the weapon's own transform";
    EXPECT_TRUE(w.capture.Records().empty());
}

TEST(WeaponFailures, StartUpPoolNames) {
    {
        SCOPED_TRACE("a pool-name list longer than the pools ends Start with one error line");
        WeaponWorld w;
        auto& pool = w.engine.CreateObject("PoolA").AddComponent<kits::weapons::BulletHolePool>();
        w.engine.CreateObject("PoolB").AddComponent<kits::weapons::BulletHolePool>();
        Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
            // Two names but only one group to fill: the first name finds its slot, the second has
            // none and ends Start there.
            g.bulletHolePoolNames = {"PoolA", "PoolB"};
            g.bulletHoleGroups.push_back({});
        });
        // Several frames run to show that a failed Start is not tried again, which would add more
        // error lines.
        w.Frames(3);
        EXPECT_EQ(w.capture.Errors(), 1);
        EXPECT_TRUE(w.capture.Contains("Weapon.Start"));
        EXPECT_EQ(gun.bulletHoleGroups[0].bulletHole.Get(), &pool) << "the entries before stay filled";
        EXPECT_EQ(gun.currentAmmo, 12) << "the steps before stay done";
    }
    {
        SCOPED_TRACE("a name that finds no pool: one warning, the entry stays empty, no hole later");
        WeaponWorld w;
        w.engine.CreateObject("NotAPool");
        Weapon& gun = w.Gun(WeaponType::Raycast, [](Weapon& g) {
            // The two ways a name can fail: no object is called "Nowhere", while "NotAPool" exists
            // but has no pool component. Each gives its own warning.
            g.defaultBulletHolePoolNames = {"Nowhere", "NotAPool"};
            // Two slots for two names, so the list is not longer than the pools and Start does not
            // end in the error of the case above.
            g.defaultBulletHoles.resize(2);
            g.infiniteAmmo = true;
        });
        w.Wall();
        w.Frames(1);
        EXPECT_EQ(w.capture.Warnings(), 2);
        EXPECT_TRUE(w.capture.Contains("\"Nowhere\""));
        EXPECT_FALSE(gun.defaultBulletHoles[0]);
        for (int i = 0; i < 5; ++i)
            gun.Fire();
        EXPECT_EQ(w.capture.Records().size(), 2u) << "missing pools are skipped silently";
    }
}

TEST(WeaponFailures, AMissingProjectileIsLoggedOncePerProjectileAndTheShotGoesOn) {
    WeaponWorld w;
    Weapon& gun = w.Gun(WeaponType::Projectile, [](Weapon& g) { g.shotPerRound = 3; });
    w.Frames(1);
    // No projectile was set. The three projectiles of the round each log the warning, yet the
    // round costs one unit of ammo: 12 - 1 = 11.
    gun.Launch();
    EXPECT_EQ(w.capture.Sink().CountContaining(engine::LogLevel::Warning,
                                               "Projectile to be instantiated is null.  Make sure to set the "
                                               "Projectile field in the inspector."),
              3);
    EXPECT_EQ(w.capture.Errors(), 0);
    EXPECT_EQ(gun.currentAmmo, 11) << "the round is spent";
    EXPECT_EQ(WeaponWorld::Plays("Shot"), 1) << "the shot goes on to its sound";
}

TEST(WeaponFailures, AMissingWeaponModelLogsItsLineAndEachFrameEndsWithOneErrorLine) {
    WeaponWorld w;
    engine::GameObject* model = nullptr;
    Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
        g.recoil = true;
        model = &w.engine.CreateObject("Model");
        model->transform.SetParent(&g.transform);
        g.weaponModel = model;
    });
    // The model has to be in place while this frame runs: a weapon that starts without one takes
    // its own object as the model, and the missing case could not arise. The error count of 0 also
    // shows that later errors come from the loss of the model.
    w.Frames(1);
    EXPECT_EQ(w.capture.Errors(), 0);
    engine::Destroy(*model);
    // Fired with no frame after Destroy, so the weapon's reference must already read as null at
    // this point.
    gun.Fire();
    EXPECT_EQ(w.capture.Sink().CountContaining(
                  engine::LogLevel::Error,
                  "Weapon Model is null.  Make sure to set the Weapon Model field in the inspector."),
              1);
    EXPECT_EQ(WeaponWorld::Plays("Shot"), 1) << "no recoil, but the shot goes on";
    w.Frames(3);
    EXPECT_EQ(w.capture.Sink().CountContaining(engine::LogLevel::Error, "(in Weapon.Update"), 3)
        << "the recoil recovery reads the missing model: one contained error per frame";
}

// --- Steady state --------------------------------------------------------------------------------

TEST(WeaponSteadyState, AHitScanShotWithEffectsAllocatesNothingOnceItsRingsAreFull) {
    WeaponWorld w;
    engine::GameObject& flash = w.engine.CreateTemplate("Flash");
    flash.AddComponent<engine::ParticleEmitter>().bursts.push_back({0, 8});
    engine::GameObject& spark = w.engine.CreateTemplate("Spark");
    spark.AddComponent<engine::ParticleEmitter>().bursts.push_back({0, 8});
    engine::GameObject& casing = w.engine.CreateTemplate("Casing");
    casing.AddComponent<engine::BoxCollider>().size = {0.01f, 0.01f, 0.03f};
    casing.AddComponent<engine::Rigidbody>().mass = 0.01f;
    auto& pool = w.engine.CreateObject("Holes").AddComponent<kits::weapons::BulletHolePool>();
    // A small ring, so the warm-up goes round it many times and the measured shots reuse old
    // holes.
    pool.poolSize = 8;
    Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
        g.infiniteAmmo = true;
        g.recoil = true;
        auto& model = w.engine.CreateObject("Model");
        model.transform.SetParent(&g.transform);
        g.weaponModel = &model;
        g.muzzleEffects = {&flash};
        g.hitEffects = {&spark};
        g.spitShells = true;
        g.shell = &casing;
        auto& ejector = w.engine.CreateObject("Ejector");
        ejector.transform.SetPosition({3, 0, 0}); // shells clear of the shots
        g.shellSpitPosition = &ejector.transform;
        g.defaultBulletHoles.push_back(&pool);
    });
    // A wall that takes the messages without recording them.
    auto& wall = w.engine.CreateObject("Wall");
    wall.transform.SetPosition({0, 0, 10});
    wall.AddComponent<engine::BoxCollider>().size = {20, 20, 0.2f};
    // The wall takes thousands of hits and must outlast them; if it died, later rays would strike
    // nothing and the hit effects and holes would go unmeasured.
    wall.AddComponent<kits::weapons::Health>().canDie = false;
    w.Frames(1);
    // The warm-up also fills the engine's sound log to its fixed size.
    for (int i = 0; i < 4200; ++i)
        gun.Fire();
    w.Frames(2);
    // The counter is read directly around the 50 shots, and the difference is stored before any
    // EXPECT, so allocations made by frames or by the test framework stay out of it.
    const std::size_t before = fps_test::AllocationCount();
    for (int i = 0; i < 50; ++i)
        gun.Fire();
    const std::size_t allocations = fps_test::AllocationCount() - before;
    EXPECT_EQ(allocations, 0u);
    // placed counts each hole set and not the size of the ring: 4200 + 50 = 4250, so no shot in
    // either loop missed the wall.
    EXPECT_EQ(pool.placed, 4250);
    EXPECT_EQ(w.capture.Errors(), 0);
}

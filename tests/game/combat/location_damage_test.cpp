// Body-part hit zones: every damage source of the first-person kit reaches the zone that was hit, the
// player's damage is scaled by the part, and a killing head shot plays its sound and may slow time.
#include <gtest/gtest.h>

#include "game/combat/location_damage.h"
#include "platform/kits/fps/damage.h"
#include "platform/kits/fps/explosive.h"
#include "tests/game/combat/combat_world.h"

namespace {

using combat_test::CombatWorld;
using combat_test::Range;
using combat_test::Soldier;
using combat_test::SoldierSpec;

/// A hit as the kit's damage path hands it over, from a point at `distance` in front of the part.
kits::fps::HitInfo HitFrom(engine::GameObject& part, float distance, float damage, bool isPlayer,
                           bool isExplosion = false) {
    kits::fps::HitInfo info;
    info.damage = damage;
    // The attacker stands straight back along z, so its distance to the part is exactly the
    // argument; the rows on head-shot range depend on that.
    info.attackerPos = part.transform.Position() + engine::Vector3{0, 0, -distance};
    info.isPlayer = isPlayer;
    info.isExplosion = isExplosion;
    return info;
}

TEST(LocationDamage, ScalesThePlayersDamageByThePartAndPlaysTheHeadShotOnlyOnAQualifyingKill) {
    struct Case {
        const char* part;
        float damage;
        bool isPlayer;
        bool isExplosion;
        float distance;
        // Counted from 100 at the start: an unscaled 25 leaves 75, a leg takes 25 x 0.5 = 12.5 and
        // leaves 87.5, and a head hit of 10 x 4 = 40 leaves 60.
        float hitPointsLeft;
        bool headShotSound;
        const char* why;
    } cases[] = {
        {"Head", 25, true, false, 10, 0, true, "x4 on the head: 100 kills, with the sound"},
        {"Head", 25, false, false, 10, 75, false, "an NPC's shot is not scaled"},
        {"Head", 25, true, true, 10, 0, false, "the player's blast is scaled but plays no head shot"},
        {"LegL", 25, true, false, 10, 87.5f, false, "a leg takes half"},
        {"ArmR", 200, true, false, 10, 0, false, "a killing shot to an arm has no head-shot sound"},
        {"Torso", 100, true, false, 10, 0, false, "x1 on the torso"},
        {"Head", 25, true, false, 14, 0, true, "14 metres away still counts"},
        {"Head", 25, true, false, 16, 0, false, "16 metres is too far for the effect"},
        {"Head", 10, true, false, 10, 60, false, "a head hit that does not kill plays nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh world for every row, so the soldier has full hit points and the head-shot count
        // is expected to start at zero again.
        CombatWorld w;
        w.Load(Range("", {Soldier({.name = "Enemy1"})}));
        engine::GameObject& part = *w.Object(std::string("Enemy1/") + c.part);
        auto* collider = part.TryGetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        kits::fps::DealDamage(*collider, HitFrom(part, c.distance, c.damage, c.isPlayer, c.isExplosion));
        // Overkill can push the hit points below zero, as with 200 to an arm, so the value is
        // clamped before it is compared with 0.
        EXPECT_FLOAT_EQ(std::max(w.Npc("Enemy1").hitPoints, 0.0f), c.hitPointsLeft);
        EXPECT_EQ(engine::AudioLog::Count("HeadShot"), c.headShotSound ? 1 : 0);
        // The part's own flag has to agree with the sound: set by a qualifying kill and left clear
        // in the other rows.
        EXPECT_EQ(part.TryGetComponent<LocationDamage>()->headShotState, c.headShotSound);
        EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
    }
}

TEST(LocationDamage, AHeadShotPlaysOnceAtThePartAndSlowMotionFollowsTheChance) {
    struct Case {
        // Only the two ends of the range are used, so the outcome does not hang on a random draw.
        float chance;
        int slowMotions;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases) {
        CombatWorld w;
        w.Load(Range("", {Soldier({.name = "Enemy1"})}));
        engine::GameObject& head = *w.Object("Enemy1/Head");
        auto& zone = *head.TryGetComponent<LocationDamage>();
        zone.sloMoKillChance = c.chance;
        auto& collider = *head.TryGetComponent<engine::Collider>();
        // This first hit already kills, since 30 x 4 = 120 is more than 100. The two that follow
        // strike a dead soldier and must not repeat the sound, the slow motion or the death.
        kits::fps::DealDamage(collider, HitFrom(head, 5, 30, true));
        kits::fps::DealDamage(collider, HitFrom(head, 5, 30, true));
        kits::fps::DealDamage(collider, HitFrom(head, 5, 30, true)); // the NPC is dead by now
        ASSERT_EQ(engine::AudioLog::Count("HeadShot"), 1) << "chance " << c.chance;
        for (const auto& record : engine::AudioLog::Records()) {
            // Other clips may be in the log as well, so the checks below look at the head-shot
            // record alone.
            if (record.clip != "HeadShot") continue;
            EXPECT_EQ(record.kind, engine::AudioPlayKind::AtPoint);
            EXPECT_FLOAT_EQ(record.volume, 0.6f);
            // A blend of 0 is plain 2D sound, so the volume does not fall with the listener's
            // distance even though the clip is played at a point.
            EXPECT_FLOAT_EQ(record.spatialBlend, 0);
        }
        // Slow motion is checked from two sides, by what was logged and by the state of the
        // player.
        EXPECT_EQ(w.log->Count("slow motion"), c.slowMotions) << "chance " << c.chance;
        EXPECT_EQ(w.player->BulletTimeRunning(), c.slowMotions > 0);
        EXPECT_EQ(w.log->Count("Enemy1 died"), 1);
    }
}

TEST(LocationDamage, ThePlayersGunKillsWithOneHeadShotWhereALegShotDoesNot) {
    CombatWorld w;
    // The soldiers stand three units apart at the same depth, so neither blocks the line to the
    // other.
    w.Load(Range("", {Soldier({.name = "Enemy1", .x = -1.5f, .z = 10}), Soldier({.name = "Enemy2", .x = 1.5f, .z = 10})}));
    w.AimAt("Enemy2/LegR");
    w.Gun().Fire();
    // A leg takes half, so a loss of 12.5 means the gun deals 25 a shot. The same shot at the head
    // gives 25 x 4 = 100, just enough to kill.
    EXPECT_FLOAT_EQ(w.Npc("Enemy2").hitPoints, 87.5f);
    w.Frames(10);
    w.AimAt("Enemy1/Head");
    w.Gun().Fire();
    EXPECT_TRUE(w.Npc("Enemy1").dead);
    EXPECT_EQ(engine::AudioLog::Count("HeadShot"), 1);
    EXPECT_EQ(w.Object("Enemy1/Head")->Tag(), "Flesh");
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

TEST(LocationDamage, ABlastCountsTheSoldierOnceUnscaledThroughWhicheverPartItReaches) {
    CombatWorld w;
    // The barrel stands 1.5 units in front of the soldier with a radius of 4, so several body
    // parts lie inside one blast.
    w.Load(Range("", {Soldier({.name = "Enemy1", .z = 10}),
                      R"({"name": "Barrel", "position": [0, 0.5, 8.5], "components": [{"type": "BoxCollider"},
                         {"type": "ExplosiveObject", "fields": {"radius": 4, "explosionDamage": 40, "destroyOnDetonate": false}}]})"}));
    w.Find<kits::fps::ExplosiveObject>("Barrel")->Detonate();
    const float left = w.Npc("Enemy1").hitPoints;
    // The exact loss is left open and only bounded. One unscaled hit cannot take more than 40, so
    // more than 60 must remain; counting the blast once per part, or scaling it by 4 at the head,
    // could break the lower bound.
    EXPECT_LT(left, 100);
    EXPECT_GT(left, 60) << "six parts in range, one hit of at most 40";
    EXPECT_EQ(engine::AudioLog::Count("HeadShot"), 0);
}

TEST(LocationDamage, APartWithoutItsNpcLogsOneErrorPerHitAndDealsNothing) {
    CombatWorld w;
    w.Load(Range("", {R"({"name": "Stray", "position": [0, 1, 6], "components": [
                          {"type": "BoxCollider"}, {"type": "LocationDamage", "fields": {"damageMultiplier": 4}}]})"}));
    auto& collider = *w.Find<engine::Collider>("Stray");
    // Drops whatever was logged during loading, so the totals below belong to the two hits.
    w.capture.Clear();
    kits::fps::DealDamage(collider, HitFrom(collider.gameObject, 5, 30, true));
    kits::fps::DealDamage(collider, HitFrom(collider.gameObject, 5, 30, false));
    EXPECT_EQ(w.capture.Sink().CountContaining(engine::LogLevel::Error,
                                               "the body part has no reference to its NPC's main AI component"),
              2);
    // The total equals the count of the expected message, so the missing NPC causes no second kind
    // of error.
    EXPECT_EQ(w.capture.Errors(), 2);
}

TEST(LocationDamage, EnablingArmsThePartAgainAndALivingPartStopsCollidingWithTheDead) {
    CombatWorld w;
    w.Load(Range("", {Soldier({.name = "Enemy1", .z = 10}), Soldier({.name = "Enemy2", .x = 0.5f, .z = 10})}));
    auto& head = *w.Find<LocationDamage>("Enemy1/Head");
    EXPECT_FLOAT_EQ(head.damageForce, 0) << "zeroed when enabled";
    EXPECT_EQ(head.AIComponent.Get(), w.Find<kits::fps::AI>("Enemy1"));
    // Both fields get values that enabling has to overwrite; without them the checks after the
    // toggle would pass even if nothing were reset.
    head.headShotState = true;
    head.damageForce = 3;
    head.SetEnabled(false);
    head.SetEnabled(true);
    EXPECT_FALSE(head.headShotState);
    EXPECT_FLOAT_EQ(head.damageForce, 0);

    // Far more than the 100 hit points, so Enemy2 is certainly dead before the contacts below.
    w.Npc("Enemy2").ApplyDamageAmount(500);
    auto& living = *w.Find<engine::Collider>("Enemy1/ArmR");
    auto& dead = *w.Find<engine::Collider>("Enemy2/ArmL");
    // The contact is made by hand and passed straight to OnCollisionEnter, so the test does not
    // need the bodies to touch. It describes the other side of the contact, not the part that
    // receives the call.
    engine::Collision touch;
    touch.collider = &dead;
    touch.gameObject = &dead.gameObject;
    w.Find<LocationDamage>("Enemy1/ArmR")->OnCollisionEnter(touch);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(living, dead));
    // A dead part itself no longer acts, and two living parts keep colliding.
    auto& otherLiving = *w.Find<engine::Collider>("Enemy1/Torso");
    // The same contact now names the living arm as the other side, and is given first to a dead
    // part and then to a living one.
    touch.collider = &living;
    touch.gameObject = &living.gameObject;
    w.Find<LocationDamage>("Enemy2/ArmR")->OnCollisionEnter(touch);
    w.Find<LocationDamage>("Enemy1/Torso")->OnCollisionEnter(touch);
    // This pair uses the dead soldier's right arm, because the pair with the left arm is already
    // ignored from the step above and would prove nothing.
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(living, *w.Find<engine::Collider>("Enemy2/ArmR")));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(living, otherLiving));
}

} // namespace

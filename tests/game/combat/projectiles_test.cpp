// Projectiles and bullets: enemy shells on the player's tank, the kit weapon's visible bullets, the
// suicide bomber's two distances and the keyboard test shooter.
#include <gtest/gtest.h>

#include "game/combat/projectiles.h"
#include "platform/engine/core/input.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/kits/fps/explosive.h"
#include "tests/game/combat/combat_world.h"

namespace {

using combat_test::CombatWorld;
using combat_test::Range;
using combat_test::Soldier;
using combat_test::SoldierSpec;

/// Stands in for the tank kit's main camera: counts shakes and the player tank's hits, fails once at 0.
class StandInTankCamera : public TankCameraHits {
public:
    // Registers itself on construction and withdraws by its own address on destruction. The link
    // lives in the current engine, so a test must create its CombatWorld first and this camera
    // after it. The camera then goes out of scope first and clears the link while that engine
    // still exists.
    StandInTankCamera() { TankBullet::SetTankCamera(this); }
    ~StandInTankCamera() override { TankBullet::ClearTankCamera(this); }
    void Shake(float seconds) override { shakes.push_back(seconds); }
    void RegisterHit() override {
        // Hits after the failure are ignored, so the count stops at 0 and the failure is counted
        // once. Starting from 2, the first hit leaves 1, the second leaves 0 and sets dead with
        // one failure, and a third would return here.
        if (dead) return;
        if (--hits <= 0) {
            dead = true;
            ++failures;
        }
    }
    std::vector<float> shakes;
    // The shell test works out hits taken as 2 minus this value, so the starting count and that
    // test must change together.
    int hits = 2;
    bool dead = false;
    int failures = 0;
};

/// The player's tank 10 m ahead (tagged "Player", its collider on a child), with or without the marker
/// child named like the explosion, a wall to the side, and shells fired at them.
std::vector<std::string> TankScene(bool marker, const std::vector<std::pair<float, float>>& shellsXZ) {
    // The tank is passed through fmt::format, so its JSON braces are doubled. The wall is a plain
    // raw string and keeps single ones. The marker sits 1 m above a tank whose origin is at y 1,
    // which puts it at y 2 in the world.
    std::vector<std::string> objects{
        fmt::format(R"({{"name": "PlayerTank", "tag": "Player", "position": [0, 1, 10], "components": [
              {{"type": "Rigidbody", "fields": {{"isKinematic": true}}}}], "children": [
              {{"name": "Hull", "components": [{{"type": "BoxCollider", "fields": {{"size": [3, 2, 4]}}}}]}}{}]}})",
                    marker ? R"(, {"name": "Blast", "position": [0, 1, 0]})" : ""),
        R"({"name": "Wall", "position": [8, 1, 10], "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 4]}}]})"};
    // Shells are named by their index in the list, Shell0, Shell1 and so on. The tests find them
    // again by that same index to push them and to check that they have gone.
    int i = 0;
    for (auto [x, z] : shellsXZ)
        objects.push_back(fmt::format(
            R"({{"name": "Shell{}", "position": [{}, 1, {}], "components": [
                 {{"type": "SphereCollider", "fields": {{"radius": 0.1}}}},
                 {{"type": "Rigidbody", "fields": {{"useGravity": false, "mass": 5}}}},
                 {{"type": "TankBullet", "fields": {{"Explode": {{"asset": "Blast"}}}}}}]}})",
            i++, x, z));
    return objects;
}

// Each case fires from z 5 at 30 m/s towards a face at z 8 (both hull and wall are 4 m deep around
// z 10). Contact comes after about 0.1 s, well inside the half second simulated. The pair at x
// -0.5 and 0.5 both fit on the 3 m wide hull without touching each other.
TEST(TankBullet, ShellsOnThePlayersTankCostHitsAndShowTheExplosionOthersJustVanish) {
    struct Case {
        bool marker;
        std::vector<std::pair<float, float>> shells;
        int hitsTaken;
        int explosions;
        const char* why;
    } cases[] = {
        {true, {{0, 5}}, 1, 1, "one shell on the tank, shown at the marker"},
        {false, {{0, 5}}, 1, 0, "no marker child: the hit counts, nothing is shown"},
        {true, {{8, 5}}, 0, 0, "a shell into the wall leaves the count alone"},
        {true, {{-0.5f, 5}, {0.5f, 5}}, 2, 2, "two shells cost two hit points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CombatWorld w;
        StandInTankCamera camera;
        w.Template("Blast", "{}");
        w.Load(Range("", TankScene(c.marker, c.shells)));
        for (std::size_t i = 0; i < c.shells.size(); ++i)
            w.Find<engine::Rigidbody>(fmt::format("Shell{}", i))->SetVelocity({0, 0, 30});
        w.Seconds(0.5);
        EXPECT_EQ(2 - camera.hits, c.hitsTaken);
        EXPECT_EQ(static_cast<int>(camera.shakes.size()), c.hitsTaken);
        for (float s : camera.shakes)
            EXPECT_FLOAT_EQ(s, 0.3f);
        // Checked in every case, including the wall and the tank without a marker: a shell's
        // removal must not depend on whether it cost a hit or showed an explosion.
        for (std::size_t i = 0; i < c.shells.size(); ++i)
            EXPECT_EQ(w.Object(fmt::format("Shell{}", i)), nullptr) << "every shell is gone";
        int explosions = 0;
        w.engine.ForEachObject([&](engine::GameObject& g) {
            // The marker child is also called "Blast", so the name alone would count it as an
            // explosion. It has a parent and a shown explosion does not, which is what tells them
            // apart.
            if (!g.IsDestroyed() && g.ActiveInHierarchy() && g.Name() == "Blast" && !g.transform.Parent()) {
                ++explosions;
                EXPECT_NEAR(g.transform.Position().y, 2, 1e-4f) << "at the marker";
            }
        });
        EXPECT_EQ(explosions, c.explosions);
        // Only the two-shell case brings the count of 2 down to 0, so it alone expects a failure.
        EXPECT_EQ(camera.failures, c.hitsTaken >= 2 ? 1 : 0);
        EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
    }
}

// The same hit as the first case above, but with no camera registered. The error count must be
// exactly one, so a shell that kept reporting after its contact would fail here too.
TEST(TankBullet, WithoutATankCameraTheHitEndsWithOneError) {
    CombatWorld w;
    w.Template("Blast", "{}");
    w.Load(Range("", TankScene(true, {{0, 5}})));
    w.Find<engine::Rigidbody>("Shell0")->SetVelocity({0, 0, 30});
    w.Seconds(0.3);
    EXPECT_EQ(w.capture.Sink().CountContaining(engine::LogLevel::Error, "the scene has no tank main camera"), 1)
        << w.ErrorLines();
}

/// A muzzle under the player's gun with a visible-bullet launcher bound to the gun's shot event, and a
/// trigger volume down range.
std::string VisibleBulletRange() {
    // The zone is 8 m deep around z 12, so it spans z 8 to 16, centred at the height of 1.7 that
    // the tests aim at.
    std::string text = Range("", {R"({"name": "Zone", "position": [0, 1.7, 12], "components": [
              {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 8]}}]})"});
    // This is search text and has to match what Range writes for the gun, character for character.
    // It runs on to the brackets closing the component list and the gun object, so that the
    // replacement can add a children array before closing the object itself.
    const std::string gun = R"({"type": "WeaponBehavior", "fields": {"damage": 25, "spread": 0, "fireRate": 0.1, "fireSound": "Shot"}}]})";
    const std::string withLauncher =
        R"({"type": "WeaponBehavior", "fields": {"damage": 25, "spread": 0, "fireRate": 0.1, "fireSound": "Shot",
              "onShotFired": [{"target": "Player/Camera/Weapons/Gun/Muzzle", "component": "FireBullet", "operation": "Shoot"}]}}],
            "children": [{"name": "Muzzle", "position": [0, 0, 1], "components": [{"type": "FireBullet", "fields": {"Bullet": {"asset": "BulletTemplate"}}}]}]})";
    return combat_test::Replaced(text, gun, withLauncher);
}

TEST(FireBullet, EachShotOfTheKitWeaponSendsABulletThatVanishesInATrigger) {
    CombatWorld w;
    w.Template("BulletTemplate", R"({"tag": "Weapon", "components": [
              {"type": "SphereCollider", "fields": {"radius": 0.05}},
              {"type": "Rigidbody", "fields": {"mass": 0.05, "useGravity": false}},
              {"type": "BulletBehaviour"}]})");
    w.Load(VisibleBulletRange());
    w.Aim({0, 1.7f, 12});
    w.Gun().Fire();
    // Looked up straight after Fire with no frame in between: the shot event must create the
    // bullet during the call. Its position is copied now, before physics moves it, to compare with
    // the muzzle.
    engine::GameObject* bullet = w.Object("BulletTemplate");
    ASSERT_NE(bullet, nullptr) << "the shot launched a bullet";
    EXPECT_EQ(bullet->Tag(), "Weapon");
    const engine::Vector3 start = bullet->transform.Position();
    EXPECT_NEAR(start.z, 1, 1e-4f) << "from the muzzle";
    auto* body = bullet->TryGetComponent<engine::Rigidbody>();
    // Two frames are enough for the push to take effect and few enough to keep the bullet short of
    // the zone, 7 m from the muzzle. The body is read afterwards, so the bullet must still exist
    // then.
    w.Frames(2);
    ASSERT_NE(body, nullptr);
    // 150 N for a physics step on 0.05 kg: fast, along the muzzle's forward only.
    EXPECT_GT(body->Velocity().z, 30);
    EXPECT_NEAR(body->Velocity().x, 0, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 0, 1e-3f);
    w.Seconds(0.5);
    EXPECT_EQ(w.Object("BulletTemplate"), nullptr) << "gone in the trigger";
    EXPECT_TRUE(w.capture.Contains("hit Zone!"));
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

// With two slots the turns run first, second, first, second. Six shots are fired: the third reuses
// a flying bullet, the fourth ends in the zone, the fifth reuses the first slot again and the
// sixth wakes the resting one. The emitter's 0.05 s duration plus 0.05 s particle life is over
// before each 0.2 s wait ends, so a restarted trail can be told from one still running.
TEST(FireBullet, APoolSendsItsBulletsAgainOldestFirstAndOneGoneInATriggerRestsUntilItsTurn) {
    CombatWorld w;
    w.Template("BulletTemplate", R"({"tag": "Weapon", "components": [
              {"type": "SphereCollider", "fields": {"radius": 0.05}},
              {"type": "Rigidbody", "fields": {"mass": 0.05, "useGravity": false}},
              {"type": "BulletBehaviour"},
              {"type": "ParticleEmitter", "fields": {"duration": 0.05, "rateOverTime": 200, "startLifetime": 0.05}}]})");
    w.Load(combat_test::Replaced(VisibleBulletRange(), R"({"Bullet": {"asset": "BulletTemplate"}})",
                                 R"({"Bullet": {"asset": "BulletTemplate"}, "poolSize": 2})"));
    // Walks the engine afresh on each call. By default it returns only active bullets; with false
    // it includes those resting in the pool, which separates a deactivated bullet from a destroyed
    // one.
    auto bullets = [&](bool flying = true) {
        std::vector<engine::GameObject*> found;
        w.engine.ForEachObject([&](engine::GameObject& g) {
            if (!g.IsDestroyed() && g.Name() == "BulletTemplate" && (!flying || g.ActiveInHierarchy()))
                found.push_back(&g);
        });
        return found;
    };
    auto& gun = w.Gun();
    w.Aim({12, 1.7f, 0}); // away from the trigger
    gun.Fire();
    w.Seconds(0.2);
    gun.Fire();
    w.Seconds(0.2);
    ASSERT_EQ(bullets().size(), 2u);
    // Relies on the walk visiting the bullet made first before the other. The trail check after
    // the third shot would fail if the order were the other way round.
    engine::GameObject* oldest = bullets()[0];
    engine::GameObject* other = bullets()[1];
    auto* tracer = oldest->TryGetComponent<engine::ParticleEmitter>();
    ASSERT_FALSE(tracer->IsPlaying()) << "its short trail has ended";
    gun.Fire(); // the pool is full: the first bullet goes out again from the muzzle
    EXPECT_EQ(bullets().size(), 2u) << "no third bullet";
    EXPECT_TRUE(tracer->IsPlaying()) << "its trail again";
    auto* body = oldest->TryGetComponent<engine::Rigidbody>();
    w.Frames(2);
    // Taken while the gun points along +x. The check after the last shot uses it again, which
    // works because the gun has been aimed back the same way by then.
    const engine::Vector3 muzzle = w.Object("Player/Camera/Weapons/Gun/Muzzle")->transform.Position();
    EXPECT_LT(engine::Length(oldest->transform.Position() - muzzle), 4) << "sent again from the muzzle";
    // 150 N on 0.05 kg is 3000 m/s², so a step of 0.02 s, for example, adds 60 m/s. A bullet that
    // kept its old speed would reach 120 and break the upper bound of 80.
    EXPECT_GT(body->Velocity().x, 30) << "with a fresh push, not the old speed plus one";
    EXPECT_LT(body->Velocity().x, 80);
    EXPECT_GT(engine::Length(other->transform.Position()), 10) << "the younger one flies on";

    // Into the trigger: the one that vanishes there rests, and goes out again at its turn.
    w.Seconds(0.2); // the gun's rate of fire
    w.Aim({0, 1.7f, 12});
    gun.Fire(); // the second slot's bullet, now at the trigger
    w.Seconds(0.5);
    ASSERT_EQ(bullets().size(), 1u) << "gone in the trigger";
    // Both bullets still exist although one is active, so the trigger only deactivated the pooled
    // one.
    EXPECT_EQ(bullets(false).size(), 2u) << "resting, not destroyed";
    EXPECT_TRUE(w.capture.Contains("hit Zone!"));
    w.Aim({12, 1.7f, 0});
    // Turn order decides, not availability: the second slot's bullet is resting, yet the flying
    // first one is taken. A pool that preferred resting bullets would show two active here instead
    // of one.
    gun.Fire(); // the first slot's: flying, sent again
    w.Seconds(0.2);
    ASSERT_EQ(bullets().size(), 1u);
    EXPECT_EQ(bullets()[0], oldest);
    gun.Fire(); // the second slot's: resting, woken
    w.Frames(2);
    EXPECT_EQ(bullets().size(), 2u);
    EXPECT_EQ(bullets(false).size(), 2u) << "none made again";
    EXPECT_LT(engine::Length(other->transform.Position() - muzzle), 5) << "woken at the muzzle";
    EXPECT_GT(other->GetComponent<engine::Rigidbody>()->Velocity().x, 30) << "and pushed";
    EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
}

// The cases sit on the limits to show that both are inclusive: 40 m follows and 41 m does not, and
// exactly 4 m sets off the charge.
TEST(LongBomber, FollowsFromFortyMetresAndBlowsUpWithinFour) {
    struct Case {
        float distance;
        bool follows;
        bool explodes;
    } cases[] = {{41, false, false}, {40, true, false}, {10, true, false}, {4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CombatWorld w;
        std::string bomber = Soldier({.name = "Bomber", .x = 0, .z = c.distance, .hitPoints = 50});
        // Puts the charge in front of the soldier's existing children, so the inserted text ends
        // with a comma. The LongBomber component is spliced in ahead of AI in the same way.
        bomber = combat_test::Replaced(bomber, R"("children": [)",
                                       R"("children": [{"name": "Charge", "components": [
                {"type": "ExplosiveObject", "fields": {"radius": 3, "explosionDamage": 100, "explosionSound": "Boom"}}]}, )");
        bomber = combat_test::Replaced(bomber, R"({"type": "AI", )",
                                       R"({"type": "LongBomber", "fields": {"Player": {"ref": "Player"}}}, {"type": "AI", )");
        w.Load(Range("", {bomber}));
        // The player stands one metre up; the bomber's origin too, so the distance is the z offset.
        w.Find<kits::fps::AI>("Bomber")->walkSpeed = 0;
        // With walkSpeed at zero the bomber stays where it was placed. Otherwise the exact
        // distance comparison would fail, and a following bomber would close in on the 4 m limit.
        w.Seconds(0.2);
        auto& ai = *w.Find<kits::fps::AI>("Bomber");
        EXPECT_FLOAT_EQ(w.Find<LongBomber>("Bomber")->DistanceToPlayer, c.distance);
        EXPECT_EQ(ai.followPlayer, c.follows);
        EXPECT_EQ(ai.standWatch, !c.follows);
        EXPECT_EQ(engine::AudioLog::Count("Boom"), c.explodes ? 1 : 0);
        w.Seconds(0.6);
        EXPECT_EQ(engine::AudioLog::Count("Boom"), c.explodes ? 1 : 0) << "the charge goes off once";
        EXPECT_EQ(w.capture.Errors(), 0) << w.ErrorLines();
    }
}

TEST(PlayerWeapon, SpaceLaunchesABulletPastTheShooterThatIsRemovedAfterItsLifeTime) {
    CombatWorld w;
    engine::ScriptedInput keys;
    w.engine.GetInput().SetDevice(&keys);
    w.Template("Ball", R"({"components": [
                          {"type": "SphereCollider", "fields": {"radius": 0.1}}, {"type": "Rigidbody", "fields": {"useGravity": false}}]})");
    // The quarter turn about y points the shooter along +x, which is why the speed is read on x.
    // The spawn point is 0.2 m ahead, still inside the 1 m box, so the ball starts overlapping its
    // shooter and needs the ignored collision to get out cleanly.
    w.Load(Range("", {R"({"name": "Shooter", "position": [5, 1, 0], "rotation": [0, 90, 0], "components": [
                          {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                          {"type": "PlayerWeapon", "fields": {"bulletPrefab": {"asset": "Ball"}, "bulletSpawn": {"ref": "Shooter/Spawn"}, "lifeTime": 1}}],
                        "children": [{"name": "Spawn", "position": [0, 0, 0.2]}]})"}));
    keys.Tap(engine::KeyCode::Space);
    w.Frames(2);
    engine::GameObject* ball = w.Object("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->transform.EulerAngles().y, 90, 1e-3f) << "the shooter's heading";
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*ball->TryGetComponent<engine::Collider>(),
                                                    *w.Find<engine::Collider>("Shooter")));
    w.Frames(2);
    EXPECT_NEAR(ball->TryGetComponent<engine::Rigidbody>()->Velocity().x, 30, 0.5f) << "impulse 30 on 1 kg";
    // Four frames plus 0.8 s is still short of the 1 s life time, and the further 0.3 s passes it.
    // The two checks therefore bracket the removal from both sides.
    w.Seconds(0.8);
    EXPECT_NE(w.Object("Ball"), nullptr);
    w.Seconds(0.3);
    EXPECT_EQ(w.Object("Ball"), nullptr) << "removed after its life time";
}

} // namespace

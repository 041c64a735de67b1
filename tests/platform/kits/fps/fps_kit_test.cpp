// The first-person kit in a fight built from data: scripted input moves, turns and fires; enemies die
// once and shoot back until the player's death hook fires once; the barrel detonates once; every damage
// source asks a hit receiver first; the player-mover stands the player up. The weapons and bullet time are
// in fps_weapons_test.cpp.
//
// Contents: the fight · NPCs · explosives · damage routing and hooks · movement, look and the
// player-mover · steady state
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kits/fps/audio_utility.h"
#include "platform/kits/fps/damage.h"
#include "platform/kits/fps/hooks.h"
#include "tests/platform/kits/fps/alloc_count.h"
#include "tests/platform/kits/fps/fps_world.h"

using namespace kits::fps;
using engine::Vector3;
using fps_test::FpsWorld;
using fps_test::HarmlessEnemies;

namespace {

// Each test builds its own FpsWorld from JSON text, often patched first, runs it for a number of
// frames or seconds, and then reads components, the world's event log and the engine's audio log,
// whose entries are counted here by clip name. Scripted input is plain state: a hold or axis stays
// set until the test clears it. The hooks to the game are static and outlive a world, so a test
// that installs one must clear it before its local object goes away.
int Plays(const std::string& clip) {
    return engine::AudioLog::Count(clip);
}

} // namespace

// --- The fight --------------------------------------------------------------------------------------

TEST(FpsFight, ScriptedInputMovesTurnsAndKillsEachEnemyOnce) {
    FpsWorld w;
    w.LoadFight();
    ASSERT_EQ(w.Weapons().currentWeapon, 4) << "nothing stored: the set starts on gun 4";
    w.Frames(10); // the weapon comes up

    const Vector3 start = w.player->transform.Position();
    w.input.moveY = 1;
    w.Seconds(0.5);
    w.input.moveY = 0;
    w.Frames(5);
    EXPECT_GT(w.player->transform.Position().z - start.z, 1.0f) << "walked forward";
    EXPECT_NEAR(w.player->transform.Position().x, start.x, 0.05f);
    EXPECT_TRUE(w.Find<FPSRigidBodyWalker>("Player")->grounded);

    for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"}) {
        SCOPED_TRACE(enemy);
        w.ShootUntilDead(enemy);
        auto* npc = w.Find<CharacterDamage>(enemy);
        EXPECT_TRUE(npc->dead);
        // An NPC's hit points are not held at zero, so a last shot may take them below it.
        EXPECT_LE(npc->hitPoints, 0);
        EXPECT_FALSE(w.Find<AI>(enemy)->Enabled()) << "a dead NPC's AI stops";
    }
    // rotationX is a yaw in degrees measured from +z towards +x, hence atan2(dx, dz) with the
    // sideways distance first. The enemy stands 8 m to the left at z 12; from a player at z 2 that
    // would be atan2(-8, 10), about -38.7 degrees. The player's own z is used because the walk
    // above has moved it.
    EXPECT_NEAR(w.Look().rotationX,
                std::atan2(-8.0f, 12 - (w.player->transform.Position().z)) * engine::Rad2Deg, 1.0f)
        << "the view turned to the last enemy";

    // Firing on at the dead keeps them dead, silently.
    w.TurnTowards(w.Object("Enemy1")->transform.Position());
    w.input.fireHold = true;
    w.Seconds(1);
    w.input.fireHold = false;
    for (const char* enemy : {"Enemy1 died", "Enemy2 died", "Enemy3 died"})
        EXPECT_EQ(w.log->Count(enemy), 1) << enemy;
    // Either of the two clips may be played for a death, so the sum is fixed and the separate
    // counts are not.
    EXPECT_EQ(Plays("Die0") + Plays("Die1"), 3)
        << "one death sound per NPC, at the body without a game player";

    // The gun's own counter is the yardstick, as the number of shots depends on how long each
    // enemy took to fall. The hook and the sound must both match it, including the shots fired at
    // the dead.
    auto* gun = w.Find<WeaponBehavior>("Gun4");
    EXPECT_EQ(w.log->Count("bullet"), gun->shotsFired) << "the visible-bullet hook runs once per shot";
    EXPECT_EQ(Plays("Shot4"), gun->shotsFired);
    EXPECT_FALSE(w.player->dead);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(FpsFight, ARunRepeatsExactlyWithTheSameSeed) {
    // Spread and NPC hit chances draw from the engine's seeded random source.
    auto run = [] {
        // A new world for each run, so that the random source starts from the same state and
        // nothing is carried over from the first run.
        FpsWorld w;
        // With the fixture's spread of 0 the gun would not depend on chance, so it is raised to
        // 0.05. The text searched for runs across a line break into onShotFired, which ties it to
        // the exact line breaks and indentation of the data file.
        w.Load(fps_test::Patched(fps_test::ReadData("fight.json"),
                                 "\"spread\": 0, \"damage\": 50,\n              \"onShotFired\"",
                                 "\"spread\": 0.05, \"damage\": 50,\n              \"onShotFired\""));
        w.Frames(10);
        w.ShootUntilDead("Enemy2", 3);
        w.Seconds(3);
        return std::vector<float>{w.player->hitPoints, w.Find<CharacterDamage>("Enemy1")->hitPoints,
                                  w.Find<CharacterDamage>("Enemy2")->hitPoints,
                                  static_cast<float>(w.Find<WeaponBehavior>("Gun4")->shotsFired),
                                  static_cast<float>(w.Find<NPCAttack>("Enemy3")->shotsHit)};
    };
    // Compared without tolerance: one random draw more or less, or taken in another order, can
    // change a hit and with it these numbers.
    EXPECT_EQ(run(), run());
}

// --- NPCs --------------------------------------------------------------------------------------------

TEST(FpsNpc, AnEnemyShootsBackUntilThePlayersDeathHookFiresOnce) {
    FpsWorld w;
    // One enemy fights, hard; the others watch without a gun.
    std::string text = fps_test::ReadData("fight.json");
    // The order of the patches matters. This one rewrites the first match into text that no longer
    // fits the pattern, so the next two calls reach the guns of the other two enemies.
    text = fps_test::Patched(text, "\"damage\": 1}", "\"damage\": 30, \"fireRate\": 0.5}");
    text = fps_test::Patched(text, "\"damage\": 1}", "\"damage\": 0}");
    text = fps_test::Patched(text, "\"damage\": 1}", "\"damage\": 0}");
    w.Load(text);
    auto* attack = w.Find<NPCAttack>("Enemy1");

    w.Seconds(8);
    EXPECT_TRUE(w.player->dead);
    // The player's hit points stop at exactly 0, although four hits of 30 add up to 120; an NPC's
    // may go negative.
    EXPECT_EQ(w.player->hitPoints, 0);
    EXPECT_EQ(w.log->Count("player died"), 1);
    EXPECT_GE(attack->shotsHit, 4) << "100 hit points take four hits of 30";

    // Taken after the death, so that the three seconds that follow must add no shot.
    const int shots = attack->shotsFired;
    w.Seconds(3);
    EXPECT_EQ(attack->shotsFired, shots) << "nobody shoots a dead player";
    w.player->ApplyDamage(50);
    EXPECT_EQ(w.log->Count("player died"), 1) << "later damage is ignored";

    // A dead player neither walks nor fires.
    const Vector3 at = w.player->transform.Position();
    w.input.moveY = 1;
    w.input.fireHold = true;
    w.Seconds(0.5);
    EXPECT_NEAR(engine::Distance(at, w.player->transform.Position()), 0, 0.01f);
    // The count covers the whole test; the player has not pressed fire before this point, so a
    // single shot by the dead player would show.
    EXPECT_EQ(w.log->Count("bullet"), 0);

    // A new life is a new death.
    w.input = {};
    w.player->Revive();
    EXPECT_EQ(w.player->hitPoints, 100);
    w.Seconds(8);
    // The log is not cleared between the lives, so two is the total: one death each, with the
    // ignored damage adding none.
    EXPECT_EQ(w.log->Count("player died"), 2);
}

// The chance falls in a straight line from the near to the far value over the range and then stays
// flat. At 15 m of 30 it is 0.9 - 0.7 * 15 / 30 = 0.55; at 60 m it is still 0.2 and not negative.
TEST(FpsNpc, HitChanceFallsWithDistance) {
    FpsWorld w;
    w.LoadFight();
    auto* attack = w.Find<NPCAttack>("Enemy1"); // near 0.9, far 0.2 at range 30
    struct Case {
        float distance;
        float chance;
        const char* why;
    } cases[] = {{0, 0.9f, "point blank"},
                 {15, 0.55f, "half way, linear"},
                 {30, 0.2f, "at range"},
                 {60, 0.2f, "beyond range it stays at the far chance"}};
    for (const Case& c : cases)
        EXPECT_NEAR(attack->HitChance(c.distance), c.chance, 1e-5f) << c.why;
}

// Sides 2 and 3 both fight side 1 but not each other, and the rows try the hostile pairs from both
// ends. IsEnemyOf uses the factionNum set just before the call, so one AI serves all rows without
// a frame in between.
TEST(FpsNpc, FactionsPickTheirTargets) {
    struct Case {
        int a, b;
        bool enemies;
        const char* why;
    } cases[] = {{2, 1, true, "enemy and friend"},
                 {1, 3, true, "friend and enemy"},
                 {2, 3, false, "both against the player"},
                 {1, 1, false, "same side"},
                 {0, 2, false, "faction 0 takes no side"}};
    FpsWorld w;
    w.LoadFight();
    AI* ai = w.Find<AI>("Enemy1");
    for (const Case& c : cases) {
        ai->factionNum = c.a;
        EXPECT_EQ(ai->IsEnemyOf(c.b), c.enemies) << c.why;
    }
}

TEST(FpsNpc, AFriendlyNpcShootsEnemiesAndNeverThePlayer) {
    FpsWorld w;
    std::string text =
        fps_test::Patched(fps_test::ReadData("fight.json"), "\"factionNum\": 2}", "\"factionNum\": 1}");
    w.Load(text);
    auto* friendNpc = w.Find<AI>("Enemy1");
    // Gives the AI time to choose a target; the assertion after it stops the test before an empty
    // target is examined.
    w.Seconds(0.5);
    ASSERT_TRUE(friendNpc->Target());
    EXPECT_FALSE(friendNpc->Target().player) << "faction 1 never aims at the player";
    EXPECT_TRUE(friendNpc->Target().npc);
    w.Seconds(10);
    auto* friendGun = w.Find<NPCAttack>("Enemy1");
    EXPECT_GT(friendGun->shotsHit, 0);
    // The two enemies start with 100 hit points each and a hit takes 1, so seven hits would leave
    // 193 between them. A hit that landed on anything else would make the loss smaller than the
    // count.
    const float enemyLoss =
        200 - w.Find<CharacterDamage>("Enemy2")->hitPoints - w.Find<CharacterDamage>("Enemy3")->hitPoints;
    EXPECT_FLOAT_EQ(enemyLoss, static_cast<float>(friendGun->shotsHit)) << "every hit of 1 went to an enemy";
    EXPECT_GT(w.Find<NPCAttack>("Enemy2")->shotsHit, 0) << "and the enemies shoot back at the nearer friend";
    EXPECT_FLOAT_EQ(w.player->hitPoints, 100);
}

TEST(FpsNpc, FollowsThePlayerWhenToldAndStopsWhenDead) {
    FpsWorld w;
    std::string text = HarmlessEnemies(fps_test::ReadData("fight.json"));
    w.Load(text);
    AI* ai = w.Find<AI>("Enemy1");
    ai->standWatch = false;
    ai->followPlayer = true;
    w.Seconds(5);
    const float gap = engine::Distance(ai->transform.Position(), w.player->transform.Position());
    EXPECT_NEAR(gap, ai->followDistance, 0.1f) << "walked up to the follow distance";

    // Far more than the NPC's 100 hit points, so it dies at once, and its position is noted before
    // another frame can move it.
    w.Find<CharacterDamage>("Enemy1")->ApplyDamageAmount(1000);
    const Vector3 at = ai->transform.Position();
    // The player moves again to give a follower that was still active a reason to move.
    w.input.moveY = -1;
    w.Seconds(1);
    EXPECT_NEAR(engine::Distance(at, ai->transform.Position()), 0, 1e-4f) << "the dead stay where they fell";
}

// --- Explosives --------------------------------------------------------------------------------------

TEST(FpsExplosive, DetonatesOnceAndDamagesOnlyWhatIsNear) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.Frames(10);
    auto* barrel = w.Find<ExplosiveObject>("Barrel");
    ASSERT_NE(barrel, nullptr);
    auto* near = w.Find<CharacterDamage>("Enemy3");
    near->hitPoints = 1000; // survives, so the damage shows

    w.TurnTowards(barrel->transform.Position() + Vector3{0, 0.9f, 0});
    // The barrel sits low: aim down at it for one shot.
    Vector3 eye = w.Look().transform.Position();
    Vector3 to = barrel->transform.Position() - eye;
    // A positive rotationY looks up. The barrel is below the eye, so -to.y is positive and the
    // outer minus turns the angle downwards: 1 m down at 10 m away gives about -5.7 degrees. The
    // horizontal distance needs both x and z, because the barrel is not straight ahead along one
    // axis.
    w.Look().rotationY = -std::atan2(-to.y, std::sqrt(to.x * to.x + to.z * to.z)) * engine::Rad2Deg;
    // The press marks the moment the trigger goes down and the hold its state, so both are set.
    // Holding for a single frame limits this to one shot, which the counts below rely on.
    w.Press(&kits::fps::PlayerInput::firePress);
    w.input.fireHold = true;
    w.Frames(1);
    w.input.fireHold = false;
    w.Frames(1);

    EXPECT_EQ(w.log->Count("boom"), 1);
    EXPECT_EQ(Plays("Boom"), 1);
    EXPECT_EQ(w.Object("Barrel"), nullptr) << "the barrel is gone";
    // Enemy3's nearest point is 1.6 m away: 200 * (1 - 1.6 / 4), counted once although its pack is in range.
    EXPECT_NEAR(1000 - near->hitPoints, 120, 1.0f);
    EXPECT_EQ(w.Find<CharacterDamage>("Enemy1")->hitPoints, 100) << "6 m away, outside the radius";
    EXPECT_EQ(w.player->hitPoints, 100);

    // The component went with its object, so the pointer must not be used from here on.
    barrel = nullptr;
    w.Frames(2);
    EXPECT_EQ(w.log->Count("boom"), 1);
}

TEST(FpsExplosive, BlastsChainAndReachThePlayer) {
    FpsWorld w;
    std::string text = HarmlessEnemies(fps_test::ReadData("fight.json"));
    // A second barrel 3 m from the first, and the player 1 m from it.
    text = fps_test::Patched(
        text, "{\"name\": \"Barrel\"",
        "{\"name\": \"Barrel2\", \"position\": [-3, 0.5, 12], \"components\": [{\"type\": "
        "\"BoxCollider\"}, {\"type\": \"ExplosiveObject\", \"fields\": {\"radius\": 4}}]},\n"
        "    {\"name\": \"Barrel\"");
    text = fps_test::Patched(text, "\"Player\", \"tag\": \"Player\", \"position\": [0, 1, 0]",
                             "\"Player\", \"tag\": \"Player\", \"position\": [-1.5, 1, 12]");
    w.Load(text);
    auto* first = w.Find<ExplosiveObject>("Barrel");
    auto* second = w.Find<ExplosiveObject>("Barrel2");
    // Below the barrel's 10 hit points, to show that damage adds up to a threshold and that not
    // every hit sets it off.
    first->ApplyDamage(5);
    EXPECT_FALSE(first->detonated) << "10 hit points take more than 5";
    first->ApplyDamage(1000);
    // No frame has run since the damage, so the first blast, the second barrel's detonation and
    // the harm to the player all happen inside that one ApplyDamage call.
    EXPECT_TRUE(first->detonated);
    EXPECT_TRUE(second->detonated) << "in range of the first";
    EXPECT_LT(w.player->hitPoints, 100) << "the second blast reached the player";
    // The second barrel's blast has the first one in range again, 3 m away with a radius of 4. A
    // barrel that has already detonated must not go off anew, or the two would keep triggering
    // each other.
    EXPECT_EQ(w.log->Count("boom"), 1) << "the first barrel's event, once";
}

// --- Damage routing and hooks ------------------------------------------------------------------------

namespace {

/// A body-part hit zone as the game writes one, recording what reaches it.
class TestZone : public engine::Behaviour, public HitReceiver {
public:
    struct Hit {
        float damage;
        bool isPlayer, isExplosion;
    };
    std::vector<Hit> hits;
    // Records the hit and takes no hit points off, so an NPC left at 100 proves that the damage
    // was not passed on behind the zone's back.
    void ApplyDamage(float damage, Vector3, Vector3, engine::Transform*, bool isPlayer,
                     bool isExplosion) override {
        hits.push_back({damage, isPlayer, isExplosion});
    }
};

/// Receives the "ChangeHealth" messages.
class HealthListener : public engine::Behaviour {
public:
    std::vector<float> changes;
    void ChangeHealth(float amount) { changes.push_back(amount); }
    // Messages find their method by name, so the name given here has to be the one that is sent.
    // Without this entry the listener would record nothing.
    static void Reflect(engine::TypeBuilder<HealthListener>& t) {
        t.Method("ChangeHealth", &HealthListener::ChangeHealth);
    }
};

/// The game's auto-aim and death-sound player, recording the calls in one log.
class GameSide : public NpcObserver, public DeathSoundPlayer {
public:
    // Must be set before the object is installed as a hook: the callbacks write through it without
    // a null check.
    std::vector<std::string>* log = nullptr;
    void ReceiverEnabled(CharacterDamage& r) override { log->push_back("enabled " + r.gameObject.Name()); }
    void NpcDied(CharacterDamage& r) override { log->push_back("died " + r.gameObject.Name()); }
    void PlayDeathSound(const std::vector<engine::Ref<engine::AudioClip>>& clips) override {
        log->push_back("death sound of " + std::to_string(clips.size()));
    }
};

} // namespace

TEST(FpsDamage, EverySourceAsksTheHitZoneFirst) {
    struct Case {
        const char* source;
        bool isPlayer, isExplosion;
    } cases[] = {{"player shot", true, false}, {"npc shot", false, false}, {"blast", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        FpsWorld w;
        // Both types have to be registered before Load, which creates the components from the type
        // names in the JSON.
        engine::TypeRegistry::Get().Register<TestZone, engine::Behaviour>("TestZone");
        engine::TypeRegistry::Get().Register<HealthListener, engine::Behaviour>("HealthListener");
        // Enemy1's collider is a hit zone; a listener on the NPC takes the messages.
        std::string text = fps_test::Patched(fps_test::ReadData("fight.json"),
                                             "{\"type\": \"AI\", \"fields\": {\"factionNum\": 2}}",
                                             "{\"type\": \"TestZone\"}, {\"type\": \"HealthListener\"}, "
                                             "{\"type\": \"AI\", \"fields\": {\"factionNum\": 2}}");
        w.Load(HarmlessEnemies(text));
        w.Frames(10);
        engine::GameObject& npc = *w.Object("Enemy1");
        auto* zone = npc.TryGetComponent<TestZone>();
        auto* collider = npc.TryGetComponent<engine::Collider>();
        HitInfo hit;
        hit.damage = 25;
        hit.isPlayer = c.isPlayer;
        hit.isExplosion = c.isExplosion;
        // The player's shot goes through the real gun and its ray, while the other two sources are
        // stood in for by a direct DealDamage call with the matching flags.
        if (std::string(c.source) == "player shot") {
            w.TurnTowards(npc.transform.Position());
            w.Press(&PlayerInput::firePress);
            w.input.fireHold = true;
            w.Frames(1);
            w.input.fireHold = false;
            // For this source hit serves only as the expected value; the shot itself carries the
            // gun's damage of 50.
            hit.damage = 50;
        } else {
            DealDamage(*collider, hit);
        }
        // Exactly one report, asserted so that the lines below can index the first entry.
        ASSERT_EQ(zone->hits.size(), 1u);
        EXPECT_EQ(zone->hits[0].damage, hit.damage);
        EXPECT_EQ(zone->hits[0].isPlayer, c.isPlayer);
        EXPECT_EQ(zone->hits[0].isExplosion, c.isExplosion);
        EXPECT_EQ(npc.TryGetComponent<CharacterDamage>()->hitPoints, 100) << "the zone alone takes the hit";
        // The message carries the change in health, so damage arrives negative: 25 becomes -25. It
        // is sent even though the zone took the hit and the NPC's own hit points stay untouched.
        EXPECT_EQ(npc.TryGetComponent<HealthListener>()->changes, std::vector<float>{-hit.damage});
    }
}

TEST(FpsDamage, WithoutAZoneTheReceiverOnTheObjectOrAboveIsDamaged) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    HitInfo hit;
    hit.damage = 30;
    struct Case {
        const char* collider;
        const char* why;
    } cases[] = {{"Enemy1", "the NPC's own collider"},
                 {"Pack", "a child collider of an NPC"},
                 {"Player", "the player"},
                 {"Barrel", "an explosive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // DealDamage returns the object that took the hit. It is null when neither the collider's
        // object nor a parent can be damaged, as with the ground at the end.
        engine::EngineObject* taker =
            DealDamage(*w.Object(c.collider)->TryGetComponent<engine::Collider>(), hit);
        EXPECT_NE(taker, nullptr);
    }
    EXPECT_EQ(w.Find<CharacterDamage>("Enemy1")->hitPoints, 70);
    // The pack's 30 goes to the NPC above it and leaves 70. The barrel, hit last, then takes 200 *
    // (1 - 1.6 / 4) = 120 more, which ends at -50.
    EXPECT_NEAR(w.Find<CharacterDamage>("Enemy3")->hitPoints, 70 - 120, 0.01f)
        << "its pack, then the barrel's blast 2 m off";
    EXPECT_EQ(w.player->hitPoints, 70);
    EXPECT_TRUE(w.log->Count("boom") == 1) << "30 takes the barrel's 10";
    EXPECT_EQ(DealDamage(*w.Object("Ground")->TryGetComponent<engine::Collider>(), hit), nullptr);
}

TEST(FpsHooks, AutoAimAndDeathSoundsReachTheGame) {
    std::vector<std::string> calls;
    GameSide game;
    game.log = &calls;
    // Installed before the world is loaded, because the "enabled" calls come while the scene's
    // objects are set up.
    FpsHooks::AddNpcObserver(&game);
    FpsHooks::SetDeathSoundPlayer(&game);
    {
        // The inner scope destroys the world while game and calls still exist, and the hooks are
        // cleared after that, so a call made during teardown still finds a living object.
        FpsWorld w;
        engine::TypeRegistry::Get().Register<HealthListener, engine::Behaviour>("HealthListener");
        w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
        EXPECT_EQ(calls, (std::vector<std::string>{"enabled Enemy1", "enabled Enemy2", "enabled Enemy3"}));
        // Drops the calls from loading, so that the next comparison sees the death alone.
        calls.clear();
        w.log->records.clear();
        w.Find<CharacterDamage>("Enemy2")->onDie.AddListener([&] { calls.push_back("on die"); });
        w.Find<CharacterDamage>("Enemy2")->ApplyDamageAmount(100);
        // The first 100 kills; this second hit on a dead NPC must add no call. The list also fixes
        // the order: the sound, then the observer, then the NPC's own event.
        w.Find<CharacterDamage>("Enemy2")->ApplyDamageAmount(100);
        EXPECT_EQ(calls, (std::vector<std::string>{"death sound of 2", "died Enemy2", "on die"}));
        EXPECT_EQ(Plays("Die0") + Plays("Die1"), 0) << "the game's player plays it, not the kit";
    }
    FpsHooks::ClearDeathSoundPlayer(&game);
    FpsHooks::RemoveNpcObserver(&game);
    EXPECT_EQ(FpsHooks::DeathSounds(), nullptr);
    EXPECT_TRUE(FpsHooks::NpcObservers().empty());
}

namespace {
/// The game's shot effects, noting each call and what the struck NPC still had when it came.
class ShotLog final : public ShotEffects {
public:
    struct Hit {
        std::string struck;
        bool isPlayer;
        float hitPointsThen;
        Vector3 point;
    };
    int playerShots = 0, npcShots = 0;
    std::vector<Hit> hits;
    void ShotFired(Vector3 origin, Vector3 direction, bool isPlayer) override {
        (void)origin;
        // Effects can use the direction as it comes, without normalising it.
        EXPECT_NEAR(engine::Length(direction), 1, 1e-4);
        (isPlayer ? playerShots : npcShots)++;
    }
    // Runs while the shot is being handled, so the hit points read here show whether the damage
    // has been applied yet. The NPC is looked up through the parents, so a hit on a child collider
    // counts for its owner; anything without an NPC above it is noted as -1.
    void ShotHit(const engine::RaycastHit& hit, bool isPlayer) override {
        auto npc = hit.collider->gameObject.GetComponentInParent<CharacterDamage>();
        hits.push_back({hit.collider->gameObject.Name(), isPlayer, npc ? npc->hitPoints : -1, hit.point});
    }
};
} // namespace

// Shots and hits reach the game's effects: each shot once, each hit before its damage, from the player's
// gun and the NPCs' alike.
TEST(FpsHooks, ShotEffectsSeeEveryShotAndEveryHitBeforeItsDamage) {
    ShotLog effects;
    FpsHooks::SetShotEffects(&effects);
    {
        FpsWorld w;
        w.LoadFight();
        w.Frames(10);
        w.ShootUntilDead("Enemy1");
        auto* gun = w.Find<WeaponBehavior>("Gun4");
        EXPECT_EQ(effects.playerShots, gun->shotsFired);
        int playerHits = 0;
        for (const ShotLog::Hit& h : effects.hits) {
            if (!h.isPlayer) continue;
            ++playerHits;
            // Stray shots may strike other things, so only hits on the target are judged. If the
            // report came after the damage, the killing hit would show 0 or less here.
            if (h.struck == "Enemy1")
                EXPECT_GT(h.hitPointsThen, 0) << "reported before the damage that kills";
        }
        EXPECT_GE(playerHits, 1);
        EXPECT_TRUE(w.Find<CharacterDamage>("Enemy1")->dead);

        // The NPCs fire back at the player (hits and misses) from their eyes.
        w.Seconds(4);
        // Summed over all three, as Enemy1 may have fired before it died.
        int npcShots = 0, npcHits = 0;
        for (const char* npc : {"Enemy1", "Enemy2", "Enemy3"}) {
            npcShots += w.Find<NPCAttack>(npc)->shotsFired;
            npcHits += w.Find<NPCAttack>(npc)->shotsHit;
        }
        // Without at least one hit the comparison of impacts below would pass with nothing to
        // compare, and without a miss it could not tell shots from hits.
        ASSERT_GT(npcHits, 0);
        EXPECT_GT(npcShots, npcHits) << "the fixture's NPCs miss as well";
        EXPECT_EQ(effects.npcShots, npcShots) << "misses show their flash too";
        int reported = 0;
        for (const ShotLog::Hit& h : effects.hits)
            reported += !h.isPlayer;
        EXPECT_EQ(reported, npcHits) << "only hits show an impact";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
    FpsHooks::ClearShotEffects(&effects);
    EXPECT_EQ(FpsHooks::Effects(), nullptr);
    ShotLog other;
    FpsHooks::SetShotEffects(&other);
    // Clearing takes the caller's own pointer and acts only if that one is installed, so an owner
    // that goes away late cannot remove its successor.
    FpsHooks::ClearShotEffects(&effects);
    EXPECT_EQ(FpsHooks::Effects(), &other) << "clearing someone else's hook leaves it";
    // The hook is static and other is a local, so leaving it installed would give later tests a
    // dangling pointer.
    FpsHooks::ClearShotEffects(&other);
}

TEST(FpsHooks, AudioUtilityPlaysAtThePoint) {
    FpsWorld w;
    w.LoadFight();
    engine::AudioClip* clip = w.assets.Find<engine::AudioClip>("Boom");
    ASSERT_NE(AudioUtility::PlayClipAtPoint(clip, {1, 2, 3}, 0.6f, 0, 1, 1, 500), nullptr);
    // The newest record is the play just made. The values are compared one by one because several
    // arguments share a type and could be swapped without a compiler error.
    const engine::AudioPlayRecord& r = engine::AudioLog::Records().back();
    EXPECT_EQ(r.kind, engine::AudioPlayKind::AtPoint);
    EXPECT_EQ(r.position, (Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(r.volume, 0.6f);
    EXPECT_FLOAT_EQ(r.spatialBlend, 0);
    EXPECT_EQ(AudioUtility::PlayClipAtPoint(nullptr, {}, 1, 1, 1, 1, 500), nullptr);
}

// --- Movement, look and the player-mover -------------------------------------------------------------

TEST(FpsMovement, StanceSetsSpeedAndHeight) {
    struct Case {
        // A pointer to the input field to hold down, so that one loop serves all stances; null
        // stands for plain walking and is checked before use.
        bool PlayerInput::*hold;
        float speed;
        float height;
        const char* why;
    } cases[] = {{nullptr, 4, 2, "walking"},
                 {&PlayerInput::sprintHold, 7, 2, "sprinting"},
                 {&PlayerInput::crouchHold, 2, 1.2f, "crouched"},
                 {&PlayerInput::proneHold, 1, 0.8f, "prone: no lower than the capsule is wide"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FpsWorld w;
        w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
        w.Seconds(0.5); // settle on the ground
        if (c.hold) w.input.*c.hold = true;
        w.input.moveY = 1;
        // Time to reach the full speed and height before the distance is measured; a start from
        // rest would make the first second too short.
        w.Seconds(0.5);
        const float z = w.player->transform.Position().z;
        w.Seconds(1);
        EXPECT_NEAR(w.player->transform.Position().z - z, c.speed, c.speed * 0.15f) << "metres in a second";
        EXPECT_FLOAT_EQ(w.Find<engine::CapsuleCollider>("Player")->height, c.height);
        const auto* capsule = w.Find<engine::CapsuleCollider>("Player");
        // The lowest point of the capsule is the transform plus its centre minus half its height.
        // If the transform stays at 1 m and the height shrinks from 2 to 1.2, the centre has to
        // drop to -0.4, or the capsule would float or sink.
        EXPECT_NEAR(w.player->transform.Position().y + capsule->center.y - capsule->height / 2, 0, 0.05f)
            << "the feet stay on the ground";
    }
}

TEST(FpsMovement, JumpsFromTheGroundOnly) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.Seconds(0.5);
    auto* walker = w.Find<FPSRigidBodyWalker>("Player");
    const float ground = w.player->transform.Position().y;
    w.Press(&PlayerInput::jumpPress);
    float top = ground;
    for (int i = 0; i < 30; ++i) {
        w.Frames(1);
        // Keeps the highest point of the flight, which need not fall on the last frame.
        top = std::max(top, w.player->transform.Position().y);
        // A second jump accepted here would add to the height already gained and push the top past
        // the limit checked below.
        if (i == 10) w.Press(&PlayerInput::jumpPress); // in the air: ignored
    }
    // v² / 2g = 25 / 19.62
    EXPECT_NEAR(top - ground, 1.27f, 0.15f);
    w.Seconds(1);
    EXPECT_TRUE(walker->grounded);
    EXPECT_FALSE(walker->jumping);
    EXPECT_NEAR(w.player->transform.Position().y, ground, 0.05f);
}

TEST(FpsLook, AnglesWrittenByOthersAreAppliedAndPitchIsClamped) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    SmoothMouseLook& look = w.Look();
    // Written straight into the fields, as other code may do; the next frame must build on these
    // angles and not overwrite them with its own.
    look.rotationX = 90;
    look.rotationY = 30;
    w.Frames(1);
    EXPECT_NEAR(engine::Distance(w.player->transform.Forward(), Vector3{1, 0, 0}), 0, 1e-4f)
        << "the body yaws";
    // Yaw turns the player's body and pitch only the camera, so each is read from its own
    // transform. At 30 degrees the forward vector rises by sin 30 = 0.5.
    EXPECT_NEAR(look.transform.Forward().y, std::sin(30 * engine::Deg2Rad), 1e-4f) << "the camera pitches up";
    // Far more than the pitch range, so that one frame is enough to run into the upper limit.
    w.input.lookY = 500;
    w.Frames(1);
    w.input.lookY = 0;
    EXPECT_FLOAT_EQ(look.rotationY, look.maximumY);
}

TEST(FpsLook, ZoomSetsTheFlagOnlyWithAWeaponInHand) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.input.zoomHold = true;
    w.Frames(1);
    EXPECT_FALSE(w.player->zoomed) << "the first gun is still coming up";
    w.Frames(10);
    EXPECT_TRUE(w.player->zoomed);
    w.Seconds(0.5);
    // Compared for equality, so the zoom has to arrive at 35 within the half second and not merely
    // approach it.
    EXPECT_FLOAT_EQ(w.Find<engine::Camera>("Camera")->fieldOfView, 35);
    // The zoom button is still held and no frame follows, so disabling the component must itself
    // reset the flag.
    w.Find<Ironsights>("Camera")->SetEnabled(false);
    EXPECT_FALSE(w.player->zoomed) << "aiming switched off leaves the player unzoomed";
}

TEST(FpsPlayerMover, GathersTheKitAndStandsThePlayerUp) {
    FpsWorld w;
    w.Load(HarmlessEnemies(fps_test::ReadData("fight.json")));
    w.Seconds(0.5);
    w.input.crouchHold = true;
    w.Seconds(0.5);
    auto* walker = w.Find<FPSRigidBodyWalker>("Player");
    // Without this the checks after CancelMove would pass for a player who had been standing all
    // along.
    ASSERT_TRUE(walker->crouched);

    // As the game does it: added to the mouse look's object and disabled at once.
    engine::GameObject& camera = *w.Object("Camera");
    auto& mover = camera.AddComponent<PlayerCharacter>();
    mover.SetEnabled(false);
    // Called by hand on a disabled component, so collecting the references must not depend on
    // being enabled or on a frame having run.
    mover.Initialize();
    EXPECT_EQ(mover.player.Get(), w.player);
    EXPECT_EQ(mover.mouseLook.Get(), &w.Look());
    EXPECT_EQ(mover.walker.Get(), walker);
    EXPECT_EQ(mover.playerWeapons.Get(), &w.Weapons());
    EXPECT_NE(mover.cameraControl.Get(), nullptr);
    EXPECT_NE(mover.ironsights.Get(), nullptr);
    EXPECT_NE(mover.weaponPivot.Get(), nullptr);

    w.input.crouchHold = false;
    // No frame runs after this call, so it must restore the stance, the capsule height and the eye
    // height itself instead of leaving them to the walker's next update.
    mover.CancelMove();
    EXPECT_FALSE(walker->crouched);
    EXPECT_FALSE(walker->jumping);
    EXPECT_FLOAT_EQ(w.Find<engine::CapsuleCollider>("Player")->height, 2);
    EXPECT_FLOAT_EQ(camera.transform.LocalPosition().y, 0.7f) << "the eye is back at standing height";
    // The method must also be reachable by its name through the type registry, which a direct call
    // would not show.
    EXPECT_EQ(engine::TypeRegistry::Get().Find("PlayerCharacter")->FindOperation("CancelMove") != nullptr,
              true);
}

// --- Steady state ------------------------------------------------------------------------------------

TEST(FpsSteadyState, MovingLookingFiringAndWatchingNpcsAllocatesNothing) {
    FpsWorld w;
    std::string text = HarmlessEnemies(fps_test::ReadData("fight.json"));
    // The enemies watch and turn but hold their fire: shots log sounds, which the audio log records.
    for (int i = 0; i < 3; ++i)
        text = fps_test::Patched(text, "\"damage\": 0}", "\"damage\": 0, \"reactionTime\": 1000000}");
    w.Load(text);
    w.input.moveY = 1;
    w.input.moveX = 0.3f;
    w.input.lookX = 0.5f;
    w.input.zoomHold = true;
    w.input.sprintHold = true;
    // Firing at the sky, without sounds or a bound bullet hook (the audio log and the test's log allocate).
    WeaponBehavior* gun = w.Find<WeaponBehavior>("Gun4");
    gun->fireSound = nullptr;
    gun->onShotFired = engine::SceneEvent{};
    // Enough rounds to keep firing for the whole run; the clip size is raised along with the
    // content.
    gun->bulletsPerClip = gun->bulletsLeft = 100000;
    w.Look().rotationY = 20;
    w.input.fireHold = true;
    // A warm-up second, so that what is allocated once, such as buffers growing to their working
    // size, is over before counting starts.
    w.Seconds(1);

    // Proves that the counter works in this binary. If it did not count, the zero below would mean
    // nothing.
    const std::size_t probe = fps_test::AllocationCount();
    { std::vector<int> counted(100); }
    ASSERT_EQ(fps_test::AllocationCount(), probe + 1) << "the counter sees allocations";
    // Taken anew, after the probe and just before the measured stretch, so the probe's own
    // allocation is left out.
    const std::size_t before = fps_test::AllocationCount();
    const int shots = gun->shotsFired;
    w.Seconds(2);
    EXPECT_EQ(fps_test::AllocationCount() - before, 0u);
    // Shows that the measured two seconds did real work; a gun that had stopped would allocate
    // nothing either.
    EXPECT_GT(gun->shotsFired - shots, 10);
    EXPECT_TRUE(w.player->zoomed);
    EXPECT_TRUE(w.Find<AI>("Enemy1")->Target()) << "the enemies kept watching the player";
}

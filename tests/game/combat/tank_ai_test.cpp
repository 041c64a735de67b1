// Enemy tanks: speed bands by distance, turning within sight and firing at intervals within range, hits
// from the player's "Weapon" shells (the tank kit's, for real) counted to one destruction and one
// destroyed event, the pointer arrow to the first enemy that still exists, and the enemy shells costing the
// player's tank its hits through the linked main camera.
//
// Contents: speed · sight and fire · hits and destruction · pointer arrow · shells on the player's tank
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/combat/projectiles.h"
#include "game/combat/tank_ai.h"
#include "game/combat/tank_camera_link.h"
#include "game/game_types.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/selectables.h"
#include "platform/kits/path/path_follower.h"
#include "tests/platform/kits/fps/alloc_count.h"
#include "tests/platform/kits/tank/tank_world.h"

using engine::Vector3;

namespace {

struct Enemy {
    TankAI* ai = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    kits::path::WaypointPathFollower* mover = nullptr;
    engine::GameObject* explode = nullptr;
    engine::Slider* bar = nullptr;
    engine::MeshRenderer* look = nullptr;
    int destroyedEvents = 0;
};

/// The tank kit's world with a navigation mesh, a player target and enemy tanks laid out as the levels
/// lay them out: root (kinematic body, agent, path follower), turning child with TankAI and the hull's
/// collider, its first child the drawn body, a muzzle; health bar and explosion beside it.
class EnemyWorld : public tank_test::TankWorld {
public:
    EnemyWorld() {
        RegisterGameTypes();
        engine::AudioLog::Clear();
        fireSound = assets.Create<engine::AudioClip>("TankFire");
        burned = assets.Create<engine::Texture>("Burned");
        auto& level = engine.CreateObject("Level");
        Box("Ground", {0, -0.5f, 0}, {240, 1, 240}, &level.transform);
        auto& surface = level.AddComponent<engine::NavMeshSurface>();
        surface.agentRadius = 1.5f;
        surface.cellSize = 0.5f;
        player = &Object("Player", {0, 1, 0});
        player->SetTag("Player");
        shell = &engine.CreateTemplate("EnemyShell");
        shell->AddComponent<engine::SphereCollider>().radius = 0.1f;
        shell->AddComponent<engine::Rigidbody>();
    }

    Enemy MakeEnemy(const std::string& name, Vector3 at, int health = 3) {
        Enemy e;
        auto& root = Object(name, at);
        root.AddComponent<engine::Rigidbody>().isKinematic = true;
        e.agent = &root.AddComponent<engine::NavMeshAgent>();
        e.mover = &root.AddComponent<kits::path::WaypointPathFollower>();
        e.mover->waypoints.push_back(&Object(name + "Point", at + Vector3{20, 0, 0}).transform);
        auto& turret = Box(name + "Turret", {0, 1, 0}, {3, 2, 6}, &root.transform);
        turret.gameObject.SetTag("Enemy");
        e.look = &Object(name + "Body", {0, 0, 0}, &turret.transform).AddComponent<engine::MeshRenderer>();
        auto& muzzle = Object(name + "Muzzle", {0, 0.5f, 4}, &turret.transform);
        e.bar = &Object(name + "Bar", {0, 3, 0}, &root.transform).AddComponent<engine::Slider>();
        e.explode = &Object(name + "Explode", {0, 0, 0}, &root.transform);
        e.explode->SetActive(false);
        turret.gameObject.AddComponent<engine::AudioSource>();
        // Set up while inactive, so that it wakes with its references in place, as a loaded scene does.
        turret.gameObject.SetActive(false);
        auto& ai = turret.gameObject.AddComponent<TankAI>();
        ai.target = &player->transform;
        ai.projectile = &shell->transform;
        ai.barrelOut = &muzzle.transform;
        ai.agent = e.agent;
        ai.Explode = e.explode;
        ai.HeathBar = e.bar;
        ai.Burned = burned;
        ai.FireSound = fireSound;
        ai.bulletVelocity = 40;
        ai.Health = health;
        ai.IsAlive = true;
        turret.gameObject.SetActive(true);
        e.ai = &ai;
        return e;
    }
    /// A shell tagged `tag` thrown at the enemy's hull; it goes at its first contact.
    void Throw(const Enemy& e, const std::string& tag) {
        auto& ball = Object("Thrown", e.ai->transform.Position() + Vector3{0, 0, -6});
        ball.SetTag(tag);
        ball.AddComponent<engine::SphereCollider>().radius = 0.2f;
        ball.AddComponent<engine::Rigidbody>().SetVelocity({0, 0, 30});
        ball.AddComponent<kits::tank::TankShell>();
        Seconds(0.5);
    }

    engine::AssetRegistry assets;
    engine::AudioClip* fireSound = nullptr;
    engine::Texture* burned = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* shell = nullptr;
};

float YawTo(const engine::Transform& from, Vector3 to) {
    const Vector3 f = from.Forward();
    const Vector3 d = to - from.Position();
    return std::abs(
        engine::DeltaAngle(std::atan2(f.x, f.z) * engine::Rad2Deg, std::atan2(d.x, d.z) * engine::Rad2Deg));
}

} // namespace

// --- Speed -------------------------------------------------------------------------------------------

TEST(TankAISpeed, BandsByDistanceWithTheEdgesFallingToTheLastRow) {
    struct Case {
        float d, speed;
        const char* why;
    };
    const Case cases[] = {
        {150, 0, "far off it waits"},       {100.01f, 0, "just beyond 100"},
        {100, 10, "exactly 100: last row"}, {99.9f, 2, "60 to 100"},
        {60.01f, 2, "just over 60"},        {60, 10, "exactly 60: last row"},
        {59.9f, 6, "just under 60"},        {40.01f, 6, "40 to 60"},
        {40, 10, "40 and closer"},          {5, 10, "close"},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TankAI::SpeedForDistance(c.d), c.speed) << c.d << ": " << c.why;

    EnemyWorld w;
    Enemy e = w.MakeEnemy("Tank1", {0, 0, 55});
    w.Frames(1);
    EXPECT_FLOAT_EQ(e.agent->speed, 6) << "the agent's speed is set each frame from the measured distance";
    EXPECT_NEAR(e.ai->distance, 55, 1.5f);
}

// --- Sight and fire ----------------------------------------------------------------------------------

TEST(TankAIFire, WithinSightItTurnsWithinRangeItFiresAtMostEveryInterval) {
    struct Case {
        float z;
        bool turns;
        bool fires;
        const char* why;
    };
    const Case cases[] = {
        {35, false, false, "beyond the look distance: neither"},
        {25, true, false, "within sight, out of range: turns only"},
        {8, true, true, "within range: turns and fires"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EnemyWorld w;
        // Facing away along +z; the player is at the origin, sideways.
        w.player->transform.SetPosition({6, 1, 0});
        Enemy e = w.MakeEnemy("Tank1", {0, 0, c.z});
        e.mover->Stop();
        const float before = YawTo(e.ai->transform, w.player->transform.Position());
        w.Seconds(2);
        const float after = YawTo(e.ai->transform, w.player->transform.Position());
        EXPECT_EQ(after < before - 30, c.turns) << before << " -> " << after;
        const int shots = engine::AudioLog::Count("TankFire");
        if (c.fires) {
            // 2 s at intervals strictly longer than 0.5 s: four shots at most.
            EXPECT_GE(shots, 3);
            EXPECT_LE(shots, 4);
        } else {
            EXPECT_EQ(shots, 0);
        }
    }
}

TEST(TankAIFire, TheShellLeavesTheMuzzleAtBulletVelocityAndAPausedGameHoldsFire) {
    EnemyWorld w;
    Enemy e = w.MakeEnemy("Tank1", {0, 0, 8});
    e.mover->Stop();
    w.Seconds(0.52); // the first shot waits one interval from the start of the game clock
    ASSERT_EQ(engine::AudioLog::Count("TankFire"), 1);
    engine::Rigidbody* flying = nullptr;
    w.engine.ForEachObject([&](engine::GameObject& g) {
        if (!flying && &g != w.shell && g.Name().rfind("EnemyShell", 0) == 0)
            flying = g.TryGetComponent<engine::Rigidbody>();
    });
    ASSERT_NE(flying, nullptr);
    const Vector3 muzzleForward = e.ai->barrelOut->Forward();
    EXPECT_NEAR(engine::Dot(flying->Velocity(), muzzleForward), 40, 0.5f) << "mass ignored";

    engine::Time::SetTimeScale(0);
    w.Seconds(2);
    EXPECT_EQ(engine::AudioLog::Count("TankFire"), 1) << "the game clock is stopped";
    engine::Time::SetTimeScale(1);
}

// --- Hits and destruction ----------------------------------------------------------------------------

TEST(TankAIHits, OnlyWeaponTaggedHitsCountAndTheThirdDestroysItOnce) {
    EnemyWorld w;
    // Beyond 100 m it waits on its path, so the throws find it where it stands.
    Enemy e = w.MakeEnemy("Tank1", {0, 0, 102});
    e.ai->OnDestroy.AddListener([&] { ++e.destroyedEvents; });
    EXPECT_FLOAT_EQ(e.bar->maxValue, 3);
    EXPECT_FLOAT_EQ(e.bar->GetValue(), 3);
    w.Seconds(0.5);

    w.Throw(e, "Untagged");
    w.Throw(e, "Player");
    EXPECT_EQ(e.ai->Health, 3) << "other tags change nothing";

    w.Throw(e, "Weapon");
    w.Throw(e, "Weapon");
    EXPECT_EQ(e.ai->Health, 1);
    EXPECT_FLOAT_EQ(e.bar->GetValue(), 1);
    EXPECT_TRUE(e.ai->IsAlive);
    EXPECT_EQ(e.destroyedEvents, 0);
    EXPECT_FALSE(e.mover->stopped);

    w.Throw(e, "Weapon");
    EXPECT_EQ(e.ai->Health, 0);
    EXPECT_FALSE(e.ai->IsAlive);
    EXPECT_TRUE(e.explode->ActiveSelf()) << "explodes";
    EXPECT_FALSE(e.bar->gameObject.ActiveSelf()) << "the bar goes";
    EXPECT_TRUE(e.mover->stopped) << "the path follower stops";
    EXPECT_EQ(e.look->GetMaterial()->GetTexture("_MainTex"), w.burned);
    EXPECT_EQ(e.destroyedEvents, 1);

    // A wreck hit again counts the hit but is not destroyed, nor announced, twice.
    w.Throw(e, "Weapon");
    EXPECT_EQ(e.ai->Health, -1);
    EXPECT_EQ(e.destroyedEvents, 1);
    const Vector3 wreck = e.ai->transform.Position();
    w.Seconds(2);
    EXPECT_LT(engine::Distance(wreck, e.ai->transform.Position()), 0.7f) << "stopped (a hit shake aside)";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(TankAIHits, ThePlayersTankShellsDestroyItFromAcrossTheField) {
    EnemyWorld w;
    Enemy e = w.MakeEnemy("Tank1", {0, 0, 40}, 2);
    e.mover->Stop();
    e.ai->OnDestroy.AddListener([&] { ++e.destroyedEvents; });
    auto mine = w.MakeTank("Mine", {0, 0.6f, 0});
    w.player->transform.SetParent(&mine.Root(), false);
    w.Seconds(1);
    for (int shot = 0; shot < 6 && e.ai->IsAlive; ++shot) {
        mine.gun->AimAt(e.ai->transform.Position());
        w.Seconds(1.6);
        ASSERT_TRUE(mine.gun->Fire());
        w.Seconds(0.6);
    }
    EXPECT_FALSE(e.ai->IsAlive);
    EXPECT_EQ(e.destroyedEvents, 1);
    EXPECT_LE(mine.gun->shotsFired, 3) << "the shells land where the gun aims";
}

// --- Pointer arrow -----------------------------------------------------------------------------------

TEST(WaypointArrow, PointsAtTheFirstEnemyThatStillExists) {
    EnemyWorld w;
    Enemy a = w.MakeEnemy("TankA", {30, 0, 0});
    Enemy b = w.MakeEnemy("TankB", {0, 0, 30});
    a.mover->Stop();
    b.mover->Stop();
    a.ai->IsAlive = b.ai->IsAlive = false;
    auto& arrow = w.Object("Arrow", {0, 0, 0});
    auto& pointer = w.Object("Pointer").AddComponent<WaypointController>();
    pointer.waypointArrow = &arrow.transform;
    w.Frames(1);
    ASSERT_EQ(pointer.MYCuurrentEnemy.Length(), 2);
    EXPECT_NEAR(arrow.transform.Forward().x, 1, 0.05f) << "toward the first found";

    a.ai->gameObject.SetActive(false);
    w.Frames(1);
    EXPECT_NEAR(arrow.transform.Forward().x, 1, 0.05f) << "a deactivated enemy stays on the list";

    engine::Destroy(a.ai->gameObject);
    w.Frames(2);
    EXPECT_EQ(pointer.MYCuurrentEnemy.Length(), 1);
    EXPECT_NEAR(arrow.transform.Forward().z, 1, 0.05f) << "on to the next";

    engine::Destroy(b.ai->gameObject);
    w.Frames(2);
    EXPECT_TRUE(pointer.MYCuurrentEnemy.empty());
    EXPECT_NEAR(arrow.transform.Forward().z, 1, 0.05f) << "keeps its last direction";
}

// --- Shells on the player's tank ---------------------------------------------------------------------

TEST(EnemyShells, AnEnemyTanksShellCostsThePlayersTankAHitThroughTheLinkedMainCamera) {
    EnemyWorld w;
    tank_test::Tank mine = w.MakeTank("Mine", {0, 0.6f, 20});
    auto& hull = w.Box("Armour", {0, 1.2f, 0}, {3.2f, 1.2f, 6.6f}, &mine.Root());
    hull.gameObject.SetTag("Player");
    auto& marker = w.Object("Burst", {0, 0.7f, 0}, &hull.transform);
    auto& burst = w.engine.CreateTemplate("Burst");
    auto& cameraObject = w.Object("TankCamera");
    cameraObject.SetActive(false);
    auto& camera = cameraObject.AddComponent<kits::tank::TankCamera>();
    camera.tank = mine.controller;
    camera.hits = 2;
    int destroyed = 0;
    camera.onTankDestroyed.AddListener([&] { ++destroyed; });
    cameraObject.AddComponent<TankCameraLink>();
    cameraObject.SetActive(true);
    auto& shell = w.engine.CreateTemplate("EnemyShell2");
    shell.AddComponent<engine::SphereCollider>().radius = 0.12f;
    shell.AddComponent<engine::Rigidbody>().mass = 10;
    shell.AddComponent<TankBullet>().Explode = &burst;
    Enemy e = w.MakeEnemy("Tank1", {0, 0, 50});
    e.mover->Stop();
    e.ai->target = &mine.Root();
    e.ai->projectile = &shell.transform;
    e.ai->maximumAttackDistance = e.ai->maximumLookDistance = 60;
    e.ai->bulletVelocity = 80;
    e.ai->shotInterval = 2;
    w.Seconds(0.5);

    auto bursts = [&] {
        int n = 0;
        w.engine.ForEachObject([&](engine::GameObject& g) {
            n += &g != &burst && g.Name().rfind("Burst", 0) == 0 && &g != &marker &&
                 engine::Distance(g.transform.Position(), marker.transform.Position()) < 0.01f;
        });
        return n;
    };
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 * 20 && !camera.dead; ++i)
            w.Frames(1);
        return camera.dead;
    }()) << "the enemy's shells landed on the tank";
    EXPECT_EQ(camera.hits, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_GE(bursts(), 2) << "each hit shows its burst at the marker";
    EXPECT_EQ(w.capture.Errors(), 0);

    cameraObject.SetActive(false);
    w.capture.Clear();
    w.Seconds(6);
    EXPECT_GE(w.capture.Errors(), 1) << "without a linked main camera a shell on the tank is one error line";
}

// Enemy shells are pushed by a change of velocity, so a copy taken back from the pool must come back at
// rest: the second flight of the pool's one shell leaves at bullet velocity, not twice that.
TEST(EnemyShells, APooledShellLeavesAtBulletVelocityEveryTime) {
    EnemyWorld w;
    Enemy e = w.MakeEnemy("Tank1", {0, 0, 30});
    e.mover->Stop();
    e.ai->shellPoolSize = 1;
    e.ai->shotInterval = 0.3f;
    e.ai->maximumAttackDistance = e.ai->maximumLookDistance = 60;
    std::vector<float> speeds;
    engine::ObjectId first{};
    bool same = true;
    for (int i = 0; i < 60 * 2; ++i) {
        const float before = e.ai->shotTime;
        w.Frames(1);
        if (e.ai->shotTime == before) continue;
        engine::GameObject* shell = nullptr;
        w.engine.ForEachObject([&](engine::GameObject& g) {
            if (g.ActiveInHierarchy() && g.TryGetComponent<engine::Rigidbody>() && g.Name().rfind("EnemyShell", 0) == 0)
                shell = &g;
        });
        ASSERT_NE(shell, nullptr);
        if (first == engine::ObjectId{}) first = shell->Id();
        same = same && shell->Id() == first;
        speeds.push_back(engine::Length(shell->GetComponent<engine::Rigidbody>()->Velocity()));
    }
    ASSERT_GE(speeds.size(), 3u);
    EXPECT_TRUE(same) << "one shell, sent again";
    for (float v : speeds)
        EXPECT_NEAR(v, 40, 0.5f);
}

// A fight in full swing: enemy tanks firing at the player's tank (bursts at its marker, hits on the main
// camera, shakes), the player's gun firing back (bursts, damage, shakes). Once the pools are full a frame
// makes no allocation.
TEST(EnemyShells, ASteadyFightAllocatesNothingOnceThePoolsAreFull) {
    EnemyWorld w;
    tank_test::Tank mine = w.MakeTank("Mine", {0, 0.6f, 0});
    auto& hull = w.Box("Armour", {0, 1.2f, 0}, {3.2f, 1.2f, 6.6f}, &mine.Root());
    hull.gameObject.SetTag("Player");
    w.Object("Burst", {0, 0.7f, 0}, &hull.transform);
    auto& burst = w.engine.CreateTemplate("Burst");
    auto& cameraObject = w.Object("TankCamera");
    cameraObject.SetActive(false);
    auto& camera = cameraObject.AddComponent<kits::tank::TankCamera>();
    camera.tank = mine.controller;
    camera.hits = 1000000;
    cameraObject.AddComponent<TankCameraLink>();
    cameraObject.SetActive(true);
    w.shell->AddComponent<TankBullet>().Explode = &burst;
    mine.gun->ammunition[0].shell->GetComponent<kits::tank::TankShell>()->explosion = &burst;
    mine.gun->ammunition[0].reloadTime = 0.5f;
    std::vector<Enemy> enemies;
    for (float x : {-12.0f, 12.0f}) {
        Enemy e = w.MakeEnemy(x < 0 ? "Left" : "Right", {x, 0, 25}, 1000000);
        e.mover->Stop();
        // Laid out as the levels lay them: the turning part carries its own kinematic body.
        e.ai->gameObject.AddComponent<engine::Rigidbody>().isKinematic = true;
        e.ai->target = &mine.Root();
        e.ai->maximumAttackDistance = e.ai->maximumLookDistance = 60;
        e.ai->bulletVelocity = 80;
        e.ai->shotInterval = 0.7f;
        enemies.push_back(e);
    }
    // The turret holds still on one enemy once laid: a turning turret's collider rebuilds the hull's body.
    mine.gun->AimAt(enemies[0].ai->transform.Position());
    auto fight = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (mine.gun->OnTarget()) mine.gun->Fire();
            w.Frames(1);
        }
    };
    // Long enough that whatever this fight fills for the first time has been filled.
    fight(40);
    // A type learns its message operations at the first message it takes: each here takes one now, as a
    // longer fight would have seen to.
    w.engine.ForEachObject([](engine::GameObject& g) { g.SendMessage("ChangeHealth", engine::Value(0.0f)); });
    const int hitsBefore = camera.hits, shotsBefore = mine.gun->shotsFired;
    const int healthBefore = enemies[0].ai->Health;
    const std::size_t before = fps_test::AllocationCount();
    fight(20);
    EXPECT_EQ(fps_test::AllocationCount() - before, 0u);
    EXPECT_GE(hitsBefore - camera.hits, 10) << "the enemies kept hitting";
    EXPECT_GE(mine.gun->shotsFired - shotsBefore, 10);
    EXPECT_GE(healthBefore - enemies[0].ai->Health, 5) << "and so did the player";
    EXPECT_EQ(w.capture.Errors(), 0);
}

// The link lives in its engine: a second host in the same process neither sees the first one's main
// camera nor takes it away when it closes.
TEST(EnemyShells, EachEngineHasItsOwnLinkedMainCamera) {
    RegisterGameTypes();
    auto linkedCamera = [](tank_test::TankWorld& w) -> TankCameraLink& {
        auto& object = w.Object("TankCamera");
        object.SetActive(false);
        object.AddComponent<kits::tank::TankCamera>();
        auto& link = object.AddComponent<TankCameraLink>();
        object.SetActive(true);
        return link;
    };
    tank_test::TankWorld first;
    TankCameraLink& mine = linkedCamera(first);
    EXPECT_EQ(TankBullet::TankCamera(), &mine);
    {
        tank_test::TankWorld second;
        EXPECT_EQ(TankBullet::TankCamera(), nullptr) << "a second engine starts without the first's camera";
        TankCameraLink& theirs = linkedCamera(second);
        EXPECT_EQ(TankBullet::TankCamera(), &theirs);
        second.Frames(1);
        theirs.gameObject.SetActive(false);
        EXPECT_EQ(TankBullet::TankCamera(), nullptr);
    }
    EXPECT_EQ(TankBullet::TankCamera(), &mine) << "closing the second leaves the first its own";
    first.Frames(1);
    EXPECT_EQ(first.capture.Errors(), 0);
}

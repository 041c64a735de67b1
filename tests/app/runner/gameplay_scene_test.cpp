// The gameplay scene as designed: every level index plays its own root alone, under the right sky, with a
// tally that completes the mission; the results pay each level's bonus. Its soldiers carry the six hit
// zones, no AI gun draws a crosshair, no slow motion can lift a pause, and a fight shows its shots.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/combat/location_damage.h"
#include "game/combat/motion.h"
#include "game/combat/weapon.h"
#include "game/flow/level_manager.h"
#include "game/mission/action_camera.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/render/lighting.h"
#include "platform/kits/fps/weapons.h"
#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

/// The gameplay scene loaded straight for a level index, as the menu's play button leaves it.
class LevelLook : public RunnerWorld {
public:
    explicit LevelLook(int levelIndex) {
        engine::Settings::SetInt("LevelSelected", levelIndex);
        EXPECT_TRUE(run.Session().LoadSceneNow(1));
        Frames(1);
    }
    LevelManager& Levels() { return *Engine().FindObjectOfType<LevelManager>(); }
    /// The names of the active level roots.
    std::string ActiveLevels() {
        std::string out;
        for (const auto& root : Levels().LevelsObject)
            if (root->ActiveSelf()) out += (out.empty() ? "" : " ") + root->Name();
        return out;
    }
};

TEST(GameplayScene, EveryLevelIndexPlaysItsOwnRootAloneUnderItsSky) {
    const char* roots[] = {"Level1", "Level2", "Level3", "Level4",  "Level5",  "Level6",
                           "Level7", "Level8", "Level9", "Level10", "Survival"};
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        LevelLook w(index);
        EXPECT_EQ(w.ActiveLevels(), roots[index]);
        bool night = index == 3;
        EXPECT_EQ(w.Shown("Sky/NightLight"), night);
        EXPECT_EQ(w.Shown("Sky/DayLight"), !night);
        // Every tank level opens in the tank: 7 and the survival mode are played in it alone, 4 and 6 go on
        // foot after their battle.
        const bool tankLevel = index == 4 || index == 6 || index == 7 || index == 10;
        const bool tankAlone = index == 7 || index == 10;
        // Index 6 by the level manager, the others by their own tank interface switch.
        EXPECT_EQ(w.Shown("Canvas/TankUI"), tankLevel);
        EnemyCountManager* tally = w.Tally();
        ASSERT_NE(tally, nullptr);
        EXPECT_TRUE(tally->transform.IsChildOf(w.Levels().LevelsObject[index]->transform)) << "its own tally";
        EXPECT_GE(tally->TotalEnemyToKill, 1);
        EXPECT_GE(tally->SingleEnemyDieEvent.Length(), tally->TotalEnemyToKill);
        if (tankLevel) {
            if (tankAlone) {
                EXPECT_EQ(w.Player(), nullptr) << "the tank level leaves the on-foot body";
            } else {
                ASSERT_NE(w.Player(), nullptr);
                EXPECT_FALSE(w.Player()->Enabled()) << "the on-foot body waits out the battle";
            }
            // Nothing of the on-foot HUD to tap from the tank: the fire mode and the gun choice.
            for (const char* onFoot : {"Canvas/HUD/GunIcon", "Canvas/HUD/AutoFire", "Canvas/HUD/Crosshair"})
                EXPECT_FALSE(w.Shown(onFoot)) << onFoot;
            ASSERT_NE(w.PlayerTank(), nullptr) << "and hands the tank to the tank cameras";
            EXPECT_TRUE(w.PlayerTank()->transform.IsChildOf(w.Levels().LevelsObject[index]->transform));
        } else {
            EXPECT_NE(w.Player(), nullptr) << "the player on foot";
        }
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(GameplayScene, EveryLevelsSoldiersHaveTheirHitZonesAndItsTurretsDrawNoCrosshair) {
    const char* zones[] = {"Head", "Torso", "ArmL", "ArmR", "LegL", "LegR"};
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        LevelLook w(index);
        engine::GameObject& root = *w.Levels().LevelsObject[index];
        for (const kits::fps::AI* npc : root.GetComponentsInChildren<kits::fps::AI>(true)) {
            const engine::GameObject& body = npc->gameObject;
            // Turrets and hostages have no body parts; every soldier with a damage receiver does.
            if (!body.TryGetComponent<kits::fps::CharacterDamage>() ||
                body.GetComponentInChildren<LookAtWithConstraints>(true))
                continue;
            for (const char* zone : zones) {
                const engine::GameObject* part = nullptr;
                for (int c = 0; c < body.transform.ChildCount(); ++c)
                    if (body.transform.GetChild(c).gameObject.Name() == zone)
                        part = &body.transform.GetChild(c).gameObject;
                ASSERT_NE(part, nullptr) << body.Path() << " has no " << zone;
                EXPECT_TRUE(part->TryGetComponent<LocationDamage>()) << part->Path();
                EXPECT_TRUE(part->TryGetComponent<engine::Collider>()) << part->Path();
                EXPECT_EQ(part->Tag(), "Flesh") << part->Path();
            }
            EXPECT_FALSE(body.TryGetComponent<engine::Collider>())
                << body.Path() << ": a collider on the body itself would take the hits its zones should";
        }
        for (const Weapon* gun : root.GetComponentsInChildren<Weapon>(true))
            if (!gun->playerWeapon)
                EXPECT_FALSE(gun->showCrosshair)
                    << gun->gameObject.Path() << " would draw on the player's screen";
    }
}

TEST(GameplayScene, NoLevelHoldsASlowMotionThatWouldLiftThePause) {
    // While it is on it writes the time scale every frame, over the pause's and the complete panel's 0.
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        LevelLook w(index);
        for (const SlowMotion* slow : w.Engine().FindObjectsOfType<SlowMotion>(true))
            EXPECT_FALSE(slow->enableSloMo) << slow->gameObject.Path();
    }
}

TEST(GameplayScene, EveryLevelsTallyCompletesTheMissionAndPaysItsBonus) {
    for (int index = 0; index <= 10; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        LevelLook w(index);
        w.MakePlayerTough();
        EnemyCountManager& tally = *w.Tally();
        int enemies = tally.TotalEnemyToKill;
        bool oneAfterAnother = index == 2 || index == 10;
        // Deaths one by one, each through the enemy's own on-die event; in the one-after-another mode
        // each next enemy comes in 2 s after a death.
        for (int death = 0; death < enemies; ++death) {
            EXPECT_TRUE(tally.AllEnemy[death]->ActiveInHierarchy()) << "enemy " << death << " is in play";
            w.Kill(death);
            w.Frames(150);
        }
        if (oneAfterAnother) {
            EXPECT_FALSE(w.Shown("Canvas/CompletePanel"))
                << "the completion comes 2 s after the last death's 2 s";
            w.Frames(150);
        }
        EXPECT_TRUE(w.Shown("Canvas/CompletePanel"));
        EXPECT_EQ(w.TimeScale(), 0.0f);
        EXPECT_TRUE(w.Has(std::to_string(index + 2) + "Unlocked"));
        StatsManager& stats = *StatsManager::Instance();
        int bonus = stats.LevelBonus[index == 10 ? 2 : index];
        // The one-after-another mode too counts every enemy, the last once it completes.
        EXPECT_EQ(tally.CurrentlyKilled, enemies);
        EXPECT_EQ(w.Int("Coins"), bonus + 25 * enemies);
        EXPECT_EQ(w.Obj("Canvas/Results/Score/Value")->TryGetComponent<engine::Text>()->text,
                  std::to_string(bonus + 25 * enemies));
        EXPECT_EQ(w.Obj("Canvas/Results/Remaining/Value")->TryGetComponent<engine::Text>()->text, "0");
    }
}

TEST(GameplayScene, EveryGunOfTheWeaponSetStartsTheMissionWithoutAnErrorLine) {
    // The player's per-gun lists (the crosshair pictures) need an entry for each gun of the weapon set.
    for (int gun = 0; gun < 10; ++gun) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        RunnerWorld w;
        engine::Settings::SetInt("CurrentSelectedGun", gun);
        engine::Settings::SetInt("LevelSelected", 0);
        ASSERT_TRUE(w.run.Session().LoadSceneNow(1));
        w.Frames(10);
        auto* weapons = w.Engine().FindObjectOfType<kits::fps::PlayerWeapons>();
        ASSERT_NE(weapons, nullptr);
        EXPECT_EQ(weapons->weaponOrder.Length(), 10);
        EXPECT_EQ(weapons->currentWeapon, gun);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

// The autopilot's fight shows its shots: each effect's copies have emitted by the time the mission is
// won, the player's flash riding on the gun's muzzle and the enemies' in the open.
TEST(GameplayScene, AFightShowsFlashesShellsTracersAndImpactsBySurface) {
    struct Case {
        int level;
        std::vector<std::string> shown; ///< effect templates, by name
    } cases[] = {
        {1, {"MuzzleFlash", "MuzzleSmoke", "Shell", "Tracer", "ImpactBlood"}},
        {4, {"MuzzleFlash", "ImpactSparks", "ImpactBlood"}}, // the gate turret is metal
        {9, {"MuzzleFlash", "ImpactSparks", "ImpactDust"}},  // and the one in the ruins
        {5, {"MuzzleFlash", "ImpactBlood", "ImpactDust"}},   // the helicopter's door gun
        {7, {"MuzzleFlash", "ImpactBlood", "ImpactDust"}},   // the humvee's gun
        {10, {"MuzzleFlash", "ImpactBlood", "ImpactDust"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        runner::PilotOptions pilot;
        pilot.level = c.level;
        RunnerWorld w(Options(pilot, 600));
        for (int n = 2; n <= 11; ++n)
            engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
        ASSERT_TRUE(w.run.Session().LoadSceneNow(0));
        // Flashes live a few frames, and a copy may serve the player and an enemy in turn: look every frame.
        int onTheGun = 0, inTheOpen = 0;
        ASSERT_TRUE(w.Until([&] {
            const engine::GameObject* muzzle = w.Obj("Player/Camera/Weapons/Muzzle");
            for (auto* e : w.Engine().FindObjectsOfType<engine::ParticleEmitter>())
                if (e->ParticleCount() > 0 && e->gameObject.Name().rfind("MuzzleFlash", 0) == 0)
                    ++(muzzle && e->transform.Parent() == &muzzle->transform ? onTheGun : inTheOpen);
            return w.Shown("Canvas/CompletePanel");
        }));
        std::map<std::string, std::int64_t> emitted;
        for (auto* e : w.Engine().FindObjectsOfType<engine::ParticleEmitter>(true))
            for (const std::string& effect : c.shown)
                if (e->gameObject.Name().rfind(effect, 0) == 0) emitted[effect] += e->EmittedTotal();
        for (const std::string& effect : c.shown)
            EXPECT_GT(emitted[effect], 0) << effect << " never showed";
        if (c.level == 1) EXPECT_GT(onTheGun, 0) << "the player's flash is on the gun";
        EXPECT_GT(inTheOpen, 0) << "an enemy's flash is where it fired";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

} // namespace
} // namespace runner_test

#pragma once
// The autopilot: plays like a person. In the menu it signs in to the games service when signed out, and
// when its coins buy a better gun than the one it carries (PlanShopping) it buys and equips it first, with
// a sight once there is no better gun left to save for; then it opens the chapters, picks the level the
// menu marks as the one to play next (or the level it was told), and presses play. In a mission it fights on
// foot (see autopilot.cpp) or in the level's tank (tank_pilot.h). On the results panel it presses next (or
// the menu button after a failure) and, after the last mission, stops in the menu. Once the last story level
// is won it says the campaign is complete and stops (or, playing the campaign, goes on to the survival mode).

#include <optional>
#include <string>
#include <vector>

#include "app/runner/autopilot_style.h"
#include "app/runner/game_session.h"
#include "app/runner/player.h"
#include "app/runner/tank_pilot.h"
#include "platform/engine/scene/content_check.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"

class BuildingDestroy;
class StoreManager;

class MountedGunAim;

namespace runner {


struct PilotOptions {
    /// One-based level to play, as on the menu's buttons (11: the survival mode); 0: the marked level.
    int level = 0;
    /// Missions to play in a row.
    int missions = 1;
    /// Stands still in missions, touching nothing (a lost mission in tests).
    bool holdStill = false;
    /// After the last story level it goes on to the survival mode instead of stopping.
    bool campaign = false;
    /// How it aims and reacts (autopilot_style.h): sharp unless told.
    PlayStyle style;
};

/// One visit to the gun store: the record to buy (or just equip), and the sight to mount on it.
struct ShopPlan {
    int category = 0; ///< the store tab
    int position = 0; ///< place in the tab
    int gun = 0;      ///< gun index
    int price = 0;    ///< what the gun costs now: 0 when owned
    int sight = -1;   ///< 0 red dot, 1 holographic; -1 none
};

/// What a person carrying gun `carried` with `coins` does in the store (ownership from the stored keys):
/// takes the best owned or affordable gun better than the carried one, judged by the catalogue's damage
/// (Power), range and magazine figures; with no better gun left to save for, mounts the gun's cheapest
/// sight. Skins are never bought: they change no figure. Empty when there is nothing worth doing.
std::optional<ShopPlan> PlanShopping(const StoreManager& store, int carried, int coins);

/// The game's content rules (game/game_content.h) with the interface objects the autopilot clicks: what
/// `fps check` and the start of a run ask of the content.
engine::ContentRules RunnerContentRules();

class Autopilot final : public Player {
public:
    /// The seed is the run's: a decent player's hesitations replay with it.
    Autopilot(GameSession& session, PilotOptions options, std::uint64_t seed = 1);

    void Act() override;
    bool Done() const override { return done_; }
    const std::string& Error() const override { return error_; }

    /// Missions whose results panel it has left.
    int MissionsPlayed() const { return played_; }
    /// The last story level was won and it stopped for that.
    bool CampaignComplete() const { return campaignComplete_; }

private:
    void InMenu();
    /// The gun store's steps towards the planned gun, one click at a time; false once there is nothing to do.
    bool Shop(StoreManager& store);
    /// PlanShopping for the stored gun and coins.
    std::optional<ShopPlan> PlanPurchase();
    void InMission();
    void Fight();
    void FightFromGun(const MountedGunAim& gun);
    /// Turns and walks towards the objective map's current checkpoint; false when there is none.
    bool WalkToObjective(const engine::Vector3& eye);
    /// Lets go of every control it writes.
    void ReleaseControls();
    /// The look axis's value for a turn of this many degrees still to go, as its hand turns.
    float Turn(float error) const;
    /// A person's reload: an empty magazine once it notices, a low one in a lull.
    void Reload(kits::fps::WeaponBehavior* weapon, bool enemyInSight);
    /// The first thing a ray from the eye meets, the player's own body left out; nullptr for nothing.
    const engine::RaycastHit* Look(engine::Vector3 from, engine::Vector3 direction, float range);
    /// Whether the ray to this height above the NPC's origin first hits the NPC (or a part of it).
    bool Sees(engine::Vector3 eye, const kits::fps::AI& npc, float height);
    /// Clicks after a person's pause; false while waiting. A missing or refused button is an error.
    bool Click(const std::string& path);
    void Fail(std::string message);

    GameSession& session_;
    PilotOptions options_;
    bool done_ = false;
    std::string error_;
    int played_ = 0;
    int lastWon_ = 0; ///< the level whose complete panel it last left (one-based)
    bool campaignComplete_ = false;
    int wait_ = 0;             ///< frames until the next click
    bool pickedLevel_ = false; ///< clicked a level button this menu visit
    bool shopLooked_ = false;  ///< looked for a better gun this menu visit
    bool signInTried_ = false; ///< pressed sign-in this menu visit
    std::optional<ShopPlan> plan_;
    SceneWatch scene_;

    // The fight: the kit's player and view, found per mission.
    engine::Ref<kits::fps::FPSPlayer> player_;
    engine::Ref<kits::fps::SmoothMouseLook> look_;
    std::vector<engine::RaycastHit> hits_; ///< reused by every ray
    /// The level's destructible buildings, found with the player.
    std::vector<engine::Ref<BuildingDestroy>> buildings_;
    int strafe_ = 1;                       ///< the side it steps to around cover
    int strafeFrames_ = 0;                 ///< frames it keeps stepping that way
    int stuckFrames_ = 0;                  ///< frames of moving since the last check it got anywhere
    engine::Vector3 stuckFrom_{0, 0, 0};   ///< where it stood at that check
    // The same on the way to the objective.
    int walkFrames_ = 0;
    engine::Vector3 walkFrom_{0, 0, 0};
    int walkBackFrames_ = 0;
    int walkSideFrames_ = 0;
    int walkSide_ = 1;
    int backOffFrames_ = 0;                ///< frames it backs away from what held it up
    int sidestepFrames_ = 0;               ///< frames it steps sideways past it
    bool reloadDown_ = false;
    bool triggerDown_ = false;
    // A person's hand on the controls (nothing for the sharp style).
    StyleDice dice_;
    HumanAim aim_{options_.style, dice_};
    engine::Ref<kits::fps::AI> engaged_; ///< the enemy it last fought
    int lookRoundFrames_ = 0;            ///< frames it stands and looks after a kill or a checkpoint
    int emptyFrames_ = -1;               ///< frames until it notices the empty magazine (-1: not counting)
    int checkpoint_ = -1;                ///< the objective map's checkpoint it last walked to
    /// The fight in a tank, on the tank levels.
    TankPilot tank_{session_, options_.style, dice_};
};

} // namespace runner

#pragma once
// The autopilot in a tank, playing its on-screen controls as a person would: it reads the tank guide and
// presses on through it, starts the engine from the dashboard, drives the stick toward the nearest enemy
// tank still alive along the level's navigation mesh (round cover, not through it), stops at fighting
// distance once it can see it, swings the turret on with the aim stick and presses fire when the gun is
// on target, loaded and the line to the target is clear. Wedged against a corner or a wreck (which the
// mesh does not know) it backs off and goes round it, to alternate sides; getting nowhere with its target
// for a long while (a ledge, a gun that cannot bear) it takes a wide way round and drives on.

#include <vector>

#include "app/runner/autopilot_style.h"
#include "app/runner/game_session.h"
#include "game/combat/tank_ai.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/tank/tank_gun.h"

namespace runner {

class TankPilot {
public:
    /// The style and dice are the autopilot's: the same hand drives the tank.
    TankPilot(GameSession& session, const PlayStyle& style, StyleDice& dice)
        : session_(session), style_(style), dice_(dice) {}

    /// Plays one frame in the player's tank; false when the mission has none (the fight is on foot).
    bool Act();
    /// Lets go of the sticks and the fire button.
    void Release();
    /// Forgets the mission's tank and enemies (a new scene).
    void Reset();

private:
    bool FindTank();
    /// Presses the shown guide step's button; true while the guide is up.
    bool Guide();
    /// The nearest living enemy tank, or nullptr.
    TankAI* Target() const;
    bool Clear(engine::Vector3 from, engine::Vector3 to, const TankAI& enemy);
    void Drive(const TankAI& enemy, bool inSight);
    void Aim(const TankAI& enemy, bool inSight);
    /// A new target: the decent player looks round after a kill and plans a fresh route.
    void NextTarget(TankAI& enemy);
    /// Counts the frames without getting closer or shooting; a long wait sends it round the other way.
    void WatchProgress(const TankAI& enemy);

    /// A person's gun laying: a new target takes a moment, and the gun is laid a little off and
    /// corrected while it stays on the target, after each shot too.
    bool Lay(const TankAI& enemy, bool inSight);

    GameSession& session_;
    const PlayStyle& style_;
    StyleDice& dice_;
    const TankAI* laidOn_ = nullptr;
    int reactFrames_ = 0;
    int laidFrames_ = 0; ///< frames the gun has been laid on the target
    int holdFrames_ = 0; ///< frames it holds the laid gun before the next press
    float offYaw_ = 0;
    float offElevation_ = 0;
    engine::Ref<kits::tank::TankController> tank_;
    engine::Ref<kits::tank::TankGunController> gun_;
    std::vector<engine::Ref<TankAI>> enemies_;
    std::vector<engine::RaycastHit> hits_;
    engine::NavMeshPath path_;
    int wait_ = 0;        ///< frames before the next press
    int pathFrames_ = 0;  ///< frames until the path is asked again
    int stuckFrames_ = 0; ///< frames it has pushed without getting anywhere
    int backFrames_ = 0;  ///< frames left of backing off an obstacle
    float backSteer_ = 0;
    int detourFrames_ = 0; ///< frames left of going round it
    int detourSide_ = 1;
    float detourHeading_ = 0;
    bool fireDown_ = false;
    // Getting nowhere with the target (no closer, no shot) for long: a wider way round, driving on.
    const TankAI* watched_ = nullptr;
    float closest_ = 0;
    int idleFrames_ = 0;
    int pressOnFrames_ = 0; ///< frames left of driving on even with the target in sight
    // A person between targets: a look round after a kill, then a fresh route to the next one.
    engine::Ref<TankAI> fought_;
    int lookRoundFrames_ = 0;
};

} // namespace runner

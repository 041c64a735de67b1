#pragma once
// PlayerState moves the player between on foot and the two ride-along gunner modes, the helicopter door
// gun and the humvee gun. It has no mode of its own: scene events (triggers, timeline signals, buttons)
// call the transitions, and each switches the same eleven on-foot items in one order:
//   1 the kit player, 2 aiming, 3 movement, 4 object dragging, 5 auto-aim, 6 crosshair colouring,
//   7 gravity of the first rigid body, 8 weapon sway, 9-11 camera, audio listener and lens flares of
//   InfantryCamera.
// Items 5 and 6 are named through reflection (AutoAimOnTarget, ColorCrosshairByTarget), so a build
// without them still links; a missing item ends the switch at that step with one error line.

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/platform_services/playable_director.h"

class PlayerState : public engine::Behaviour, public engine::GlobalInstance<PlayerState> {
public:
    /// The vehicle slot of the level: "LevelSelected" 9 gives 1, 4 gives 0, any other n gives n.
    int CurrentLevel = 0;
    /// Played from its start when the player takes the heli gun.
    engine::Ref<engine::PlayableDirector> GoToCity;
    /// Carries the first-person camera, its audio listener and its lens-flare layer.
    engine::Ref<engine::GameObject> InfantryCamera;
    /// One heli-gun rig per slot.
    engine::List<engine::Ref<engine::Transform>> HeliGunParent;
    /// One seat per slot; the player rig rides under it.
    engine::List<engine::Ref<engine::Transform>> HumveeParent;
    engine::List<engine::Ref<engine::GameObject>> HumveeGun;

    void Awake() override;

    void TransitionToHeliGun();
    void TransitionToGround(int index);
    void TransitionToHumvee();
    /// The on-foot set off; the body's kinematic flag stays.
    void DisableState();
    /// The body kinematic, then the on-foot set off.
    void DisableInfantryMovement();
    /// The body dynamic, the on-foot set on, the rig detached and placed at location entry `index`.
    void EnableState(int index);

    /// The slot table above.
    static int SlotOfLevel(int levelIndex);
    /// The humvee's own slot: 0 on CurrentLevel 6.
    int HumveeSlot() const { return CurrentLevel == 6 ? 0 : CurrentLevel; }

    static void Reflect(engine::TypeBuilder<PlayerState>& t);

private:
    void SwitchOnFootSet(bool on);
    engine::Transform& KitPlayerPlacement() const;
    void TrackPlayer(engine::Transform& placement);
};

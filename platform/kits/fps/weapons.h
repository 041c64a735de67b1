#pragma once
// The player's weapon set and its hit-scan weapons.
//
// PlayerWeapons holds the weapons in order (a weapon's position is its number, the gun index of the
// game's stored keys) and switches between them over a few frames. WeaponBehavior fires under its own
// rate, magazine and reload rules, from the "Fire" message as well as from the player's input.

#include <string>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/kit_detail.h"

namespace kits::fps {

class FPSPlayer;
class WeaponBehavior;

/// The player's weapons in order; the position in weaponOrder is the weapon number.
class PlayerWeapons : public engine::Behaviour {
public:
    engine::List<engine::Ref<WeaponBehavior>> weaponOrder;
    /// Number of the weapon in hand (or being raised); -1 before the first selection.
    int currentWeapon = -1;
    /// Frames the weapon in hand takes to go down, and the new one to come up.
    int switchFrames = 4;
    /// True from the start of a selection until the new weapon is up.
    bool switching = false;
    /// Found on the parents when it wakes if not set.
    engine::Ref<FPSPlayer> player;

    void Awake() override;
    /// Puts every weapon away and selects the stored gun ("CurrentSelectedGun", 4 when absent).
    void Start() override;

    /// Switches to weapon `weapon` over the next frames: the one in hand goes down, the new one comes up
    /// with its fire sound chosen by its own silencer key. The off-hand flags are for grenade throws, which
    /// this kit has none of; with either set the switch happens without the lowering and raising frames.
    engine::Routine SelectWeapon(int weapon, bool isOffhandThrow = false, bool endOffhandThrow = false);
    /// Starts SelectWeapon(weapon) as a routine of this component (for scene events and the game).
    void ChangeWeapon(int weapon);
    /// The weapon with the next (+1) or previous (-1) number that is set, wrapping around.
    void SelectNext(int step);
    /// The weapon in hand or being raised, or nullptr.
    WeaponBehavior* CurrentWeapon() const;

    static void Reflect(engine::TypeBuilder<PlayerWeapons>& t);

private:
    detail::RoutineSlot selection_;
};

/// A hit-scan weapon: one ray per shot from the player's view (or its own placement) along its forward.
class WeaponBehavior : public engine::Behaviour {
public:
    /// Damage per shot.
    float damage = 25;
    float range = 200;
    /// Layers the shots (and the crosshair test) hit.
    int bulletMask = engine::Physics::DefaultRaycastLayers;
    /// Seconds between shots.
    float fireRate = 0.12f;
    /// One shot per trigger press instead of firing while held.
    bool semiAuto = false;
    int bulletsPerClip = 30;
    int bulletsLeft = 30;
    /// Rounds in reserve for reloads; -1 never runs out.
    int ammo = 120;
    float reloadTime = 1.5f;
    bool reloading = false;
    /// Random cone half-width of a shot, as a fraction of its forward vector (zoomed: a third).
    float spread = 0.02f;
    /// Push given to a hit rigid body (an impulse along the shot).
    float force = 2;
    /// Where shots start; the player's view when empty.
    engine::Ref<engine::Transform> shotOrigin;
    engine::Ref<engine::AudioClip> fireSound;
    engine::Ref<engine::AudioClip> silencedFireSound;
    engine::Ref<engine::AudioClip> reloadSound;
    engine::Ref<engine::AudioClip> emptySound;
    /// True when the silenced sound is the fire sound.
    bool silenced = false;
    /// Found on the same object when it wakes if not set.
    engine::Ref<engine::AudioSource> audioSource;
    /// Raised once per shot, before its ray (the game launches a visible bullet from it).
    engine::SceneEvent onShotFired;
    /// Shots fired since it woke.
    int shotsFired = 0;

    void Awake() override;
    /// Uses the silenced sound when the stored gun ("CurrentSelectedGun", 0 when absent) has a silencer.
    void Start() override;

    /// One shot if the rate, magazine and reload rules allow it ("Fire" message, auto-fire, the trigger).
    void Fire();
    /// Refills the magazine after reloadTime, from the reserve.
    void Reload();
    /// Ends a reload; a delayed call.
    void FinishReload();
    /// Chooses the silenced (true) or the normal fire sound.
    void UseSilencer(bool on);
    /// The fire sound in use.
    engine::AudioClip* CurrentFireSound() const { return (silenced ? silencedFireSound : fireSound).Get(); }
    /// The player holding it, if any.
    FPSPlayer* Player() const;

    static void Reflect(engine::TypeBuilder<WeaponBehavior>& t);

private:
    void PlayClip(engine::AudioClip* clip);
    engine::Ref<FPSPlayer> player_;
    double lastShot_ = -1e9;
    double lastDryFire_ = -1e9;
};

} // namespace kits::fps

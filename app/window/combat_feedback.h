#pragma once
// What the player is told about the fight, read from the kits' components each frame: a hit marker when
// a shot of the player's takes hit points off an NPC and a kill marker when it kills one, a kill feed
// line per kill, the red vignette and an arrow towards whoever hurt the player, the magazine and reserve
// counts and the name of the gun in hand, and how far the crosshair opens with the gun's spread, recent
// shots and movement. Game time drives the fades. GL-free; the window paints it (interface_painter).

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine/math/math.h"

namespace kits::fps {
class FPSPlayer;
class WeaponBehavior;
} // namespace kits::fps

namespace frontend {

struct FeedbackState {
    bool inPlay = false; ///< an on-foot player with a camera: the rest means something
    /// The view is the player's own (its camera under the player): the gun's readout, the crosshair and
    /// the hit markers belong to it, not to a tank's or a cut-scene's camera.
    bool ownView = false;
    double sinceHit = 1e9, sinceKill = 1e9, sinceDamage = 1e9;
    /// Where the last damage came from, degrees clockwise from straight ahead; NaN when unknown.
    float damageAngle = 0;
    bool damageKnown = false;
    float damageAmount = 0;
    float health = 1; ///< 0..1
    std::string weaponName;
    int bulletsLeft = 0, ammo = 0;
    bool reloading = false;
    /// Crosshair gap as a fraction of the screen height.
    float spread = 0.02f;
    struct Kill {
        std::string line;
        double age = 1e9;
    };
    std::array<Kill, 4> feed; ///< newest first
};

class CombatFeedback {
public:
    /// Reads the current engine's player, gun and NPCs at this game time.
    void Update(double gameTime);
    const FeedbackState& State() const { return state_; }

private:
    struct Npc {
        float hitPoints = -1;
        bool dead = false;
        int shots = -1;
    };
    void AddKill(std::string line);

    FeedbackState state_;
    double time_ = 0;
    double hitAt_ = -1e9, killAt_ = -1e9, damageAt_ = -1e9, shotAt_ = -1e9;
    std::array<double, 4> killTimes_{-1e9, -1e9, -1e9, -1e9};
    float lastHealth_ = -1;
    int lastShots_ = -1;
    const void* lastWeapon_ = nullptr;
    float bloom_ = 0;
    engine::Vector3 lastPosition_{0, 0, 0};
    engine::Vector3 attacker_{0, 0, 0};
    double attackerAt_ = -1e9;
    std::unordered_map<std::uint32_t, Npc> npcs_;
};

} // namespace frontend

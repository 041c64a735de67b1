#pragma once
// Poses for the procedural models, from what the kits' components say each frame: a soldier idles,
// walks or runs by how fast its object moves, raises its rifle while it has a target, kicks when it fires,
// flinches when it loses hit points and falls when it dies; the gun in the player's hands sways with the
// view, bobs with the steps, kicks with each shot and dips to change the magazine while reloading;
// rotors spin. Game time drives it all, so a paused game holds still. GL-free, for tests.

#include <cstdint>
#include <unordered_map>

#include <glm/mat4x4.hpp>

#include "app/window/models.h"
#include "platform/engine/core/game_object.h"

namespace kits::fps {
class WeaponBehavior;
}

namespace frontend {

/// What a soldier is doing, as the pose shows it.
enum class SoldierAction { Idle, Walk, Run, Aim, Fire, Flinch, Dead };

class ModelAnimator {
public:
    /// Call once per drawn frame with the engine's game time; forgets objects not seen for a while.
    void BeginFrame(double gameTime);

    /// The pose of a soldier object (an NPC of the first-person kit) and what it shows.
    Pose SoldierPose(const engine::GameObject& soldier, SoldierAction* shown = nullptr);
    /// Spinning rotors and nothing else.
    Pose VehiclePose(const engine::GameObject& vehicle);
    /// The gun in hand, in the camera's space: where it sits (lower right), its sway, bob, recoil and
    /// reload motion. cameraTurn is the camera's rotation this frame, for the sway.
    glm::mat4 ViewModel(const kits::fps::WeaponBehavior& weapon, const engine::Quaternion& cameraTurn,
                        engine::Vector3 cameraPosition, Pose& pose);
    /// Seconds since the weapon (or NPC) last fired, read from its shot count; large when it never has.
    double SinceShot(const engine::GameObject& shooter) const;

private:
    struct Memory {
        engine::Vector3 position{0, 0, 0};
        float speed = 0;
        float phase = 0;
        int shots = -1;
        double shotAt = -1e9;
        float hitPoints = -1;
        double hitAt = -1e9;
        double deadAt = -1;
        double seen = 0;
        bool reloading = false;
        double reloadAt = -1e9;
        engine::Vector2 sway{0, 0};
        engine::Quaternion turn{1, 0, 0, 0};
        /// The gun in hand: since when it has been drawn without a break, and when last.
        double drawnSince = 0, drawnLast = -1e9;
    };
    Memory& Remember(const engine::GameObject& g);

    double time_ = 0;
    double dt_ = 0;
    std::unordered_map<std::uint32_t, Memory> memory_;
};

} // namespace frontend

#pragma once
// Short-lived things the world shows, kept in fixed rings (no allocation in play) and aged in game time:
// tracers, muzzle flashes, impact puffs, smoke and fire of explosions, tank guns' blasts and burning
// wrecks, and bullet holes (the last 96 stay).
// Watch() finds the frame's shots itself: the gun in hand and every NPC's shot count, a ray for where a
// player's shot lands. Everything comes out as quads for one instanced draw. GL-free, for tests.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/window/model_view.h"
#include "platform/engine/math/math.h"

namespace frontend {

enum class QuadShape : int { Glow = 0, Flash = 1, Streak = 2, Hole = 3, Smoke = 4 };

/// One quad: camera-facing (axis zero), stretched along axis (streaks), or lying on a surface whose
/// normal is axis (holes).
struct Quad {
    engine::Vector3 center{0, 0, 0};
    engine::Vector3 axis{0, 0, 0};
    float size = 0.1f;
    engine::Color color = engine::Color::White;
    QuadShape shape = QuadShape::Glow;
};

/// The current objective in the world: a beam of light rising from it, and a diamond over it that keeps
/// to the screen's edge, on the side to turn to, while it is off screen (the HUD says how far). Appended
/// to out; nothing without an objective or from an orthographic camera.
void ObjectiveMarker(const ModelFrame& frame, const engine::Camera& camera, float aspect, std::vector<Quad>& out);

class Effects {
public:
    /// Ages everything to this game time and looks for the frame's shots and deaths.
    void Watch(double gameTime, const engine::Camera* camera, const ModelFrame& frame);
    void Tracer(engine::Vector3 from, engine::Vector3 to);
    void Impact(engine::Vector3 at, engine::Vector3 normal, bool flesh);
    void Explosion(engine::Vector3 at);
    /// A tank gun's shot: the flash out of the muzzle and its smoke.
    void CannonShot(engine::Vector3 muzzle, engine::Vector3 forward);
    /// This frame's quads, decals first (world space; flashes of the gun in hand come from the frame).
    void Quads(std::vector<Quad>& out) const;
    int Holes() const;

private:
    struct Spark {
        Quad quad;
        engine::Vector3 velocity{0, 0, 0};
        double born = -1;
        float life = 0; ///< seconds; 0: unused
        float grow = 0; ///< size per second
    };
    void Add(const Spark& s);

    double time_ = 0;
    double dt_ = 0;
    std::array<Spark, 256> sparks_{};
    std::size_t nextSpark_ = 0;
    std::array<Quad, 96> holes_{};
    std::size_t holeCount_ = 0, nextHole_ = 0;
    int lastShots_ = -1;
    const void* lastWeapon_ = nullptr;
    std::unordered_map<std::uint32_t, int> npcShots_;
    std::unordered_map<std::uint32_t, bool> exploded_;
    /// Tanks: the gun's last shot count or time, and a wreck's next puff of smoke (-1: not a wreck).
    std::unordered_map<std::uint32_t, double> tankShots_;
    std::unordered_map<std::uint32_t, double> wreckSmoke_;
};

} // namespace frontend

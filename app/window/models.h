#pragma once
// The game's procedural models, built from boxes, cylinders, cones and spheres with flat colours and a
// surface kind the shader patterns (camouflage, wood, concrete, metal, ground): soldiers in three faction
// looks, the six first-person gun classes, tanks, the humvee, the helicopter and the props. A model is a
// list of pieces; each piece hangs on a joint that the animation turns about the piece's pivot.

#include <array>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/math/math.h"

namespace frontend {

/// How the shader patterns a surface (its procedural texture).
enum class Surface : int { Plain = 0, Ground = 1, Camo = 2, Wood = 3, Concrete = 4, Metal = 5, Foliage = 6, Skin = 7 };

struct ModelVertex {
    engine::Vector3 position{0, 0, 0};
    engine::Vector3 normal{0, 1, 0};
    engine::Color color = engine::Color::White;
    float surface = 0; ///< a Surface
};

/// Joints the animation turns; Body is the whole model.
enum class Joint : int { Body, Hips, LegL, LegR, Spine, Head, ArmL, ArmR, Turret, Barrel, Rotor, TailRotor, Magazine, Count };
inline constexpr std::size_t kJoints = static_cast<std::size_t>(Joint::Count);

struct ModelPiece {
    Joint joint = Joint::Body;
    /// The point it turns about, in model space.
    engine::Vector3 pivot{0, 0, 0};
    /// A soldier's hit zone this piece is drawn on when the object has that child ("Head", "ArmL" ...).
    std::string_view zone;
    std::vector<ModelVertex> vertices; ///< triangles
    /// The middle of its vertices' bounds, in model space.
    engine::Vector3 middle{0, 0, 0};
};

struct Model {
    std::vector<ModelPiece> pieces;
    /// Guns: the muzzle, where the flash shows.
    engine::Vector3 muzzle{0, 0, 0};
    /// Fills the unit cube about the origin (props) rather than coming at its own size.
    bool unit = false;
    /// Bounds of every piece at rest, model space.
    engine::Vector3 low{0, 0, 0}, high{0, 0, 0};
};

/// A tank's turret turns about this point and its gun elevates about the trunnion (model space).
inline constexpr engine::Vector3 kTurretPivot{0, 1.55f, -0.2f};
inline constexpr engine::Vector3 kTrunnion{0, 1.95f, 1.1f};

/// The model with this name and look; nullptr for a name the game does not build. Built once per name and
/// variant and kept.
const Model* FindModel(std::string_view name, int variant);

/// Every model name FindModel knows.
const std::vector<std::string_view>& ModelNames();

/// A soldier's look by faction number: 1 the player's side, 2 and 3 the two enemy sides; the uniform's main
/// colour (tests look for it on screen).
engine::Color FactionUniform(int faction);

/// The bright panel on the engine deck of the player's side's tanks (tests look for it on screen).
engine::Color RecognitionPanel();

/// The gun skin variant whose colour is nearest this one (a shop skin's texture colour).
int NearestGunSkin(engine::Color colour);

/// Per-joint turns (and the body's offset) that pose a model.
struct Pose {
    std::array<glm::mat4, kJoints> joints;
    Pose() { joints.fill(glm::mat4(1.0f)); }
};

/// The matrix that places a piece: its joint's turn about its pivot, under its parents' (legs under Hips,
/// head and arms under Spine, everything under Body).
glm::mat4 PieceMatrix(const ModelPiece& piece, const Pose& pose);

} // namespace frontend

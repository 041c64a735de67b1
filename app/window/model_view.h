#pragma once
// The model pieces to draw this frame, gathered from the ModelRenderers without GL: world pieces with
// their world matrices (soldiers posed, their pieces on their hit-zone children; props), the gun in the
// player's hands in the camera's space, and muzzle flashes. The game's vehicles are grey boxes in the
// level data; they are drawn as models by what they are (a tank controller, an enemy tank, the player's
// heli and humvee rigs, a mounted gun), posed from the objects the game turns, and their boxes hidden.

#include <vector>

#include <glm/mat4x4.hpp>

#include "app/window/animation.h"
#include "app/window/models.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderers.h"

namespace frontend {

struct MeshDraw;

struct PieceDraw {
    const ModelPiece* piece = nullptr;
    glm::mat4 model{1.0f};
    const engine::GameObject* object = nullptr;
    /// Times the vertex colours (a burnt-out wreck is dark).
    engine::Color tint = engine::Color::White;
    /// The renderer's drawing order (nearest first).
    float order = 0;
};

struct FlashDraw {
    engine::Vector3 position{0, 0, 0}; ///< world space, or camera space for the gun in hand
    float size = 0.3f;
    bool view = false;
    /// A spent case thrown from the gun in hand rather than a flash.
    bool shell = false;
};

struct ModelFrame {
    std::vector<PieceDraw> world;
    /// In the camera's space (x right, y up, z forward).
    std::vector<PieceDraw> view;
    std::vector<FlashDraw> flashes;
    /// The gun in hand and its muzzle in the camera's space, when there is one.
    const kits::fps::WeaponBehavior* weapon = nullptr;
    /// Objects whose mesh a model stands in for this frame (a vehicle's boxes).
    std::vector<const engine::GameObject*> covered;
    /// Where the mission sends the player now (its current checkpoint), or nullptr.
    const engine::Transform* objective = nullptr;
    /// Mounted guns drawn this frame: their object and their first piece in world.
    std::vector<std::pair<const engine::GameObject*, std::size_t>> mountedGuns;
};

/// The model of a renderer: its model by name and look (-1: an NPC's faction), or nullptr.
const Model* ModelOf(const engine::ModelRenderer& renderer);

/// Leaves out the meshes the frame's models stand in for.
void DropCovered(const ModelFrame& frame, std::vector<MeshDraw>& draws);

/// Everything the ModelRenderers of the current engine draw, seen from camera (may be null: no gun in
/// hand then). Reuses the frame's storage.
void CollectModels(ModelAnimator& animator, const engine::Camera* camera, ModelFrame& out);

} // namespace frontend

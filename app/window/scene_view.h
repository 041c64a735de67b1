#pragma once
// What the window draws of the 3-D world, gathered from the engine's render components without GL: the
// active camera and its matrices, the light set-up, the meshes with their colours, the lines, the
// particles, and the primitive meshes' triangles. Matrices follow the engine's left-handed space (x right, y up, z forward)
// and OpenGL's clip space.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/window/effects.h"
#include "platform/engine/math/math.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderers.h"

namespace frontend {

/// The camera that fills the screen: the enabled one with the highest depth (the one drawn last, over
/// the others); among equals the main camera, then the first in hierarchy order. nullptr without one.
engine::Camera* ActiveCamera();

/// World to the camera's space, ignoring the camera's scale.
glm::mat4 ViewMatrix(const engine::Camera& camera);
/// The camera's space to clip space at this aspect (width over height).
glm::mat4 ProjectionMatrix(const engine::Camera& camera, float aspect);
/// The object's local space to world space (position, rotation and scale of it and its parents).
glm::mat4 ModelMatrix(const engine::Transform& transform);

/// The scene's light: the brightest enabled directional light, the ambient colour and the sky colour.
struct Lighting {
    engine::Vector3 direction{0.3f, -1, 0.5f}; ///< where the light travels, unit length
    engine::Color color{0, 0, 0, 1};           ///< times intensity; black without a directional light
    engine::Color ambient{0.2f, 0.2f, 0.2f, 1};
    engine::Color sky{0.19f, 0.30f, 0.47f, 1}; ///< clear colour: the skybox material's colour
};
Lighting SceneLighting();

/// A material's colour as drawn: its colour times its main texture's (textures are one colour here).
engine::Color MaterialColour(const engine::Material* material);

/// One mesh to draw.
struct MeshDraw {
    engine::PrimitiveShape shape = engine::PrimitiveShape::None;
    engine::Vector3 size{1, 1, 1};
    engine::Vector3 center{0, 0, 0};
    glm::mat4 model{1.0f};
    engine::Color color = engine::Color::White;
    const engine::Material* material = nullptr;
    /// The procedural texture the window gives it (a Surface of models.h).
    int surface = 0;
    const engine::GameObject* object = nullptr;
    /// The renderer's drawing order (nearest first).
    float order = 0;
};
/// Active objects with an enabled MeshRenderer and a MeshFilter with a shape, in hierarchy order.
void CollectMeshes(std::vector<MeshDraw>& out);

/// One line renderer as points in world space with their width and colour.
struct LinePoint {
    engine::Vector3 position{0, 0, 0};
    float width = 1;
    engine::Color color = engine::Color::White;
};
struct LineDraw {
    std::vector<LinePoint> points;
};
/// Enabled line renderers with two or more points; loops repeat the first point at the end.
void CollectLines(std::vector<LineDraw>& out);

/// A vertex of a triangle mesh: position and normal.
struct MeshVertex {
    engine::Vector3 position{0, 0, 0};
    engine::Vector3 normal{0, 1, 0};
};
/// The shape's triangles in its local space, sized and centred as the MeshFilter says (three vertices
/// per triangle; normals point outwards, the winding is not promised: the window draws both sides).
void BuildPrimitive(engine::PrimitiveShape shape, engine::Vector3 size, engine::Vector3 center,
                    std::vector<MeshVertex>& out);

/// A camera-facing strip through the line's points: two triangles per segment, with colours.
struct LineVertex {
    engine::Vector3 position{0, 0, 0};
    engine::Color color = engine::Color::White;
};
void BuildLineStrip(const LineDraw& line, engine::Vector3 cameraPosition, std::vector<LineVertex>& out);

/// Every live particle of the enabled emitters as a soft round puff of its size facing the camera, tinted
/// by its colour and its emitter's material; appended to out.
void CollectParticles(std::vector<Quad>& out);

} // namespace frontend

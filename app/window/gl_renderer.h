#pragma once
// Draws the 3-D world of the current engine with OpenGL 3.3 core, in what OpenGL ES 3.0 / WebGL2 also
// have (no geometry shaders, no desktop-only formats): a sky gradient with the sun; a depth pass from the
// sun into one shadow map; the world lit per pixel (sun, ambient, shadow, fog) with procedural surface
// patterns; the primitive meshes, the procedural models (posed by the animator), the line renderers and
// the engine's particles;
// effects as instanced camera-facing quads (muzzle flashes, tracers, impact puffs, bullet holes); and the
// gun in the player's hands over it all.

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/window/effects.h"
#include "app/window/model_view.h"
#include "app/window/scene_view.h"

namespace frontend {

/// A program from the two shaders' texts; 0, with one error line, when either does not compile or they do
/// not link.
unsigned LinkShaderProgram(const char* vertex, const char* fragment);

class GlRenderer {
public:
    /// Needs a current GL 3.3 context; false when the shaders do not build (the reason is logged).
    bool Init();
    ~GlRenderer();
    /// Clears and draws the world for a framebuffer of this size.
    void Draw(int width, int height);
    /// Draws again, over what the framebuffer shows, this frame's meshes and models at and below root
    /// (3-D objects the interface holds, at their place among its panels), on a cleared depth.
    void DrawPart(const engine::GameObject& root, int width, int height);
    /// The effects the world shows (the frontend feeds them shots and hits).
    Effects& GetEffects() { return effects_; }
    /// The animator the models are posed with.
    ModelAnimator& Animator() { return animator_; }
    /// Off: no gun in hand is drawn (pictures to compare with, trailer shots).
    void ShowGunInHand(bool show) { gunInHand_ = show; }
    /// The gun drawn in hand this frame, or nullptr.
    const kits::fps::WeaponBehavior* WeaponInHand() const { return frame_.weapon; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
        float radius = 0; ///< a model piece's, about its middle, in model space
    };
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, model = -1, normalMatrix = -1, tint = -1, lit = -1, lightDir = -1, lightColor = -1,
            ambient = -1, fogColor = -1, fogDensity = -1, eye = -1, shadowMatrix = -1, shadowMap = -1, surface = -1,
            shadows = -1;
    };
    using MeshKey = std::tuple<int, float, float, float, float, float, float>;
    const Mesh& MeshFor(const MeshDraw& draw);
    const Mesh& MeshFor(const ModelPiece& piece);
    /// Which of the frame's meshes a pass draws: the sun's pass takes everything.
    enum class Pass { Shadow, Opaque, Translucent };
    void DrawScene(const Program& p, const glm::mat4& viewProjection, Pass pass);
    /// Nearest first and the ground last, so a software renderer's depth test skips hidden pixels.
    void SortFrontToBack(engine::Vector3 eye);
    void DrawSky(const glm::mat4& inverseViewProjection, const Lighting& light, engine::Vector3 eye);
    void DrawQuads(const glm::mat4& viewProjection, engine::Vector3 right, engine::Vector3 up);

    Program world_, depth_;
    unsigned skyProgram_ = 0, skyVao_ = 0;
    int skyInverse_ = -1, skyZenith_ = -1, skyHorizon_ = -1, skySun_ = -1, skyEye_ = -1;
    unsigned quadProgram_ = 0, quadVao_ = 0, quadVbo_ = 0, quadInstances_ = 0;
    int quadViewProjection_ = -1, quadRight_ = -1, quadUp_ = -1;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    std::map<MeshKey, Mesh> meshes_;
    std::unordered_map<const ModelPiece*, Mesh> pieces_;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    std::vector<MeshDraw> draws_;
    std::vector<LineDraw> lines_;
    std::vector<MeshVertex> scratch_;
    std::vector<LineVertex> lineScratch_;
    std::vector<float> quadScratch_;
    ModelAnimator animator_;
    ModelFrame frame_;
    Effects effects_;
    bool gunInHand_ = true;
};

} // namespace frontend

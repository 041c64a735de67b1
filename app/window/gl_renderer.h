#pragma once
// Draws the 3-D world of the current engine with OpenGL 3.3 core: the active camera's view of the
// meshes (lit by the scene's directional and ambient light), the line renderers and the particles, over
// the sky colour.

#include <map>
#include <tuple>
#include <vector>

#include "app/window/scene_view.h"

namespace frontend {

class GlRenderer {
public:
    /// Needs a current GL 3.3 context; false when the shaders do not build (the reason is logged).
    bool Init();
    ~GlRenderer();
    /// Clears and draws the world for a framebuffer of this size.
    void Draw(int width, int height);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
    };
    using MeshKey = std::tuple<int, float, float, float, float, float, float>;
    const Mesh& MeshFor(const MeshDraw& draw);

    unsigned program_ = 0;
    int mvp_ = -1, model_ = -1, tint_ = -1, lit_ = -1, lightDir_ = -1, lightColor_ = -1, ambient_ = -1;
    std::map<MeshKey, Mesh> meshes_;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    std::vector<MeshDraw> draws_;
    std::vector<LineDraw> lines_;
    std::vector<MeshVertex> scratch_;
    std::vector<LineVertex> lineScratch_;
    std::vector<LineVertex> particleScratch_;
};

} // namespace frontend

#pragma once
// Draws Dear ImGui's lists on WebGL2 without asking the context anything: every glGet is a round trip to
// the browser's GPU process (ImGui's own OpenGL backend saves and restores its state with about twenty a
// frame, several milliseconds in Chromium). The page owns the whole context, so this sets the state it
// needs and leaves it for the next frame's world pass, which sets its own.

struct ImDrawData;

namespace web {

class ImGuiWebGl {
public:
    /// Needs the current WebGL2 context and ImGui's context with its fonts added; false when the shaders
    /// do not build (the reason is logged).
    bool Init();
    ~ImGuiWebGl();
    void Render(const ImDrawData& data, int framebufferWidth, int framebufferHeight);

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
    int projection_ = -1, texture_ = -1;
};

} // namespace web

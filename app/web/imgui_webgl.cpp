/*
 * Init builds the shader, one vertex array with its two buffers and the font texture; Render then
 * refills those same buffers for each draw list and issues one indexed draw per visible command.
 * Positions stay in ImGui's display units and the projection maps them to clip space, while clip
 * rectangles are scaled to framebuffer pixels by hand. Init must have succeeded before Render is
 * called.
 */
#include "app/web/imgui_webgl.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "app/window/gl_renderer.h"
#include "platform/engine/log/log.h"

namespace web {

namespace {

// GLSL ES 3.00 wants the version directive on the very first line, so the raw string starts with
// no newline. The fixed locations 0, 1 and 2 are the attribute indices Init and Render use.
const char* kVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 projection;
out vec2 fragUv;
out vec4 fragColor;
void main() {
    fragUv = uv;
    fragColor = color;
    gl_Position = projection * vec4(position, 0.0, 1.0);
})";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D tex;
in vec2 fragUv;
in vec4 fragColor;
out vec4 outColor;
void main() {
    outColor = fragColor * texture(tex, fragUv);
})";

} // namespace

// A failed link returns before any buffer or texture exists, leaving those handles at zero.
bool ImGuiWebGl::Init() {
    program_ = frontend::LinkShaderProgram(kVertex, kFragment);
    if (!program_) return false;
    projection_ = glGetUniformLocation(program_, "projection");
    texture_ = glGetUniformLocation(program_, "tex");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the vertex array, so it has to be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Normalised: colour bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "fps-webgl2";
    // Lets ImGui split a big list into commands with their own vertex offset, so 16-bit indices
    // can cover more than 65,536 vertices. Render must then honour VtxOffset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui hands this id back in its draw commands; Render casts it to the GL name again, so both
    // casts must match.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_)));
    return true;
}

// Deleting GL objects needs their context to be current still.
ImGuiWebGl::~ImGuiWebGl() {
    if (font_) glDeleteTextures(1, &font_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void ImGuiWebGl::Render(const ImDrawData& data, int fbWidth, int fbHeight) {
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) return;
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage accumulates: half-transparent over opaque gives
    // 0.5 + 1 * 0.5 = 1, keeping the canvas opaque there.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);

    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major orthographic matrix with y pointing down. For a 1280 by 720 display at the
    // origin, x 640 maps to 0, y 0 to 1 and y 720 to -1.
    const float projection[16] = {
        2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1,
    };
    glUseProgram(program_);
    glUniform1i(texture_, 0);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Unlike the element buffer, the array buffer binding is not part of the vertex array, and
    // both the uploads and the attribute pointers below rely on it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);

    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Replaces the whole buffer store for each list, so a list may be any size and nothing
        // from the previous one remains.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue; // none is used
            const float x0 = (cmd.ClipRect.x - offset.x) * scale.x, y0 = (cmd.ClipRect.y - offset.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - offset.x) * scale.x, y1 = (cmd.ClipRect.w - offset.y) * scale.y;
            // Drops empty clip rectangles; a negative width or height would also be a GL error in
            // glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // Scissor boxes count y from the bottom: in a 720-pixel framebuffer, a clip from 100
            // to 200 starts at 520 with height 100.
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(fbHeight) - y1),
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<unsigned>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
            // WebGL2 has no base-vertex draws: the offset goes into the attribute pointers.
            const std::size_t base = cmd.VtxOffset * sizeof(ImDrawVert);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                  reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                  reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                  reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
            // IdxOffset counts indices but GL wants bytes: offset 6 with 16-bit indices is byte
            // 12.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // Scissoring also limits clears, so left on it would confine the next frame's clear to the
    // last clip rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace web

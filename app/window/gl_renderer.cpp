#include "app/window/gl_renderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#endif

#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/core/transform.h"
#include "platform/engine/log/log.h"

namespace frontend {

namespace {

// The browser's WebGL2 takes ES 3.0 shaders; the bodies are written to be both.
#ifdef __EMSCRIPTEN__
#define FPS_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#define FPS_GLSL_HEADER "#version 330 core\n"
#endif

// One program for both: meshes take a flat tint and light, lines their vertex colours unlit.
const char* kVertex = FPS_GLSL_HEADER R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
uniform mat4 mvp;
uniform mat4 model;
out vec3 worldNormal;
out vec4 vertexColor;
void main() {
    worldNormal = mat3(transpose(inverse(model))) * normal;
    vertexColor = color;
    gl_Position = mvp * vec4(position, 1.0);
})";

const char* kFragment = FPS_GLSL_HEADER R"(
in vec3 worldNormal;
in vec4 vertexColor;
uniform vec4 tint;
uniform int lit;
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 ambient;
out vec4 fragColor;
void main() {
    vec4 base = tint * vertexColor;
    if (lit == 0) { fragColor = base; return; }
    // Normals point outwards, so the side facing the camera of a closed shape is the lit one.
    float diffuse = max(dot(normalize(worldNormal), -lightDir), 0.0);
    fragColor = vec4(base.rgb * (ambient + lightColor * diffuse), base.a);
})";

unsigned Compile(GLenum kind, const char* source) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        engine::Log::Error(fmt::format("window: shader does not compile: {}", log));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool GlRenderer::Init() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::Log::Error("window: shader program does not link");
        return false;
    }
    mvp_ = glGetUniformLocation(program_, "mvp");
    model_ = glGetUniformLocation(program_, "model");
    tint_ = glGetUniformLocation(program_, "tint");
    lit_ = glGetUniformLocation(program_, "lit");
    lightDir_ = glGetUniformLocation(program_, "lightDir");
    lightColor_ = glGetUniformLocation(program_, "lightColor");
    ambient_ = glGetUniformLocation(program_, "ambient");

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glVertexAttrib3f(1, 0, 1, 0);
    glBindVertexArray(0);
    return true;
}

GlRenderer::~GlRenderer() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (program_) glDeleteProgram(program_);
}

const GlRenderer::Mesh& GlRenderer::MeshFor(const MeshDraw& d) {
    const MeshKey key{
        static_cast<int>(d.shape), d.size.x, d.size.y, d.size.z, d.center.x, d.center.y, d.center.z};
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    BuildPrimitive(d.shape, d.size, d.center, scratch_);
    Mesh mesh;
    mesh.count = static_cast<int>(scratch_.size());
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(MeshVertex)),
                 scratch_.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glBindVertexArray(0);
    return meshes_.emplace(key, mesh).first->second;
}

void GlRenderer::Draw(int width, int height) {
    const Lighting light = SceneLighting();
    glViewport(0, 0, width, height);
    glClearColor(light.sky.r, light.sky.g, light.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const engine::Camera* camera = ActiveCamera();
    if (!camera || width <= 0 || height <= 0) return;
    const glm::mat4 viewProjection =
        ProjectionMatrix(*camera, static_cast<float>(width) / static_cast<float>(height)) *
        ViewMatrix(*camera);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform3f(lightDir_, light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(lightColor_, light.color.r, light.color.g, light.color.b);
    glUniform3f(ambient_, light.ambient.r, light.ambient.g, light.ambient.b);

    glUniform1i(lit_, 1);
    CollectMeshes(draws_);
    for (const MeshDraw& d : draws_) {
        const Mesh& mesh = MeshFor(d);
        const glm::mat4 mvp = viewProjection * d.model;
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniform4f(tint_, d.color.r, d.color.g, d.color.b, d.color.a);
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    }

    CollectLines(lines_);
    if (!lines_.empty()) {
        glUniform1i(lit_, 0);
        const glm::mat4 identity(1.0f);
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(identity));
        glUniform4f(tint_, 1, 1, 1, 1);
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        for (const LineDraw& line : lines_) {
            BuildLineStrip(line, camera->transform.Position(), lineScratch_);
            if (lineScratch_.empty()) continue;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineScratch_.size() * sizeof(LineVertex)),
                         lineScratch_.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineScratch_.size()));
        }
    }

    // Last and without writing depth: the squares blend over the world and over each other.
    CollectParticles(camera->transform.Right(), camera->transform.Up(), particleScratch_);
    if (!particleScratch_.empty()) {
        glUniform1i(lit_, 0);
        const glm::mat4 identity(1.0f);
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(identity));
        glUniform4f(tint_, 1, 1, 1, 1);
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleScratch_.size() * sizeof(LineVertex)),
                     particleScratch_.data(), GL_STREAM_DRAW);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleScratch_.size()));
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

} // namespace frontend

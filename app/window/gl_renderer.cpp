/*
 * Draws the running scene with OpenGL. Init() builds the programs, shadow map and shared buffers
 * and must succeed, with the context current, before anything is drawn. Each Draw() collects
 * primitives into draws_ and models into frame_, sorts them, and renders the sun's depth map, the
 * gun in hand, the opaque world, the sky, translucent primitives, lines and finally effect quads.
 * MeshFor() uploads geometry on first use and keeps it for later frames. DrawPart() collects
 * nothing itself: it redraws one object's share of the lists the last collecting Draw() left
 * behind.
 */
#include "app/window/gl_renderer.h"

// Sections: shaders (world, depth, sky, quads) · set-up · meshes · the frame (shadow, sky, world, lines,
// particles, effects, the gun in hand).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/lighting.h"

namespace frontend {

namespace {

// --- shaders -----------------------------------------------------------------------------------------
// Written to the common part of GLSL 3.30 and GLSL ES 3.00: the browser's WebGL2 gets the ES header.
#ifdef __EMSCRIPTEN__
#define FPS_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
#else
// Adjacent string literals are joined, so this puts the version line at the very start of each
// shader, where GLSL requires it.
#define FPS_GLSL_HEADER "#version 330 core\n"
#endif

// Shared by the world and depth programs; in the sun's pass viewProjection holds the light's
// matrix. Attribute locations 0 to 3 have to match the pointers set in Init() and both MeshFor()
// methods. localPosition is passed on untransformed so that patterns stick to a moving object. The
// surface number arrives as a float, and adding 0.5 before truncating rounds it: 2.9999 still
// becomes 3.
const char* kWorldVertex = FPS_GLSL_HEADER R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in float surface;
uniform mat4 viewProjection;
uniform mat4 model;
uniform mat3 normalMatrix;
uniform mat4 shadowMatrix;
out vec3 worldPosition;
out vec3 localPosition;
out vec3 worldNormal;
out vec4 vertexColor;
out vec4 shadowPosition;
flat out int surfaceKind;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    localPosition = position;
    worldNormal = normalMatrix * normal;
    vertexColor = color;
    surfaceKind = int(surface + 0.5);
    shadowPosition = shadowMatrix * world;
    gl_Position = viewProjection * world;
})";

// Lit colour is the patterned base times sky light and sun, plus a highlight, then blended towards
// the fog. With lit at 0 the plain tinted vertex colour is returned, as the lines need. lightDir
// points the way the light travels, hence the minus signs. The shadow map is only read for
// surfaces facing the sun, and points outside the map count as lit. Fog grows with the square of
// distance times density: 100 m at 0.0045 gives 1 - exp(-0.2025), about 18%.
const char* kWorldFragment = FPS_GLSL_HEADER R"(
precision highp float;
in vec3 worldPosition;
in vec3 localPosition;
in vec3 worldNormal;
in vec4 vertexColor;
in vec4 shadowPosition;
flat in int surfaceKind;
uniform vec4 tint;
uniform int lit;
uniform int surface;      // for meshes without their own: -1 uses the vertex's
uniform int shadows;
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 fogColor;
uniform float fogDensity;
uniform vec3 eye;
uniform sampler2DShadow shadowMap;
out vec4 fragColor;

// Without sin: software renderers pay dearly for it on every pixel of the ground.
float hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}
float noise(vec3 p) {
    vec3 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(mix(hash(i), hash(i + vec3(1,0,0)), f.x), mix(hash(i + vec3(0,1,0)), hash(i + vec3(1,1,0)), f.x), f.y);
    float b = mix(mix(hash(i + vec3(0,0,1)), hash(i + vec3(1,0,1)), f.x), mix(hash(i + vec3(0,1,1)), hash(i + vec3(1,1,1)), f.x), f.y);
    return mix(a, b, f.z);
}
float fbm(vec3 p) { return 0.55 * noise(p) + 0.3 * noise(p * 2.1) + 0.15 * noise(p * 4.3); }

// The procedural textures: each pattern varies the base colour.
vec3 pattern(int kind, vec3 base, vec3 n) {
    if (kind == 1) { // ground: grass, dirt and gravel blended by patches and slope
        float patches = 0.65 * noise(worldPosition * 0.18) + 0.35 * noise(worldPosition * 0.41);
        float detail = noise(worldPosition * 3.0);
        vec3 dirt = vec3(0.45, 0.38, 0.27);
        vec3 gravel = vec3(0.5, 0.49, 0.46) * (0.8 + 0.4 * detail);
        vec3 c = mix(base, dirt, smoothstep(0.55, 0.72, patches));
        c = mix(c, gravel, smoothstep(0.75, 0.4, n.y));
        return c * (0.85 + 0.3 * detail);
    }
    if (kind == 2) { // camouflage blotches in the object's own space
        float b = fbm(localPosition * 9.0);
        vec3 c = base;
        if (b > 0.58) c = base * 0.62;
        else if (b < 0.36) c = base * 1.22 + vec3(0.03);
        return c;
    }
    if (kind == 3) { // wood grain
        float grain = sin(localPosition.y * 60.0 + noise(localPosition * 8.0) * 6.0);
        return base * (0.85 + 0.12 * grain);
    }
    if (kind == 4) { // concrete: speckle and stains
        return base * (0.82 + 0.18 * noise(worldPosition * 6.0) + 0.1 * (fbm(worldPosition * 0.7) - 0.5));
    }
    if (kind == 5) return base * (0.9 + 0.1 * noise(localPosition * 40.0));
    if (kind == 6) return base * (0.7 + 0.45 * noise(localPosition * 14.0));
    return base;
}

float shadowAt(vec3 n) {
    if (shadows == 0) return 1.0;
    vec3 p = shadowPosition.xyz / shadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, -lightDir), 0.0));
    // One look-up: the map's linear filter already blends the four nearest comparisons.
    return texture(shadowMap, vec3(p.xy, p.z - bias));
}

void main() {
    vec4 base = tint * vertexColor;
    if (lit == 0) { fragColor = base; return; }
    vec3 n = normalize(worldNormal);
    int kind = surface >= 0 ? surface : surfaceKind;
    vec3 albedo = pattern(kind, base.rgb, n);
    float facing = dot(n, -lightDir);
    float diffuse = max(facing, 0.0);
    float shade = diffuse > 0.0 ? shadowAt(n) : 1.0;
    vec3 toEye = normalize(eye - worldPosition);
    float shine = kind == 5 ? 0.5 : kind == 7 ? 0.15 : 0.08;
    float specular = pow(max(dot(n, normalize(toEye - lightDir)), 0.0), 32.0) * shine * shade;
    // Sky light from above, a little bounce from below.
    vec3 ambientLight = ambient * (0.5 + 0.2 * n.y);
    vec3 c = albedo * (ambientLight + lightColor * diffuse * shade) + lightColor * specular;
    float distance = length(eye - worldPosition);
    float thickness = distance * fogDensity;
    float fog = 1.0 - exp(-thickness * thickness);
    fragColor = vec4(mix(c, fogColor, clamp(fog, 0.0, 1.0)), base.a);
})";

// The shadow framebuffer has no colour target, so this output goes nowhere; the depth written by
// the rasteriser is the result.
const char* kDepthFragment = FPS_GLSL_HEADER R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); })";

// One triangle made from gl_VertexID, with no vertex buffer. Its corners reach out to 3 so that
// its long side passes through (1, 1) and the whole screen is covered. z equal to w puts it
// exactly at depth 1, which is why DrawSky() switches to GL_LEQUAL.
const char* kSkyVertex = FPS_GLSL_HEADER R"(
out vec2 screen;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    screen = corners[gl_VertexID];
    gl_Position = vec4(screen, 1.0, 1.0);
})";

// Turns the pixel back into a point on the far plane and takes the direction from the eye to it.
// The length of sun also carries its strength: at length 0.5, toSun is at most 0.5, and raised to
// the powers 900 and 12 it all but vanishes, so a weak sun shows no disc.
const char* kSkyFragment = FPS_GLSL_HEADER R"(
precision highp float;
in vec2 screen;
uniform mat4 inverseViewProjection;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 sun;      // towards the sun
uniform vec3 eye;
out vec4 fragColor;
void main() {
    vec4 far = inverseViewProjection * vec4(screen, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - eye);
    float up = clamp(dir.y, -0.2, 1.0);
    vec3 c = mix(horizon, zenith, pow(max(up, 0.0), 0.6));
    c = mix(c, horizon * 0.8, clamp(-up * 5.0, 0.0, 1.0));
    float toSun = max(dot(dir, sun), 0.0);
    c += vec3(1.0, 0.92, 0.75) * (pow(toSun, 900.0) * 3.0 + pow(toSun, 12.0) * 0.25);
    fragColor = vec4(c, 1.0);
})";

// Places one instance's corner, with the kind numbers equal to the QuadShape values. A hole builds
// two tangents from its normal, switching the helper vector to x when the normal is nearly
// vertical, because a cross product with a parallel vector is zero; the 0.01 lift keeps it from
// fighting with the wall for depth. A streak is widened at right angles to its axis and the view,
// and falls back to the camera's right when seen end on.
const char* kQuadVertex = FPS_GLSL_HEADER R"(
layout(location = 0) in vec2 corner;
layout(location = 1) in vec3 center;
layout(location = 2) in vec3 axis;
layout(location = 3) in float size;
layout(location = 4) in vec4 color;
layout(location = 5) in float shape;
uniform mat4 viewProjection;
uniform vec3 cameraRight;
uniform vec3 cameraUp;
out vec2 uv;
out vec4 tint;
flat out int kind;
void main() {
    kind = int(shape + 0.5);
    uv = corner;
    tint = color;
    vec3 p;
    if (kind == 3) { // lies on the surface whose normal is axis
        vec3 n = normalize(axis);
        vec3 t = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
        vec3 b = cross(n, t);
        p = center + n * 0.01 + (t * corner.x + b * corner.y) * size;
    } else if (kind == 2) { // a streak along axis, turned to face the camera
        vec3 s = cross(axis, cross(cameraRight, cameraUp));
        vec3 side = (length(s) > 1e-5 ? normalize(s) : cameraRight) * size;
        p = center + axis * corner.y + side * corner.x;
    } else {
        p = center + (cameraRight * corner.x + cameraUp * corner.y) * size;
    }
    gl_Position = viewProjection * vec4(p, 1.0);
})";

// Alpha comes from the distance to the quad's centre, except for streaks, which fade to the sides
// and run from 0.4 at the negative end of the axis to 1 at the positive end. In a flash, the
// absolute cosine of three times the angle gives six rays. The output needs the GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA blending that DrawQuads() sets.
const char* kQuadFragment = FPS_GLSL_HEADER R"(
precision highp float;
in vec2 uv;
in vec4 tint;
flat in int kind;
out vec4 fragColor;
void main() {
    float r = length(uv);
    float a;
    bool glow = true;
    if (kind == 1) { // a flash: hot core and rays
        float rays = pow(abs(cos(atan(uv.y, uv.x) * 3.0)), 8.0) * (1.0 - r);
        a = clamp(pow(max(1.0 - r, 0.0), 2.0) * 1.5 + rays, 0.0, 1.0);
    } else if (kind == 2) {
        a = (1.0 - abs(uv.x)) * (0.4 + 0.6 * (uv.y * 0.5 + 0.5));
    } else if (kind == 3) {
        a = smoothstep(1.0, 0.7, r);
        glow = false;
    } else if (kind == 4) {
        a = smoothstep(1.0, 0.2, r) * 0.8;
        glow = false;
    } else {
        a = pow(max(1.0 - r, 0.0), 2.0);
    }
    a *= tint.a;
    if (a <= 0.003) discard;
    // Premultiplied: glows add, smoke and holes cover.
    fragColor = vec4(tint.rgb * a, glow ? 0.0 : a);
})";

// The procedural texture of a primitive mesh, by its material's name.
int SurfaceOf(const engine::Material* m) {
    // The numbers are the kinds that pattern() in the world's fragment shader tests for, so the
    // two must change together. A primitive without a material, or with a name not listed, gets 0,
    // the plain base colour.
    if (!m) return 0;
    const std::string& name = m->Name();
    if (name == "Ground" || name == "Sand") return 1;
    if (name == "Wood") return 3;
    if (name == "Concrete" || name == "Rock") return 4;
    if (name == "Metal" || name == "Steel") return 5;
    return 0;
}

constexpr int kShadowSize = 1024; // software renderers pay for every texel the sun pass fills
constexpr float kShadowReach = 45; // metres around the camera that cast and take shadows
constexpr float kGunDepth = 0.02f;  // the gun in hand's slice of the depth range, in front of the world
// Centre 3, axis 3, size 1, colour 4 and shape 1. The attribute widths in Init() and the arrays
// filled in Draw() must add up to this and keep the same order.
constexpr int kQuadFloats = 12;

engine::Vector3 Mix(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }

// Returns 0 after logging when compiling fails; GL never uses 0 as a shader's name, so callers can
// test for it.
unsigned Compile(GLenum kind, const char* source) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        engine::Log::Error(fmt::format("window: shader does not compile: {}", log));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

// Builds a program that the caller owns, or returns 0 once the fault has been logged. Attribute
// locations come from the layout qualifiers in the sources, so nothing has to be bound before
// linking.
unsigned LinkShaderProgram(const char* vertex, const char* fragment) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return 0;
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Only marks the shaders for deletion while they are attached; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        engine::Log::Error(fmt::format("window: shader program does not link: {}", log));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// --- set-up ------------------------------------------------------------------------------------------

bool GlRenderer::Init() {
    // A name the program does not use gives location -1, and GL ignores uniform calls on -1. That
    // lets one Program struct and one DrawScene() serve the depth program too, which has no active
    // tint or surface.
    auto locate = [](Program& p) {
        p.viewProjection = glGetUniformLocation(p.id, "viewProjection");
        p.model = glGetUniformLocation(p.id, "model");
        p.normalMatrix = glGetUniformLocation(p.id, "normalMatrix");
        p.tint = glGetUniformLocation(p.id, "tint");
        p.lit = glGetUniformLocation(p.id, "lit");
        p.lightDir = glGetUniformLocation(p.id, "lightDir");
        p.lightColor = glGetUniformLocation(p.id, "lightColor");
        p.ambient = glGetUniformLocation(p.id, "ambient");
        p.fogColor = glGetUniformLocation(p.id, "fogColor");
        p.fogDensity = glGetUniformLocation(p.id, "fogDensity");
        p.eye = glGetUniformLocation(p.id, "eye");
        p.shadowMatrix = glGetUniformLocation(p.id, "shadowMatrix");
        p.shadowMap = glGetUniformLocation(p.id, "shadowMap");
        p.surface = glGetUniformLocation(p.id, "surface");
        p.shadows = glGetUniformLocation(p.id, "shadows");
    };
    world_.id = LinkShaderProgram(kWorldVertex, kWorldFragment);
    depth_.id = LinkShaderProgram(kWorldVertex, kDepthFragment);
    skyProgram_ = LinkShaderProgram(kSkyVertex, kSkyFragment);
    quadProgram_ = LinkShaderProgram(kQuadVertex, kQuadFragment);
    // Stops before any buffer is made; programs that did link are still deleted by the destructor.
    if (!world_.id || !depth_.id || !skyProgram_ || !quadProgram_) return false;
    locate(world_);
    locate(depth_);
    skyInverse_ = glGetUniformLocation(skyProgram_, "inverseViewProjection");
    skyZenith_ = glGetUniformLocation(skyProgram_, "zenith");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "horizon");
    skySun_ = glGetUniformLocation(skyProgram_, "sun");
    skyEye_ = glGetUniformLocation(skyProgram_, "eye");
    quadViewProjection_ = glGetUniformLocation(quadProgram_, "viewProjection");
    quadRight_ = glGetUniformLocation(quadProgram_, "cameraRight");
    quadUp_ = glGetUniformLocation(quadProgram_, "cameraUp");
    // Stays empty, but a core profile refuses to draw without a vertex array bound, even when the
    // shader reads no attributes.
    glGenVertexArrays(1, &skyVao_);

    // The shadow map: depth only, compared in the shader.
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering blends four depth comparisons instead
    // of four depths, which softens shadow edges with a single look-up.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed for sampler2DShadow. The look-up gives 1 where the tested depth is less than or equal
    // to the stored one, which means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, drawing and reading of colour are both turned off so that a
    // depth-only framebuffer can count as complete. The array form is used because OpenGL ES 3.0
    // has no glDrawBuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) engine::Log::Warning("window: no shadow map on this GL; the world is drawn without shadows");
    // A zero shadowFbo_ is what Draw() checks to skip the sun's pass. The texture is kept, since
    // it is still bound for the sampler and freed in the destructor.
    if (!complete) {
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    // A null offset means the position has to stay the first member of LineVertex. The same goes
    // for MeshVertex and ModelVertex in the MeshFor() methods.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    // Lines have no normals or surface numbers, so those arrays stay disabled and the shader reads
    // constant values. GL keeps these constants in the context, not in the vertex array.
    glVertexAttrib3f(1, 0, 1, 0);
    glVertexAttrib1f(3, 0);

    // One quad, drawn once per instance.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadInstances_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, quadInstances_);
    // In floats, the five instance attributes start at 0, 3, 6, 7 and 11 and take locations 1 to
    // 5, as the quad shader declares them.
    const int widths[] = {3, 3, 1, 4, 1};
    int offset = 0;
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i + 1));
        glVertexAttribPointer(static_cast<GLuint>(i + 1), widths[i], GL_FLOAT, GL_FALSE, kQuadFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset * sizeof(float))));
        // Moves on once per instance, not per vertex, so all six corners of a quad read the same
        // centre, axis, size, colour and shape.
        glVertexAttribDivisor(static_cast<GLuint>(i + 1), 1);
        offset += widths[i];
    }
    glBindVertexArray(0);
    return true;
}

// Has to run while the GL context that made these objects is still current. It also copes with an
// Init() that failed halfway, because names that were never created are skipped.
GlRenderer::~GlRenderer() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    for (auto& [key, mesh] : pieces_) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    if (quadInstances_) glDeleteBuffers(1, &quadInstances_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    for (unsigned p : {world_.id, depth_.id, skyProgram_, quadProgram_})
        if (p) glDeleteProgram(p);
}

// --- meshes ------------------------------------------------------------------------------------------

const GlRenderer::Mesh& GlRenderer::MeshFor(const MeshDraw& d) {
    // Primitives share a buffer when shape, size and centre are exactly equal, wherever they
    // stand, since the model matrix is not part of the key. A size not seen before builds and
    // uploads a new mesh.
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
    // Primitives have no colours of their own, so the constant is white, which leaves the tint as
    // the final colour. Their surface kind comes from the uniform, which DrawScene() sets to a
    // value of 0 or more.
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glVertexAttrib1f(3, 0);
    glBindVertexArray(0);
    return meshes_.emplace(key, mesh).first->second;
}

// Cached by the piece's address and uploaded once, so a piece has to stay alive at the same place,
// and later changes to its vertices do not reach the GPU. The radius, the farthest vertex from the
// middle, is worked out here once for DrawOrder() to use in each frame's sorting.
const GlRenderer::Mesh& GlRenderer::MeshFor(const ModelPiece& piece) {
    auto it = pieces_.find(&piece);
    if (it != pieces_.end()) return it->second;
    Mesh mesh;
    mesh.count = static_cast<int>(piece.vertices.size());
    for (const ModelVertex& v : piece.vertices)
        mesh.radius = std::max(mesh.radius, glm::length(v.position - piece.middle));
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(piece.vertices.size() * sizeof(ModelVertex)),
                 piece.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ModelVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                          reinterpret_cast<void*>(offsetof(ModelVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                          reinterpret_cast<void*>(offsetof(ModelVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                          reinterpret_cast<void*>(offsetof(ModelVertex, surface)));
    glBindVertexArray(0);
    return pieces_.emplace(&piece, mesh).first->second;
}

// --- the frame ---------------------------------------------------------------------------------------

namespace {
// Wider than this and a mesh is ground or a wall around the map: drawn after what stands on it.
constexpr float kBackdropRadius = 30;

// The key is the distance from the eye to the mesh's middle, with 1e9 added for backdrops so that
// they come after everything else. The largest axis scale is used so that a stretched mesh is not
// judged too small. A ground box of 100 x 1 x 100 has a half diagonal of about 70.7, above 30, and
// goes last; a crate 12 m away simply gets 12.
float DrawOrder(const glm::mat4& model, engine::Vector3 middle, float radius, engine::Vector3 eye) {
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const engine::Vector3 at = engine::Vector3(model * glm::vec4(middle, 1));
    const float distance = glm::length(at - eye);
    return radius * scale > kBackdropRadius ? 1e9f + distance : distance;
}
} // namespace

// Near things are drawn first so that the depth test can reject hidden pixels before they are
// shaded. The two lists are sorted separately, as DrawScene() draws all primitives before the
// models. Calling MeshFor() for its radius also uploads pieces seen for the first time.
void GlRenderer::SortFrontToBack(engine::Vector3 eye) {
    for (MeshDraw& d : draws_)
        d.order = DrawOrder(d.model, d.center, 0.5f * glm::length(d.size), eye); // a primitive's half diagonal
    for (PieceDraw& d : frame_.world)
        d.order = DrawOrder(d.model, d.piece->middle, MeshFor(*d.piece).radius, eye);
    std::sort(draws_.begin(), draws_.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.order < b.order; });
    std::sort(frame_.world.begin(), frame_.world.end(),
              [](const PieceDraw& a, const PieceDraw& b) { return a.order < b.order; });
}

// Draws the collected primitives and models for one pass. The caller must already have made p the
// current program and set its light, fog and shadow uniforms; only the matrices, tint and surface
// are set here. The opaque and translucent passes split the primitives at an alpha of 0.999, while
// the shadow pass takes them all, so translucent ones cast shadows as well.
void GlRenderer::DrawScene(const Program& p, const glm::mat4& viewProjection, Pass pass) {
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    auto place = [&](const glm::mat4& model) {
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
        if (pass != Pass::Shadow) {
            // The inverse transpose keeps normals at right angles to surfaces under uneven
            // scaling: a model stretched by 2 along x has its normals scaled by 0.5 there. The
            // shadow pass skips this work because its fragment shader uses no normals.
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        }
    };
    for (const MeshDraw& d : draws_) {
        const bool translucent = d.color.a < 0.999f;
        if ((pass == Pass::Opaque && translucent) || (pass == Pass::Translucent && !translucent)) continue;
        const Mesh& mesh = MeshFor(d);
        place(d.model);
        glUniform4f(p.tint, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform1i(p.surface, d.surface);
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    }
    // Undoes the last primitive's settings: a white tint, and -1 so that each vertex's own surface
    // number is used.
    glUniform4f(p.tint, 1, 1, 1, 1);
    glUniform1i(p.surface, -1);
    if (pass == Pass::Translucent) return; // models are painted opaque
    for (const PieceDraw& d : frame_.world) {
        const Mesh& mesh = MeshFor(*d.piece);
        place(d.model);
        glUniform4f(p.tint, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    }
}

// Runs after the opaque world so that only uncovered pixels are shaded. It leaves its own program
// current, so the world's program has to be set up again before more of the world is drawn.
void GlRenderer::DrawSky(const glm::mat4& inverseViewProjection, const Lighting& light, engine::Vector3 eye) {
    const engine::Vector3 sky{light.sky.r, light.sky.g, light.sky.b};
    const engine::Vector3 zenith = sky * 0.72f;
    // The horizon is the sky colour mixed 35% towards white, then dimmed on dark skies: a sky of
    // length 0.2 gives a factor of 0.4 + 0.6 * 0.3 = 0.58, and from a length of about 0.67 it
    // stays at 1.
    const engine::Vector3 horizon = Mix(sky, {1, 1, 1}, 0.35f) * (0.4f + 0.6f * std::min(1.0f, glm::length(sky) * 1.5f));
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
    glUniform3f(skyZenith_, zenith.x, zenith.y, zenith.z);
    glUniform3f(skyHorizon_, horizon.x, horizon.y, horizon.z);
    // Reversed to point towards the sun, and shortened when the light is weak, which the shader
    // turns into a fainter disc and glow.
    const engine::Vector3 sun = -light.direction * std::min(1.0f, light.color.r + light.color.g + light.color.b);
    glUniform3f(skySun_, sun.x, sun.y, sun.z);
    glUniform3f(skyEye_, eye.x, eye.y, eye.z);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL); // at the far plane itself: only where nothing was drawn
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Back to the strict test and to writing depth, which the passes that follow and the next
    // frame's depth clear rely on.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Draws whatever quadScratch_ holds, 12 floats to an instance, so 36 floats make three quads.
// Blending must already be enabled by the caller; only the blend function is switched here and
// then put back.
void GlRenderer::DrawQuads(const glm::mat4& viewProjection, engine::Vector3 right, engine::Vector3 up) {
    if (quadScratch_.empty()) return;
    glUseProgram(quadProgram_);
    glUniformMatrix4fv(quadViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(quadRight_, right.x, right.y, right.z);
    glUniform3f(quadUp_, up.x, up.y, up.z);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadInstances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadScratch_.size() * sizeof(float)), quadScratch_.data(),
                 GL_STREAM_DRAW);
    // Quads are still hidden by the world in front of them, but they write no depth, so
    // overlapping puffs do not cut holes in one another.
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(quadScratch_.size() / kQuadFloats));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

// Renders one complete frame into the default framebuffer. The order of the passes matters: the
// shadow map is read by the world, the gun claims the nearest depths, the sky fills what is left,
// and whatever blends comes after that.
void GlRenderer::Draw(int width, int height) {
    const Lighting light = SceneLighting();
    glViewport(0, 0, width, height);
    // Cleared before looking for a camera, so a scene without one still shows the sky's colour and
    // not the previous frame.
    glClearColor(light.sky.r, light.sky.g, light.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const engine::Camera* camera = ActiveCamera();
    if (!camera || width <= 0 || height <= 0) return;
    const double now = engine::Engine::Current().GetClock().time;
    animator_.BeginFrame(now);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 view = ViewMatrix(*camera);
    const glm::mat4 viewProjection = ProjectionMatrix(*camera, aspect) * view;
    const engine::Vector3 eye = camera->transform.Position();
    CollectMeshes(draws_);
    for (MeshDraw& d : draws_)
        d.surface = SurfaceOf(d.material);
    // Fills frame_, including the weapon that Watch() reads for new shots, so it has to come
    // before that call. Sorting waits until the calls that take the lists have run.
    CollectModels(animator_, camera, frame_);
    DropCovered(frame_, draws_);
    effects_.Watch(now, camera, frame_);
    SortFrontToBack(eye);

    // Fog: the scene's when it has it; otherwise a haze towards the horizon, thick on a dark night.
    const engine::Vector3 sky{light.sky.r, light.sky.g, light.sky.b};
    // A sky of (0.1, 0.1, 0.15) has length 0.21 and counts as night. At 30 m the night density
    // hides about 51% of a surface's colour, the day density about 2%.
    const bool night = glm::length(sky) < 0.3f;
    engine::Vector3 fogColor = Mix(sky, {1, 1, 1}, night ? 0.08f : 0.35f) * (night ? 0.8f : 1.0f);
    float fogDensity = night ? 0.028f : 0.0045f;
    if (engine::RenderSettings::Fog()) {
        const engine::Color f = engine::RenderSettings::FogColor();
        fogColor = {f.r, f.g, f.b};
        fogDensity = engine::RenderSettings::FogDensity();
    }

    // The sun's view: an orthographic box about the camera, snapped to texels so shadows do not crawl.
    glm::mat4 shadowMatrix(1.0f);
    // Without a shadow framebuffer, or with almost no sunlight, the pass is skipped and the shader
    // treats every point as lit.
    const bool shadows = shadowFbo_ != 0 && light.color.r + light.color.g + light.color.b > 0.08f;
    if (shadows) {
        // Moves the box 20.25 m ahead of the eye, so that more of its 90 m width lies in front of
        // the camera than behind it.
        const engine::Vector3 centre = eye + camera->transform.Forward() * (kShadowReach * 0.45f);
        // The look-at matrix breaks down when up runs parallel to the view direction, so a nearly
        // vertical sun uses z instead.
        const engine::Vector3 up = std::fabs(light.direction.y) > 0.95f ? engine::Vector3{0, 0, 1} : engine::Vector3{0, 1, 0};
        glm::mat4 lightView = glm::lookAtLH(centre - light.direction * 80.0f, centre, up);
        // One texel covers 90 / 1024, about 0.088 m. The world origin's place in light space is
        // rounded to whole texels and the view shifted by the difference: an origin.x of 0.10 is
        // 1.14 texels, rounds to one, and moves the view by about -0.012. The grid then stays
        // fixed to the world while the camera moves.
        const float texel = 2 * kShadowReach / kShadowSize;
        glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
        lightView = glm::translate(glm::mat4(1.0f), {std::round(origin.x / texel) * texel - origin.x,
                                                     std::round(origin.y / texel) * texel - origin.y, 0}) * lightView;
        // The light's eye stands 80 m back from the centre, so depths 1 to 200 reach from 79 m in
        // front of the centre to 120 m beyond it. The _NO form gives -1 to 1, which the shader
        // maps to 0 to 1 before comparing.
        shadowMatrix = glm::orthoLH_NO(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 200.0f) * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light. With the bias in the shader, this
        // keeps lit surfaces from shading themselves in stripes.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth_.id);
        DrawScene(depth_, shadowMatrix, Pass::Shadow);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The sun's pass used the shadow map's own size; without this the world would be drawn
        // into a 1024 x 1024 corner of the window.
        glViewport(0, 0, width, height);
    }

    glEnable(GL_DEPTH_TEST);
    // Both sides of each triangle are drawn, so a mesh's winding order does not matter.
    glDisable(GL_CULL_FACE);

    // Makes the program current and loads the uniforms that hold for the whole frame. It is called
    // again after the gun, which changes shadows and fog, and after the sky, which switches
    // programs.
    const auto setUp = [&](const Program& p) {
        glUseProgram(p.id);
        glUniform3f(p.lightDir, light.direction.x, light.direction.y, light.direction.z);
        glUniform3f(p.lightColor, light.color.r, light.color.g, light.color.b);
        glUniform3f(p.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
        glUniform3f(p.fogColor, fogColor.x, fogColor.y, fogColor.z);
        glUniform1f(p.fogDensity, fogDensity);
        glUniform3f(p.eye, eye.x, eye.y, eye.z);
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform1i(p.shadows, shadows ? 1 : 0);
        glUniform1i(p.shadowMap, 0);
        glUniform1i(p.lit, 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    };
    // A software renderer pays per shaded pixel: the opaque world unblended first, then the sky only
    // where the world left the far plane, then what lets the world show through.
    glDisable(GL_BLEND);
    // The gun in hand first, with its own near projection, lit in world space, in the nearest slice of
    // depth: the world behind it is then never shaded.
    const bool gun = gunInHand_ && !frame_.view.empty();
    // The gun's pieces are placed relative to the camera. Taking them through the inverse view
    // into the world lets the same shader light them with the world's sun, and the view inside the
    // matrix below cancels it again.
    const glm::mat4 cameraWorld = glm::inverse(view);
    // A fixed 55 degrees, so the gun keeps its shape when the camera's field of view changes, and
    // a near plane of 0.01 so that parts close to the eye are not cut off.
    const glm::mat4 nearViewProjection = glm::perspectiveLH_NO(glm::radians(55.0f), aspect, 0.01f, 10.0f) * view;
    if (gun) {
        // The gun takes depths 0 to 0.02 and the world 0.02 to 1, so the gun stays in front even
        // when it reaches into a wall, while its own parts still hide one another.
        glDepthRangef(0, kGunDepth);
        setUp(world_);
        // Neither shadows nor fog on the gun. These are values of the shared world program, which
        // is why setUp() has to run again before the world is drawn.
        glUniform1i(world_.shadows, 0);
        glUniformMatrix4fv(world_.viewProjection, 1, GL_FALSE, glm::value_ptr(nearViewProjection));
        glUniform4f(world_.tint, 1, 1, 1, 1);
        glUniform1i(world_.surface, -1);
        glUniform1f(world_.fogDensity, 0);
        for (const PieceDraw& d : frame_.view) {
            const glm::mat4 model = cameraWorld * d.model;
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix4fv(world_.model, 1, GL_FALSE, glm::value_ptr(model));
            glUniformMatrix3fv(world_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            const Mesh& mesh = MeshFor(*d.piece);
            glBindVertexArray(mesh.vao);
            glDrawArrays(GL_TRIANGLES, 0, mesh.count);
        }
        glDepthRangef(kGunDepth, 1);
    }
    setUp(world_);
    DrawScene(world_, viewProjection, Pass::Opaque);
    DrawSky(glm::inverse(viewProjection), light, eye);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setUp(world_);
    DrawScene(world_, viewProjection, Pass::Translucent);

    CollectLines(lines_);
    if (!lines_.empty()) {
        // The translucent pass left the world program current with the camera's matrix, so lines
        // only need lighting turned off, an identity model, as their strips are placed in world
        // space, and a white tint.
        glUniform1i(world_.lit, 0);
        const glm::mat4 identity(1.0f);
        glUniformMatrix4fv(world_.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniform4f(world_.tint, 1, 1, 1, 1);
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        for (const LineDraw& line : lines_) {
            BuildLineStrip(line, eye, lineScratch_);
            if (lineScratch_.empty()) continue;
            // Each line refills the same buffer just before it is drawn; GL_STREAM_DRAW tells the
            // driver that the contents are used once.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineScratch_.size() * sizeof(LineVertex)),
                         lineScratch_.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineScratch_.size()));
        }
    }

    // Effects in the world, then the NPCs' muzzle flashes.
    static thread_local std::vector<Quad> quads;
    effects_.Quads(quads);
    ObjectiveMarker(frame_, *camera, aspect, quads);
    for (const FlashDraw& f : frame_.flashes)
        if (!f.view) quads.push_back({f.position, {0, 0, 0}, f.size, {1.0f, 0.75f, 0.35f, 1}, QuadShape::Flash});
    // The engine's particles (smoke, dust) as soft round puffs, not squares.
    CollectParticles(quads);
    quadScratch_.clear();
    for (const Quad& q : quads) {
        // The order must match the instance attributes in Init(). The shape travels as a float and
        // the quad shader rounds it back to a whole number.
        const float v[kQuadFloats] = {q.center.x, q.center.y, q.center.z, q.axis.x, q.axis.y, q.axis.z, q.size,
                                      q.color.r, q.color.g, q.color.b, q.color.a, static_cast<float>(q.shape)};
        quadScratch_.insert(quadScratch_.end(), v, v + kQuadFloats);
    }
    const engine::Vector3 right = camera->transform.Right(), up = camera->transform.Up();
    DrawQuads(viewProjection, right, up);

    // The gun's flashes and spent cases, in the gun's slice of depth.
    if (gun) {
        // Depth still holds the gun's own pixels, so its flashes can be hidden by the gun but not
        // by the world. The world's flashes were drawn above and are skipped here.
        glDepthRangef(0, kGunDepth);
        quadScratch_.clear();
        for (const FlashDraw& f : frame_.flashes) {
            if (!f.view) continue;
            const engine::Vector3 at = engine::Vector3(cameraWorld * glm::vec4(f.position, 1));
            // Spent cases use the smoke shape because it covers what lies behind it, where a flash
            // would only add light. The axis stays zero as neither shape reads it.
            const float v[kQuadFloats] = {at.x, at.y, at.z, 0, 0, 0, f.size,
                                          f.shell ? 0.85f : 1.0f, f.shell ? 0.62f : 0.78f, f.shell ? 0.22f : 0.38f, 1,
                                          static_cast<float>(f.shell ? QuadShape::Smoke : QuadShape::Flash)};
            quadScratch_.insert(quadScratch_.end(), v, v + kQuadFloats);
        }
        DrawQuads(nearViewProjection, right, up);
        // Back to the full range, since a frame without a gun never sets one and would otherwise
        // squeeze the world into the gun's slice.
        glDepthRangef(0, 1);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Leaves the depth test off and blending on for whatever is drawn next.
    glDisable(GL_DEPTH_TEST);
}

namespace {
// Also true for the root itself; a null object belongs to nothing and gives false.
bool AtOrUnder(const engine::GameObject* g, const engine::GameObject& root) {
    for (const engine::Transform* t = g ? &g->transform : nullptr; t; t = t->Parent())
        if (&t->gameObject == &root) return true;
    return false;
}
} // namespace

// Draws one object and its children again, over the picture already there. It relies on a Draw()
// earlier in the frame for the object lists and their surface kinds, and takes the camera and
// lighting afresh. Shadows and fog are off, and blending too, so translucent parts come out solid.
void GlRenderer::DrawPart(const engine::GameObject& root, int width, int height) {
    const engine::Camera* camera = ActiveCamera();
    if (!camera || width <= 0 || height <= 0) return;
    Lighting light = SceneLighting();
    // The test adds the three channels, so a moonlight of (0.03, 0.03, 0.03) sums to 0.09 and is
    // replaced by the fixed lamp, while anything from 0.1 up keeps the scene's light.
    if (light.color.r + light.color.g + light.color.b < 0.1f) { // a shop's display has its own lamp
        light.direction = glm::normalize(engine::Vector3{0.35f, -0.6f, 0.7f});
        light.color = {1, 0.97f, 0.9f, 1};
        light.ambient = {0.45f, 0.45f, 0.5f, 1};
    }
    const glm::mat4 viewProjection =
        ProjectionMatrix(*camera, static_cast<float>(width) / static_cast<float>(height)) * ViewMatrix(*camera);
    const engine::Vector3 eye = camera->transform.Position();
    glViewport(0, 0, width, height);
    // A scissor box left over from earlier drawing would limit both the depth clear and the object
    // to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The depth clear only takes effect while depth writing is on. Clearing depth but not colour
    // lets the object appear in front of everything drawn before, with that picture still around
    // it.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(world_.id);
    glUniform3f(world_.lightDir, light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(world_.lightColor, light.color.r, light.color.g, light.color.b);
    glUniform3f(world_.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform1f(world_.fogDensity, 0);
    glUniform3f(world_.eye, eye.x, eye.y, eye.z);
    glUniform1i(world_.shadows, 0);
    glUniform1i(world_.lit, 1);
    glUniformMatrix4fv(world_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    auto draw = [&](const Mesh& mesh, const glm::mat4& model) {
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(world_.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(world_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    };
    for (const MeshDraw& d : draws_) {
        if (!AtOrUnder(d.object, root)) continue;
        glUniform4f(world_.tint, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform1i(world_.surface, d.surface);
        draw(MeshFor(d), d.model);
    }
    // From here on the models use the surface numbers stored in their own vertices, not the kind
    // set for the last primitive.
    glUniform1i(world_.surface, -1);
    for (const PieceDraw& d : frame_.world) {
        if (!AtOrUnder(d.object, root)) continue;
        glUniform4f(world_.tint, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
        draw(MeshFor(*d.piece), d.model);
    }
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

} // namespace frontend

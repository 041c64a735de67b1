/*
 * Checks how the window turns the engine's scene into things to draw: matrices, the chosen camera,
 * primitive meshes, mesh, line and particle lists, and lighting. The tests build a small scene
 * through the shared fixture, call one or more of the frontend functions and compare the result
 * with the engine's own maths or with values worked out by hand. No window or graphics device is
 * opened, since the functions under test return plain data. Screen size and render settings are
 * static, so the fixture resets them around each test.
 */
#include "app/window/scene_view.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/device_input.h"
#include "game/game_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/render/lighting.h"

namespace {

using engine::PrimitiveShape;
using engine::Vector3;

// Gives each test its own engine with one empty scene. Objects made through it belong to that
// engine, so the references the tests hold are good until the fixture goes.
class SceneViewTest : public ::testing::Test {
protected:
    SceneViewTest() {
        RegisterGameTypes();
        // A fixed 16:9 screen, so that the aspect ratio does not depend on what ran before.
        engine::Screen::SetSize(1280, 720);
        engine::RenderSettings::Reset();
        engine.CreateScene("test");
    }
    // The screen and the render settings outlive the engine member, so without this a test's size,
    // ambient colour or skybox pointer would reach the next one.
    ~SceneViewTest() override {
        engine::Screen::Reset();
        engine::RenderSettings::Reset();
    }
    // The camera starts untagged, and at the default depth of 0 it ties with the others; a test
    // that needs a main camera sets the tag itself.
    engine::Camera& AddCamera(const char* name, Vector3 position, Vector3 euler, float depth = 0) {
        auto& g = engine.CreateObject(name);
        g.transform.SetPosition(position);
        g.transform.SetEulerAngles(euler);
        auto& c = g.AddComponent<engine::Camera>();
        c.depth = depth;
        return c;
    }
    engine::Engine engine;
};

// The window's matrices must put things where the engine's own camera maths says they are, or clicks
// and screen-space game code (crosshairs, markers) miss what is drawn.
TEST_F(SceneViewTest, ProjectionAgreesWithTheEnginesCamera) {
    for (bool ortho : {false, true}) {
        engine::Camera& cam = AddCamera(ortho ? "ortho" : "persp", {1, 2, -5}, {10, 25, 0});
        cam.orthographic = ortho;
        cam.orthographicSize = 4;
        cam.fieldOfView = 50;
        const glm::mat4 vp =
            frontend::ProjectionMatrix(cam, engine::Camera::Aspect()) * frontend::ViewMatrix(cam);
        // The points sit off the camera's axis, on different sides and at different depths, so a
        // swapped sign or a missing perspective divide shows up.
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(3, 1, 4), Vector3(-2, 3, 10), Vector3(1, 2, 0)}) {
            const glm::vec4 clip = vp * glm::vec4(p, 1);
            const Vector3 expected = cam.WorldToViewportPoint(p);
            // A point at or behind the near plane would make the depth checks below meaningless,
            // so the test stops here if one slips in.
            ASSERT_GT(expected.z, cam.nearClipPlane);
            // Clip space divided by w runs from -1 to 1 and the viewport from 0 to 1, hence the
            // half and the offset: the middle of the screen, 0, becomes 0.5.
            EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, expected.x, 1e-4f) << (ortho ? "ortho" : "persp");
            EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, expected.y, 1e-4f) << (ortho ? "ortho" : "persp");
            // Strictly between -1 and 1 means that neither the near nor the far plane cuts the
            // point away.
            EXPECT_GT(clip.z / clip.w, -1);
            EXPECT_LT(clip.z / clip.w, 1);
        }
        cam.gameObject.SetActive(false);
    }
}

// Walks through the choice in order: depth decides first, the MainCamera tag breaks a tie, and a
// camera that is disabled or on an inactive object is passed over. Each step builds on the state
// left by the one before.
TEST_F(SceneViewTest, TheCameraWithTheHighestDepthFillsTheScreen) {
    engine::Camera& main = AddCamera("main", {}, {}, 0);
    main.gameObject.SetTag("MainCamera");
    EXPECT_EQ(frontend::ActiveCamera(), &main);
    engine::Camera& other = AddCamera("other", {}, {}, 0);
    EXPECT_EQ(frontend::ActiveCamera(), &main); // equal depth: the main camera
    engine::Camera& vehicle = AddCamera("vehicle", {}, {}, 2);
    EXPECT_EQ(frontend::ActiveCamera(), &vehicle);
    vehicle.SetEnabled(false); // the game switches back
    EXPECT_EQ(frontend::ActiveCamera(), &main);
    main.gameObject.SetActive(false);
    EXPECT_EQ(frontend::ActiveCamera(), &other);
}

TEST_F(SceneViewTest, PrimitivesFillTheMeshFiltersBounds) {
    struct Case {
        PrimitiveShape shape;
        Vector3 size;
        Vector3 center;
    };
    const Case cases[] = {
        {PrimitiveShape::Box, {2, 1, 4}, {0, 0, 0}},
        {PrimitiveShape::Sphere, {3, 3, 3}, {0, 1, 0}},
        {PrimitiveShape::Capsule, {1, 3, 1}, {0, 0, 0}},
        {PrimitiveShape::Capsule, {2, 1, 2}, {0, 0, 0}}, // shorter than its diameter: a sphere
        {PrimitiveShape::Cylinder, {1, 2, 1}, {0.5f, 0, 0}},
        {PrimitiveShape::Plane, {10, 1, 6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto& g = engine.CreateObject("mesh");
        auto& filter = g.AddComponent<engine::MeshFilter>();
        filter.shape = c.shape;
        filter.size = c.size;
        filter.center = c.center;
        std::vector<frontend::MeshVertex> vertices;
        frontend::BuildPrimitive(c.shape, c.size, c.center, vertices);
        ASSERT_FALSE(vertices.empty());
        // Vertices come as a plain triangle list, three to a triangle.
        EXPECT_EQ(vertices.size() % 3, 0u);
        // The limits start inside out, so the first vertex replaces both.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const auto& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // Expected extents come from the filter and not from the case's size, because the shape
        // may change them, as with the short capsule. A sphere of size 3 centred at y 1 should
        // span -0.5 to 2.5.
        const engine::MeshBounds b = filter.LocalBounds();
        const int shape = static_cast<int>(c.shape);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], b.center[axis] - b.size[axis] * 0.5f, 1e-4f) << shape << " axis " << axis;
            EXPECT_NEAR(hi[axis], b.center[axis] + b.size[axis] * 0.5f, 1e-4f) << shape << " axis " << axis;
        }
    }
}

TEST_F(SceneViewTest, MeshesTakeTheirMaterialsColourAndSkipWhatIsHidden) {
    engine::Texture texture;
    texture.color = {0.5f, 1, 1, 1};
    engine::Material shared;
    shared.color = {1, 0.5f, 0, 1};
    shared.mainTexture = &texture;
    // The return type is spelled out because a lambda would otherwise return the renderer by
    // value, and the changes below would go to a copy.
    auto add = [&](const char* name) -> engine::MeshRenderer& {
        auto& g = engine.CreateObject(name);
        g.AddComponent<engine::MeshFilter>().shape = PrimitiveShape::Box;
        auto& r = g.AddComponent<engine::MeshRenderer>();
        r.SetSharedMaterial(&shared);
        return r;
    };
    add("plain");
    // GetMaterial gives this renderer its own material, so the blue must not leak into "plain",
    // which still shares the orange one.
    add("tinted").GetMaterial()->color = {0, 0, 1, 1};
    add("hidden").gameObject.SetActive(false);
    add("disabled").SetEnabled(false);
    // A renderer with no mesh filter has nothing to draw and must be skipped too.
    engine.CreateObject("no shape").AddComponent<engine::MeshRenderer>();
    std::vector<frontend::MeshDraw> draws;
    frontend::CollectMeshes(draws);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].color, engine::Color(0.5f, 0.5f, 0, 1)); // colour times texture colour
    EXPECT_EQ(draws[1].color, engine::Color(0, 0, 1, 1));       // its own copy
}

// Traced by hand: (0, 0, 1) in the child is (0, 0, 2) in the parent, (0, 0, 4) after the scale,
// (4, 0, 0) after the quarter turn and (5, 0, 0) after the move. Another order of scale, turn and
// move would land elsewhere.
TEST_F(SceneViewTest, ModelMatrixIncludesTheParents) {
    auto& parent = engine.CreateObject("parent");
    parent.transform.SetPosition({1, 0, 0});
    parent.transform.SetEulerAngles({0, 90, 0});
    parent.transform.SetLocalScale({2, 2, 2});
    auto& child = engine.CreateObject("child");
    child.transform.SetParent(&parent.transform, false);
    child.transform.SetLocalPosition({0, 0, 1});
    const glm::vec4 p = frontend::ModelMatrix(child.transform) * glm::vec4(0, 0, 1, 1);
    const Vector3 expected = child.transform.TransformPoint({0, 0, 1});
    EXPECT_NEAR(p.x, expected.x, 1e-5f);
    EXPECT_NEAR(p.y, expected.y, 1e-5f);
    EXPECT_NEAR(p.z, expected.z, 1e-5f);
}

TEST_F(SceneViewTest, LightingComesFromTheBrightestDirectionalLightAndTheSettings) {
    engine::RenderSettings::SetAmbientSkyColor({0.1f, 0.2f, 0.3f, 1});
    engine::Material sky;
    sky.color = {0.4f, 0.5f, 0.6f, 1};
    engine::RenderSettings::SetSkybox(&sky);
    auto light = [&](engine::LightType type, float intensity, Vector3 euler) {
        auto& g = engine.CreateObject("light");
        g.transform.SetEulerAngles(euler);
        auto& l = g.AddComponent<engine::Light>();
        l.type = type;
        l.intensity = intensity;
        l.color = {1, 0.5f, 0.5f, 1};
    };
    // The strongest light of all, but a point light, so it must not be chosen; of the two
    // directional ones, 2 beats 0.5.
    light(engine::LightType::Point, 5, {});
    light(engine::LightType::Directional, 0.5f, {0, 0, 0});
    light(engine::LightType::Directional, 2, {90, 0, 0});
    const frontend::Lighting l = frontend::SceneLighting();
    EXPECT_EQ(l.ambient, engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(l.sky, engine::Color(0.4f, 0.5f, 0.6f, 1));
    EXPECT_NEAR(l.direction.y, -1, 1e-5f); // pitched 90: straight down
    // Intensity multiplies the colour but not alpha: (1, 0.5, 0.5) times 2.
    EXPECT_EQ(l.color, engine::Color(2, 1, 1, 1));
}

TEST_F(SceneViewTest, LinesCloseLoopsAndFollowTheirObjectInLocalSpace) {
    auto& g = engine.CreateObject("line");
    g.transform.SetPosition({0, 10, 0});
    auto& line = g.AddComponent<engine::LineRenderer>();
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    line.loop = true;
    line.useWorldSpace = false;
    line.startWidth = 1;
    line.endWidth = 0;
    // One point makes no segment, so this line must be left out.
    engine.CreateObject("short").AddComponent<engine::LineRenderer>().SetPositions({{0, 0, 0}});
    std::vector<frontend::LineDraw> lines;
    frontend::CollectLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    // Three points plus the first again to close the loop.
    ASSERT_EQ(lines[0].points.size(), 4u);
    EXPECT_EQ(lines[0].points[3].position, Vector3(0, 10, 0));
    // The width tapers along the whole loop, so the closing point has the end width although it
    // repeats the first position.
    EXPECT_FLOAT_EQ(lines[0].points[3].width, 0.0f);
    std::vector<frontend::LineVertex> strip;
    frontend::BuildLineStrip(lines[0], {0, 20, -5}, strip);
    // Four points make three segments, each of two triangles.
    EXPECT_EQ(strip.size(), 3u * 6u);
}

// Soft round puffs centred on each particle, as big and as coloured as the particle is at its age; a
// local-space emitter's particles go where its object is. Added to what is there (the effects' quads).
TEST_F(SceneViewTest, ParticlesArePuffsOfTheirSizeAndColour) {
    auto& smoke = engine.CreateObject("smoke");
    smoke.transform.SetPosition({2, 1, 0});
    auto& e = smoke.AddComponent<engine::ParticleEmitter>();
    e.startSize = 0.4f;
    e.endSize = 0.4f;
    e.startColor = {1, 0.5f, 0.5f, 1};
    e.endColor = {1, 0.5f, 0.5f, 0};
    e.worldSpace = false;
    e.shapeRadius = 1;
    // With no speed the particles stay where they were emitted, within the radius of 1 checked
    // below.
    e.startSpeed = 0;
    engine::Material tint;
    tint.color = {0.5f, 1, 1, 1};
    e.material = &tint;
    e.Emit(3);
    e.Simulate(0.5f); // half way through their lives
    auto& off = engine.CreateObject("off");
    auto& hidden = off.AddComponent<engine::ParticleEmitter>();
    hidden.Emit(5);
    hidden.SetEnabled(false);

    std::vector<frontend::Quad> quads(1); // an effect already gathered
    frontend::CollectParticles(quads);
    ASSERT_EQ(quads.size(), 1u + 3u) << "the disabled emitter draws nothing";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Skips the quad that was there before, which the collector must keep in front.
        const frontend::Quad& q = quads[std::size_t(i + 1)];
        EXPECT_LT(engine::Distance(q.center, smoke.transform.Position()), 1.0f + 1e-4f);
        EXPECT_NEAR(engine::Distance(q.center, e.WorldPosition(i)), 0, 1e-5);
        EXPECT_NEAR(q.size, 0.2f, 1e-5) << "half the particle's width";
        EXPECT_EQ(q.shape, frontend::QuadShape::Smoke) << "round and soft, covering";
        // Red is 1 times the tint's 0.5, green is 0.5 times the tint's 1; the two differ in
        // source, so leaving out either factor fails one of the checks.
        EXPECT_NEAR(q.color.r, 0.5f, 1e-5);
        EXPECT_NEAR(q.color.g, 0.5f, 1e-5);
        EXPECT_NEAR(q.color.a, e.ColorAt(i).a, 1e-5);
    }
    // Alpha fades from 1 to 0, so half way through it is 0.5; this pins the value that the loop
    // only compares with the emitter's own.
    EXPECT_NEAR(e.ColorAt(0).a, 0.5f, 1e-5);
}

} // namespace

// The objective's marker: a beam at the checkpoint and a diamond that shows where it is, kept to the
// screen's edge on the side to turn to when the checkpoint is off screen or behind.

#include <gtest/gtest.h>

#include <cmath>

#include "app/window/effects.h"
#include "app/window/scene_view.h"
#include "game/game_types.h"
#include "platform/engine/core/engine.h"

namespace {

using engine::Vector3;
using frontend::Quad;
using frontend::QuadShape;

class ObjectiveMarkerTest : public ::testing::Test {
protected:
    ObjectiveMarkerTest() {
        RegisterGameTypes();
        engine.CreateScene("test");
        auto& eye = engine.CreateObject("Camera");
        camera = &eye.AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        target = &engine.CreateObject("Checkpoint").transform;
    }
    std::vector<Quad> Marker() {
        std::vector<Quad> quads;
        frontend::ObjectiveMarker(frame, *camera, kAspect, quads);
        return quads;
    }
    // Where the diamond's centre is on screen, in normalised device coordinates.
    glm::vec2 OnScreen(const std::vector<Quad>& quads) {
        const glm::vec4 clip = frontend::ProjectionMatrix(*camera, kAspect) * frontend::ViewMatrix(*camera) *
                               glm::vec4(quads.back().center, 1);
        return glm::vec2(clip) / clip.w;
    }
    static constexpr float kAspect = 16.0f / 9.0f;
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    engine::Transform* target = nullptr;
    frontend::ModelFrame frame;
};

TEST_F(ObjectiveMarkerTest, TheDiamondIsOverTheCheckpointOrAtTheEdgeTowardsIt) {
    EXPECT_TRUE(Marker().empty()) << "no objective, no marker";
    frame.objective = target;
    struct Case {
        const char* what;
        Vector3 at;
        float yaw;        // the camera's turn
        float x, y;       // expected place (NaN: anywhere inside the edge)
        float right = -1; // at least this far right
    };
    const float any = NAN;
    for (const Case c : {Case{"ahead", {0, -2.5f, 50}, 0, 0, 0},
                         Case{"ahead to the right", {20, -2.5f, 50}, 0, any, 0, 0.1f},
                         Case{"off screen to the left", {-80, -2.5f, 20}, 0, -0.92f, any},
                         Case{"behind, to the right", {5, 0, -40}, 0, 0.92f, 0},
                         Case{"behind, to the left", {-5, 0, -40}, 0, -0.92f, 0},
                         Case{"behind a turned camera", {0, 0, 40}, 100, -0.92f, 0}}) {
        camera->transform.SetEulerAngles({0, c.yaw, 0});
        target->SetPosition(c.at);
        const auto quads = Marker();
        ASSERT_GE(quads.size(), 2u) << c.what;
        EXPECT_EQ(quads.front().shape, QuadShape::Streak);
        EXPECT_LT(glm::length(quads.front().center + quads.front().axis - c.at), 1e-3f)
            << c.what << ": beam's foot";
        const glm::vec2 p = OnScreen(quads);
        EXPECT_LE(std::fabs(p.x), 0.921f) << c.what;
        EXPECT_LE(std::fabs(p.y), 0.861f) << c.what;
        if (!std::isnan(c.x)) EXPECT_NEAR(p.x, c.x, 0.01f) << c.what;
        if (!std::isnan(c.y)) EXPECT_NEAR(p.y, c.y, 0.01f) << c.what;
        EXPECT_GE(p.x, c.right) << c.what;
    }
    // Standing on it: the beam only.
    camera->transform.SetEulerAngles({0, 0, 0});
    target->SetPosition({1, 0, 1});
    EXPECT_EQ(Marker().size(), 1u);
}

} // namespace

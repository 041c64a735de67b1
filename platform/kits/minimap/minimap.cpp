/*
 * Projects the level onto a flat radar around the player. The controller moves its camera over the
 * player and turns the arrow, while markers find the controller through its global instance and
 * ask ToRadar for their offset. ToRadar reads the player's placement directly, so a marker does
 * not depend on the controller having updated first in the same frame.
 */
#include "platform/kits/minimap/minimap.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace kits::minimap {

namespace {
/// The heading of a placement in degrees about the vertical, 0 along +z, growing towards +x.
float Heading(const engine::Transform& t) {
    // The x part goes first in atan2, so a forward of (0, 0, 1) gives 0 degrees and (1, 0, 0)
    // gives 90.
    engine::Vector3 f = t.Forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}
} // namespace

engine::Vector2 MinimapController::ToRadar(engine::Vector3 world, bool clampToEdge) const {
    const engine::Transform& centre = *player;
    engine::Vector3 d = world - centre.Position();
    float x = d.x, y = d.z;
    if (rotateWithPlayer) {
        // With the player facing +x the heading is 90, and a target 10 m along +x turns from (10,
        // 0) to (0, 10), straight up.
        const float a = -Heading(centre) * 0.0174532925f;
        const float c = std::cos(a), s = std::sin(a);
        // Turn the offset so the player's forward points up.
        const float rx = x * c + y * s, ry = -x * s + y * c;
        x = rx;
        y = ry;
    }
    // At 60 m to 100 pixels, a target 30 m away shows 50 pixels out; a radius of zero or less puts
    // targets at the centre instead of dividing by it.
    const float scale = worldRadius > 0 ? radarRadius / worldRadius : 0;
    engine::Vector2 p{x * scale, y * scale};
    const float len = std::sqrt(p.x * p.x + p.y * p.y);
    // Shortens the offset but keeps its direction: 200 pixels out becomes 100 at a radar radius of
    // 100.
    if (clampToEdge && len > radarRadius && len > 0) p *= radarRadius / len;
    return p;
}

void MinimapController::LateUpdate() {
    const engine::Transform& centre = *player;
    const float heading = rotateWithPlayer ? Heading(centre) : 0;
    if (minimapCamera) {
        engine::Transform& cam = minimapCamera->transform;
        cam.SetPosition(centre.Position() + engine::Vector3{0, height, 0});
        cam.SetEulerAngles({90, heading, 0});
    }
    if (playerArrow) {
        // With the radar turning, the arrow always points up; otherwise it shows the heading.
        const float turn = rotateWithPlayer ? 0 : -Heading(centre);
        playerArrow->rotation = engine::Euler({0, 0, turn});
    }
}

void MinimapController::Reflect(engine::TypeBuilder<MinimapController>& t) {
    t.Field("player", &MinimapController::player)
        .Field("minimapCamera", &MinimapController::minimapCamera)
        .Field("height", &MinimapController::height)
        .Field("rotateWithPlayer", &MinimapController::rotateWithPlayer)
        .Field("playerArrow", &MinimapController::playerArrow)
        .Field("markerGroup", &MinimapController::markerGroup)
        .Field("worldRadius", &MinimapController::worldRadius)
        .Field("radarRadius", &MinimapController::radarRadius);
}

void MinimapMarker::LateUpdate() {
    auto controller = MinimapController::Instance();
    if (!controller || !controller->player || !target) return; // nothing to show this frame
    engine::RectTransform* rect = gameObject.TryGetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->anchoredPosition = controller->ToRadar(target->Position(), clampToEdge);
}

void MinimapMarker::Reflect(engine::TypeBuilder<MinimapMarker>& t) {
    t.Field("target", &MinimapMarker::target).Field("clampToEdge", &MinimapMarker::clampToEdge);
}

void RegisterMinimapTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<MinimapController, engine::Behaviour>("MinimapController");
    registry.Register<MinimapMarker, engine::Behaviour>("MinimapMarker");
}

} // namespace kits::minimap

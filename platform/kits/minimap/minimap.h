#pragma once
// The radar: a camera straight above the level that follows the player placement, an arrow at the
// radar's centre that turns with the player's heading, and markers that place interface elements at
// their world targets' spots on the radar. The game sets `player` when the player changes mode.

#include "platform/engine/core/component.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/rect_transform.h"

namespace kits::minimap {

/// The single radar controller of a scene.
class MinimapController : public engine::Behaviour, public engine::GlobalInstance<MinimapController> {
public:
    /// The placement the radar is centred on and turns with.
    engine::Ref<engine::Transform> player;
    /// The radar's camera, kept `height` metres above the player, looking down.
    engine::Ref<engine::Camera> minimapCamera;
    float height = 60;
    /// Set: north turns with the player (the player's heading is always up on the radar).
    bool rotateWithPlayer = true;
    /// The player's arrow at the centre of the radar.
    engine::Ref<engine::RectTransform> playerArrow;
    /// The container of the marker elements.
    engine::Ref<engine::RectTransform> markerGroup;
    /// Metres from the radar's centre to its edge, and the edge's distance in pixels.
    float worldRadius = 60;
    float radarRadius = 100;

    void SetPlayer(engine::Transform* placement) { player = placement; }
    /// The pixel offset from the radar's centre at which a world point shows (edge-clamped if asked).
    engine::Vector2 ToRadar(engine::Vector3 world, bool clampToEdge) const;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<MinimapController>& t);
};

/// Places its interface element on the radar at its target's spot.
class MinimapMarker : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    /// Targets beyond the radar's edge sit on the edge instead of leaving it.
    bool clampToEdge = true;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<MinimapMarker>& t);
};

void RegisterMinimapTypes();

} // namespace kits::minimap

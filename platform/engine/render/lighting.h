#pragma once
// Lights, lens flares and the scene-wide render settings (process-wide: one scene look at a time).

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };

/// A light source placed by its Transform (directional and spot lights aim along forward).
class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::White;
    float intensity = 1;
    /// Metres, for point and spot lights.
    float range = 10;
    /// Degrees, for spot lights.
    float spotAngle = 30;
    static void Reflect(TypeBuilder<Light>& t);
};

/// Lets a camera draw lens flares.
class FlareLayer : public Behaviour {};

/// The scene-wide look: skybox, ambient light, fog.
class RenderSettings {
public:
    static Material* Skybox();
    static void SetSkybox(Material* material);
    /// The ambient light; AmbientLight is the same colour under its older name.
    static Color AmbientSkyColor();
    static void SetAmbientSkyColor(Color color);
    static Color AmbientLight() { return AmbientSkyColor(); }
    static void SetAmbientLight(Color color) { SetAmbientSkyColor(color); }
    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(Color color);
    static float FogDensity();
    static void SetFogDensity(float density);
    /// Back to the defaults (tests, a new scene look).
    static void Reset();
};

} // namespace engine

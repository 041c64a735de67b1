/*
 * Describes Light's fields to reflection and keeps the scene-wide look in one RenderState. The
 * RenderSettings getters and setters read and write that state directly, storing values as given
 * without range checks, and Reset swaps in a fresh state with the defaults below.
 */
#include "platform/engine/render/lighting.h"

#include "platform/engine/core/engine.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Setter<float>("intensity", [](Light& l, float i) { l.intensity = i; })
        .Setter<Color>("color", [](Light& l, Color c) { l.color = c; });
}

namespace {
struct RenderState {
    Ref<Material> skybox;
    Color ambient{0.212f, 0.227f, 0.259f, 1};
    // Only a switch: SetFog leaves colour and density alone, so both can be set beforehand and
    // survive turning fog off and on.
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
};
RenderState& State() { return CurrentState<RenderState>(); }
} // namespace

Material* RenderSettings::Skybox() { return State().skybox.Get(); }
void RenderSettings::SetSkybox(Material* material) { State().skybox = material; }
Color RenderSettings::AmbientSkyColor() { return State().ambient; }
void RenderSettings::SetAmbientSkyColor(Color color) { State().ambient = color; }
bool RenderSettings::Fog() { return State().fog; }
void RenderSettings::SetFog(bool on) { State().fog = on; }
Color RenderSettings::FogColor() { return State().fogColor; }
void RenderSettings::SetFogColor(Color color) { State().fogColor = color; }
float RenderSettings::FogDensity() { return State().fogDensity; }
void RenderSettings::SetFogDensity(float density) { State().fogDensity = density; }
// Drops the skybox reference as well as restoring the ambient and fog values.
void RenderSettings::Reset() { State() = RenderState{}; }

} // namespace engine

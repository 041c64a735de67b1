/*
 * Registers the render enums and then the components, each with its base type, in the
 * TypeRegistry. The enums come first because component fields such as MeshFilter's shape and
 * Light's type use them.
 */
#include "platform/engine/render/render_types.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/animator.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/render/renderers.h"

namespace engine {

void RegisterRenderTypes() {
    auto& r = TypeRegistry::Get();
    r.RegisterEnum<PrimitiveShape>("PrimitiveShape", {{"None", 0}, {"Box", 1}, {"Sphere", 2}, {"Capsule", 3},
                                                      {"Cylinder", 4}, {"Plane", 5}});
    // The numbers follow LightType's declaration order, so a reordered enum needs this table
    // changed with it.
    r.RegisterEnum<LightType>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}, {"Area", 3}});
    r.Register<Camera, Behaviour>("Camera");
    r.Register<MeshFilter, Component>("MeshFilter");
    // Goes in ahead of the three renderers below, which name it as their base.
    r.Register<Renderer, Behaviour>("Renderer");
    r.Register<MeshRenderer, Renderer>("MeshRenderer");
    r.Register<ModelRenderer, Renderer>("ModelRenderer");
    r.Register<LineRenderer, Renderer>("LineRenderer");
    r.Register<Light, Behaviour>("Light");
    r.Register<FlareLayer, Behaviour>("FlareLayer");
    r.Register<Animator, Behaviour>("Animator");
    r.Register<CharacterJoint, Component>("CharacterJoint");
}

} // namespace engine

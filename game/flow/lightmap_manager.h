#pragma once
// LightmapManager: strips baked lighting from a group of objects, so they take the scene's live light.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/list.h"
#include "platform/engine/render/renderers.h"

class LightmapManager : public Kv::Kv_Behaviour {
public:
    /// The active renderers of its object and its descendants, found at wake.
    engine::List<engine::Ref<engine::Renderer>> AllObjects;

    /// Collects them and sets each one's lightmap index to -1 (not lightmapped).
    void Awake() override;

    static void Reflect(engine::TypeBuilder<LightmapManager>& t);
};

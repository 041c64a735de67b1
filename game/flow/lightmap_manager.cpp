/*
 * Walks the object's renderer tree once on wake, detaching each renderer from its baked lightmap
 * and keeping a reference to it in the list.
 */
#include "game/flow/lightmap_manager.h"

#include "platform/engine/core/game_object.h"

void LightmapManager::Awake() {
    for (engine::Renderer* r : gameObject.GetComponentsInChildren<engine::Renderer>()) {
        AllObjects.push_back(engine::Ref<engine::Renderer>(r));
        r->lightmapIndex = -1;
    }
}

void LightmapManager::Reflect(engine::TypeBuilder<LightmapManager>& t) {
    t.Field("AllObjects", &LightmapManager::AllObjects);
}

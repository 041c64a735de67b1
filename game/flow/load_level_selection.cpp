/*
 * Keeps one instance reachable through a static reference: Awake claims it, and Find searches the
 * scene only while it is empty.
 */
#include "game/flow/load_level_selection.h"

#include "platform/engine/core/engine.h"

engine::Ref<LoadLevelSelection> LoadLevelSelection::Find() {
    if (!kept_) kept_ = engine::Ref<LoadLevelSelection>(engine::FindObjectOfType<LoadLevelSelection>());
    return kept_;
}

void LoadLevelSelection::Awake() {
    // Find may have stored this same object before its Awake ran, so only a different one counts
    // as a duplicate.
    if (kept_ && kept_.Get() != this) {
        engine::Destroy(gameObject);
        return;
    }
    kept_ = engine::Ref<LoadLevelSelection>(this);
    engine::DontDestroyOnLoad(gameObject);
}

void LoadLevelSelection::Reflect(engine::TypeBuilder<LoadLevelSelection>& t) {
    t.Field("loadLevel", &LoadLevelSelection::loadLevel);
}

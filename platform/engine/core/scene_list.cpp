#include "platform/engine/core/engine.h"
// The scene list: loads by build index (at once or at the end of the frame), building, waking, unloading.

#include <fmt/format.h>

#include "platform/engine/log/log.h"

namespace engine {

// --- Scenes ----------------------------------------------------------------------------------------

void Engine::SetSceneList(std::vector<SceneEntry> scenes) {
    sceneList_ = std::move(scenes);
    loadCounts_.assign(sceneList_.size(), 0);
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        ThrowScriptError(fmt::format("scene {} is not in the scene list ({} scenes)", buildIndex, SceneCount()));
    pendingLoad_ = buildIndex;
}

int Engine::LoadCount(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(loadCounts_.size())) return 0;
    return loadCounts_[static_cast<std::size_t>(buildIndex)];
}

bool Engine::BuildScene(int buildIndex, std::unique_ptr<Scene>& out) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = sceneList_[static_cast<std::size_t>(buildIndex)].name;
    scene->buildIndex_ = buildIndex;
    scene->building_ = true;
    ++loadCounts_[static_cast<std::size_t>(buildIndex)];
    bool ok = false;
    Scene* outerBuilding = buildingScene_;
    buildingScene_ = scene.get();
    try {
        ok = sceneList_[static_cast<std::size_t>(buildIndex)].build(*scene);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("scene \"{}\" failed to build: {}", scene->name_, e.what()));
    }
    buildingScene_ = outerBuilding;
    scene->building_ = false;
    if (!ok) {
        --loadCounts_[static_cast<std::size_t>(buildIndex)];
        // Nothing of it woke: free it quietly.
        for (std::size_t i = objects_.size(); i-- > 0;) {
            GameObject& g = *objects_[i];
            if (g.scene_ == scene.get()) {
                g.destroyed_ = true;
                for (auto& c : g.components_) c->destroyed_ = true;
            }
        }
        std::erase_if(objects_, [&](const auto& g) { return g->scene_ == scene.get(); });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->storeIndex_ = i;
        return false;
    }
    out = std::move(scene);
    return true;
}

void Engine::UnloadScenes() {
    for (auto& scene : scenes_)
        for (GameObject* root : std::vector<GameObject*>(scene->roots_)) MarkDestroyed(*root);
    FlushDestroyed();
    // Delayed destructions of what is gone and calls owned by it are dropped lazily.
    scenes_.clear();
    activeScene_ = nullptr;
}

bool Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error(fmt::format("scene {} is not in the scene list ({} scenes)", buildIndex, SceneCount()));
        return false;
    }
    std::unique_ptr<Scene> scene;
    if (!BuildScene(buildIndex, scene)) {
        Log::Error(fmt::format("scene {} was not loaded", buildIndex));
        return false;
    }
    UnloadScenes();
    Scene& ref = *scene;
    ref.loaded_ = true;
    scenes_.push_back(std::move(scene));
    activeScene_ = &ref;
    auto flags = [&](auto& self, GameObject& g, bool parentOn) -> void {
        g.activeInHierarchy_ = g.activeSelf_ && parentOn;
        for (Transform* child : g.transform.children_) self(self, child->gameObject, g.activeInHierarchy_);
    };
    // A snapshot: a waking component may move its root out of the scene (DontDestroyOnLoad) or destroy it.
    std::vector<ObjectId> roots;
    roots.reserve(ref.roots_.size());
    for (GameObject* root : ref.roots_) {
        flags(flags, *root, true);
        roots.push_back(root->Id());
    }
    // Whole scene woken object by object, then the starts follow at the next start point.
    for (ObjectId id : roots)
        if (auto* root = static_cast<GameObject*>(ObjectTable::Lookup(id))) Awaken(*root);
    return true;
}

void Engine::PerformSceneLoad() {
    if (!pendingLoad_) return;
    int index = *pendingLoad_;
    pendingLoad_.reset();
    LoadSceneNow(index);
}

} // namespace engine

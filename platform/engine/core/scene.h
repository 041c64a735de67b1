#pragma once
// Scenes hold root objects; the scene list makes a scene by build index.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    /// Root objects in hierarchy order (destroyed ones are gone from here at the end of the frame).
    const std::vector<GameObject*>& Roots() const { return roots_; }
    bool IsLoaded() const { return loaded_; }
    /// True while its builder runs: objects created into it do not wake until it is complete.
    bool IsBuilding() const { return building_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    std::vector<GameObject*> roots_;
    bool loaded_ = false;
    bool building_ = false;
    bool persistent_ = false; ///< the holder of objects that survive scene loads
};

/// Fills a scene being built; false when it could not (the scene is then not loaded).
using SceneBuilder = std::function<bool(Scene& scene)>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

} // namespace engine

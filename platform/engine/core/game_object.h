#pragma once
// GameObject: a scene object with a name, tag, layer, activation, components and a placement.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public EngineObject {
public:
    ~GameObject() override;

    const std::string& Name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    /// 0 to 31; a script error otherwise.
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Runs the lifecycle for everything that becomes active or inactive in the hierarchy.
    void SetActive(bool active);

    Scene* GetScene() const { return scene_; }
    /// "Root/Child/Name".
    std::string Path() const;
    bool IsDestroyed() const { return destroyed_; }

    /// Adds a component: it wakes (and is enabled) at once if the object is live and active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(const TypeInfo& type);

    /// First component of the type (derived types match), skipping destroyed ones; empty when none.
    template <class T> Ref<T> GetComponent() const { return Ref<T>(Find<T>()); }
    template <class T> T* TryGetComponent() const { return Find<T>(); }
    template <class T> std::vector<T*> GetComponents() const;
    Component* GetComponent(const TypeInfo& type) const;
    /// On this object or its descendants, depth first; inactive ones only when asked.
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// On this object or its ancestors.
    template <class T> Ref<T> GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Messages by method name: every component that has the operation receives it, disabled ones
    // included. With requireReceiver, nobody taking it is an error line.
    void SendMessage(std::string_view method, const Value& argument = {}, bool requireReceiver = false);
    /// This object, then each parent.
    void SendMessageUpwards(std::string_view method, const Value& argument = {}, bool requireReceiver = false);
    /// This object and every descendant.
    void BroadcastMessage(std::string_view method, const Value& argument = {}, bool requireReceiver = false);

    /// A new active root object in the active scene.
    static GameObject& Create(std::string name = "GameObject");
    /// First active object with this name, in hierarchy order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    explicit GameObject(std::string name);
    template <class T> T* Find() const;
    void Attach(std::unique_ptr<Component> component, std::uint8_t phaseMask, const TypeInfo* type);
    int Deliver(std::string_view method, std::uint64_t hash, const Value& argument);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false; ///< false while its scene is still being built, and for templates
    bool destroyed_ = false;
    bool persistent_ = false; ///< survives scene loads
    bool once_ = false;
    bool detachPending_ = false; ///< torn down this round, leaves its parent's or scene's list at its end
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t storeIndex_ = 0;
    Transform* MakeTransform();

public:
    /// Its placement; every object has one.
    Transform& transform;
};

// --- Implementation ------------------------------------------------------------------------------

namespace detail {
/// Set while a component is constructed so its constructor learns its object.
GameObject*& ConstructingOwner();
} // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_same_v<T, Transform>, "every object has its Transform already");
    GameObject* previous = detail::ConstructingOwner();
    detail::ConstructingOwner() = this;
    std::unique_ptr<T> component;
    try {
        component.reset(new T(std::forward<Args>(args)...));
    } catch (...) {
        detail::ConstructingOwner() = previous;
        throw;
    }
    detail::ConstructingOwner() = previous;
    T& result = *component;
    Attach(std::move(component), PhaseMaskOf<T>(), TypeRegistry::Of<T>());
    return result;
}

template <class T>
Component& AddComponentOf(GameObject& object) {
    return object.AddComponent<T>();
}
template <class T>
Component& CopyComponentOf(const T& original, GameObject& object) {
    return object.AddComponent<T>(original);
}

template <class T>
T* GameObject::Find() const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return {};
    if (T* t = Find<T>()) return Ref<T>(t);
    for (Transform* child : transform.Children())
        if (auto r = child->gameObject.GetComponentInChildren<T>(includeInactive)) return r;
    return {};
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const GameObject& g) -> void {
        if (g.destroyed_ || (!includeInactive && !g.activeInHierarchy_)) return;
        for (T* t : g.GetComponents<T>()) out.push_back(t);
        for (Transform* child : g.transform.Children()) self(self, child->gameObject);
    };
    visit(visit, *this);
    return out;
}

template <class T>
Ref<T> GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent())
        if (T* c = t->gameObject.Find<T>()) return Ref<T>(c);
    return {};
}

template <class T>
Ref<T> Component::GetComponent() const {
    return gameObject.GetComponent<T>();
}

} // namespace engine

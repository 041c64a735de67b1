#pragma once
// Components and their lifecycle callbacks. The order in which the engine calls them is written down in
// docs/architecture.md ("Lifecycle"); the short form:
//   Awake once when the object is first active in the hierarchy (even if disabled), then OnEnable if
//   enabled; Start once before the first FixedUpdate/Update, only while enabled and active; Update,
//   LateUpdate, FixedUpdate and OnGUI only while enabled and active; OnDisable on the reverse of
//   OnEnable; OnDestroy at the end of the frame in which it was destroyed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/core/object_table.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
class Value;

/// Phases a component type takes part in, found from the callbacks it overrides.
enum PhaseBits : std::uint8_t {
    kPhaseUpdate = 1,
    kPhaseLateUpdate = 2,
    kPhaseFixedUpdate = 4,
    kPhaseGui = 8,
};

class Component : public EngineObject {
public:
    ~Component() override;

    /// The scene object this component is on, and its placement.
    GameObject& gameObject;
    Transform& transform;

    const std::string& Name() const override;
    const TypeInfo& Type() const { return *type_; }
    /// "Type on Root/Child/Object", for error lines.
    std::string Describe() const;

    /// A behaviour's enabled flag; plain components are always enabled.
    virtual bool Enabled() const { return true; }
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> Ref<T> GetComponent() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // Messages by method name to this component's object (see GameObject).
    void SendMessage(std::string_view method, const Value& argument, bool requireReceiver = false) const;
    void SendMessage(std::string_view method) const;

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics callbacks, delivered after each physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

protected:
    /// Components are made by GameObject::AddComponent, which tells the constructor its object.
    Component();
    /// A copy for instantiation: same field values, new identity, fresh lifecycle, on the object being built.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    Component(GameObject& owner, Transform& self); // the Transform itself

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;

    void RefreshRunnable();

    const TypeInfo* type_ = nullptr;
    std::uint8_t phaseMask_ = 0;
    bool awake_ = false;
    bool started_ = false;
    bool enableCalled_ = false; ///< OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool startQueued_ = false;
    bool runnable_ = false; ///< started, enabled, active and alive: the per-frame test
};

/// A component with an enabled flag, delayed calls by name and timed routines.
class Behaviour : public Component {
public:
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled);

    // Delayed calls by method name, in game time (the time scale applies; a paused game holds them).
    // They go on while the object is inactive or the behaviour disabled; they end with the component.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Timed routines: run at once up to the first wait; stop when the object is deactivated or destroyed,
    // not when the behaviour is merely disabled.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    friend class Engine;
    bool enabled_ = true;
};

template <class T>
constexpr std::uint8_t PhaseMaskOf() {
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kPhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kPhaseFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) mask |= kPhaseGui;
    return mask;
}

} // namespace engine

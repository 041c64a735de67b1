/*
 * Ties each component to the object it sits on and passes requests onward: tag and message calls
 * go to the game object, enabling, delayed calls and routines to the current engine. A component
 * is told its object through a per-thread slot that must be filled before its constructor runs.
 */
#include "platform/engine/core/component.h"

#include <stdexcept>

#include "platform/engine/core/engine.h"

namespace engine {

namespace detail {
// Per-thread slot for the object under construction; the caller must fill it first, since an empty
// slot makes the component constructor throw.
GameObject*& ConstructingOwner() {
    static thread_local GameObject* owner = nullptr;
    return owner;
}
} // namespace detail

namespace {
GameObject& OwnerBeingBuilt() {
    GameObject* owner = detail::ConstructingOwner();
    if (!owner) throw std::logic_error("components are created with GameObject::AddComponent");
    return *owner;
}
} // namespace

Component::Component() : gameObject(OwnerBeingBuilt()), transform(gameObject.transform) {}

// Only the type and phase mask carry over; the lifecycle flags start false, so the copy goes
// through Awake, OnEnable and Start itself.
Component::Component(const Component& other)
    : EngineObject(), gameObject(OwnerBeingBuilt()), transform(gameObject.transform), type_(other.type_),
      phaseMask_(other.phaseMask_) {}

Component::Component(GameObject& owner, Transform& self) : gameObject(owner), transform(self) {}

Component::~Component() = default;

const std::string& Component::Name() const { return gameObject.Name(); }

std::string Component::Describe() const { return type_->name + " on \"" + gameObject.Path() + "\""; }

bool Component::IsActiveAndEnabled() const {
    return !destroyed_ && Enabled() && gameObject.ActiveInHierarchy();
}

const std::string& Component::Tag() const { return gameObject.Tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject.CompareTag(tag); }

void Component::SendMessage(std::string_view method, const Value& argument, bool requireReceiver) const {
    gameObject.SendMessage(method, argument, requireReceiver);
}
void Component::SendMessage(std::string_view method) const { gameObject.SendMessage(method); }

// A cached result, so call this after changing one of these inputs, or the frame loop acts on the
// old state.
void Component::RefreshRunnable() {
    runnable_ = started_ && !destroyed_ && enableCalled_ && gameObject.ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) { Engine::Current().SetBehaviourEnabled(*this, enabled); }

void Behaviour::Invoke(std::string_view method, float delay) {
    // A negative period marks a single call; zero would repeat it each frame.
    Engine::Current().ScheduleInvoke(*this, method, delay, -1);
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float period) {
    Engine::Current().ScheduleInvoke(*this, method, delay, period);
}
void Behaviour::CancelInvoke(std::string_view method) { Engine::Current().CancelInvoke(*this, method); }
// An empty name matches every pending call of this behaviour.
void Behaviour::CancelInvoke() { Engine::Current().CancelInvoke(*this, {}); }
bool Behaviour::IsInvoking(std::string_view method) const { return Engine::Current().IsInvoking(*this, method); }
bool Behaviour::IsInvoking() const { return Engine::Current().IsInvoking(*this, {}); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopCoroutine(RoutineHandle handle) { Engine::Current().StopRoutine(handle); }
void Behaviour::StopAllCoroutines() { Engine::Current().StopRoutines(*this); }

} // namespace engine

/*
 * Keeps a scene object's component list and passes named messages to it. Added components enter
 * through Attach, which sets their type and phase mask before the engine hears of them; the
 * Transform is put in during construction instead, at index 0. The three message calls share
 * Deliver and differ in the objects they walk, adding up its receiver counts to decide whether to
 * log an error. Activation, creation and scene-wide lookup go to the current Engine.
 */
#include "platform/engine/core/game_object.h"

#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace engine {

// Relies on member order: transform is declared after components_, so the list already exists when
// MakeTransform pushes into it.
GameObject::GameObject(std::string name) : name_(std::move(name)), transform(*MakeTransform()) {}

GameObject::~GameObject() {
    // Components first (they hold references to this object), the Transform last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

Transform* GameObject::MakeTransform() {
    std::unique_ptr<Transform> t(new Transform(*this));
    // Set here because the Transform does not pass through Attach, and Deliver reads type_ from
    // the components it visits.
    t->type_ = TypeRegistry::Of<Transform>();
    Transform* raw = t.get();
    components_.push_back(std::move(t));
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) ThrowScriptError(fmt::format("layer {} is not between 0 and 31", layer));
    layer_ = layer;
}

void GameObject::SetActive(bool active) { Engine::Current().SetActive(*this, active); }

std::string GameObject::Path() const {
    std::string path = name_;
    // Climbs to the root, prepending each name: "Gun" becomes "Arm/Gun", then "Body/Arm/Gun".
    for (const Transform* t = transform.Parent(); t; t = t->Parent()) path = t->gameObject.Name() + "/" + path;
    return path;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.add) ThrowScriptError(fmt::format("{} cannot be added as a component", type.name));
    return type.add(*this);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && type.isInstance && type.isInstance(c.get())) return c.get();
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t phaseMask, const TypeInfo* type) {
    // Taken before the move below; the component stays at the same heap address, so the reference
    // remains valid.
    Component& c = *component;
    c.type_ = type;
    if (type) type->PrepareOperations();
    c.phaseMask_ = phaseMask;
    components_.push_back(std::move(component));
    Engine::Current().Attached(c);
}

// Returns how many components have the operation. A destroyed or inactive object yields 0, which
// callers with requireReceiver report as no receiver.
int GameObject::Deliver(std::string_view method, std::uint64_t hash, const Value& argument) {
    (void)hash;
    if (destroyed_ || !activeInHierarchy_) return 0;
    int receivers = 0;
    // Indexed, with the size read again each pass, because an operation may add components and
    // reallocate the list; one added meanwhile is visited too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        const OperationInfo* op = c->type_->FindOperation(method);
        if (!op) continue;
        ++receivers;
        Engine::Contain(c, op->name, [&] { op->invoke(*c, argument); });
    }
    return receivers;
}

void GameObject::SendMessage(std::string_view method, const Value& argument, bool requireReceiver) {
    int n = Deliver(method, 0, argument);
    if (requireReceiver && n == 0)
        Log::Error(fmt::format("SendMessage {} has no receiver on \"{}\"", method, Path()));
}

void GameObject::SendMessageUpwards(std::string_view method, const Value& argument, bool requireReceiver) {
    int n = 0;
    // Parents are read before delivering: a receiver may reparent or destroy.
    for (Transform* t = &transform; t; t = t->Parent()) {
        GameObject& g = t->gameObject;
        n += g.Deliver(method, 0, argument);
        if (g.destroyed_) break;
    }
    if (requireReceiver && n == 0)
        Log::Error(fmt::format("SendMessageUpwards {} has no receiver on \"{}\"", method, Path()));
}

void GameObject::BroadcastMessage(std::string_view method, const Value& argument, bool requireReceiver) {
    int n = 0;
    auto visit = [&](auto& self, GameObject& g) -> void {
        n += g.Deliver(method, 0, argument);
        // Children() is fetched again at each step, since a receiver may change the hierarchy
        // during the walk.
        for (std::size_t i = 0; i < g.transform.Children().size(); ++i) self(self, g.transform.Children()[i]->gameObject);
    };
    visit(visit, *this);
    if (requireReceiver && n == 0)
        Log::Error(fmt::format("BroadcastMessage {} has no receiver on \"{}\"", method, Path()));
}

GameObject& GameObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view name) { return Engine::Current().FindByName(name); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& g) {
        // The callback cannot end the walk, so the found check is what keeps the first match.
        if (!found && g.CompareTag(tag)) found = &g;
    }, false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::Current().ForEachObject([&](GameObject& g) {
        if (g.CompareTag(tag)) out.push_back(&g);
    }, false);
    return out;
}

} // namespace engine

/*
 * Registers the core types with reflection, bases before the types that name them, and attaches
 * the setters that scene events can call.
 */
#include "platform/engine/core/core_types.h"

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
// Operations designers bind to in scene events: an object's activation, a behaviour's enabled flag.
void ReflectGameObject(TypeBuilder<GameObject>& t) {
    t.Setter<bool>("SetActive", [](GameObject& g, bool on) { g.SetActive(on); });
}
void ReflectBehaviour(TypeBuilder<Behaviour>& t) {
    // Going through SetEnabled rather than the flag makes OnEnable and OnDisable run. An empty
    // name given to CancelInvoke cancels every pending call of the behaviour.
    t.Setter<bool>("enabled", [](Behaviour& b, bool on) { b.SetEnabled(on); })
        .Setter<std::string>("CancelInvoke", [](Behaviour& b, std::string m) { b.CancelInvoke(m); });
}
} // namespace

void RegisterCoreTypes() {
    auto& r = TypeRegistry::Get();
    TypeBuilder<GameObject> g(r.Register<GameObject>("GameObject"));
    ReflectGameObject(g);
    r.Register<Component>("Component");
    TypeBuilder<Behaviour> b(r.Register<Behaviour, Component>("Behaviour"));
    ReflectBehaviour(b);
    r.Register<Transform, Component>("Transform");
    r.RegisterEnum<KeyCode>("KeyCode", KeyCodeNames());
    r.RegisterEnum<Space>("Space", {{"Self", 0}, {"World", 1}});
}

} // namespace engine

/*
 * Keeps the list of enabled event systems and turns the primary button's state into pointer events
 * and button clicks. OnInput runs once per input phase and starts, continues or ends a press.
 * HitTest finds the object under the pointer, two separate walks up its parents find the event
 * receiver and the button, and Deliver calls the receiver's handlers. The press is remembered
 * between frames, so drags and the release go to the receiver chosen at the press, whatever lies
 * under the pointer by then.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/gui.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"

namespace engine {

// --- EventSystem -----------------------------------------------------------------------------------

namespace {
// Enabled event systems in the order they were enabled; the first is current.
struct EnabledEventSystems {
    std::vector<EventSystem*> systems;
};
std::vector<EventSystem*>& EnabledSystems() { return CurrentState<EnabledEventSystems>().systems; }
// Does nothing when the system is not listed, so OnDisable and the destructor can both call it for
// the same object.
void Forget(EventSystem* system) {
    auto& list = EnabledSystems();
    list.erase(std::remove(list.begin(), list.end(), system), list.end());
}
} // namespace

EventSystem* EventSystem::Current() {
    return EnabledSystems().empty() ? nullptr : EnabledSystems().front();
}

void EventSystem::OnEnable() {
    // Removing first keeps a system from being listed twice and puts it last: with A and B
    // enabled, disabling and enabling A gives B, A, and B is current.
    Forget(this);
    EnabledSystems().push_back(this);
}

void EventSystem::Start() {
    // An empty reference leaves the selection as it is instead of clearing it.
    if (GameObject* first = firstSelectedGameObject.Get()) SetSelectedGameObject(first);
}

void EventSystem::OnDisable() {
    Forget(this);
}

// An engine torn down frees its objects without disabling them.
EventSystem::~EventSystem() {
    Forget(this);
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Setter<GameObject*>("SetSelectedGameObject",
                             [](EventSystem& e, GameObject* g) { e.SetSelectedGameObject(g); });
}

// --- Pointer events --------------------------------------------------------------------------------

namespace {
// For a Graphic only raycastTarget counts, even if it is also a PointerHandler; with the flag off,
// another component on the object can still make it a target.
bool IsHitTarget(const GameObject& g) {
    for (const auto& c : g.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* graphic = dynamic_cast<const Graphic*>(c.get())) {
            if (graphic->raycastTarget) return true;
        } else if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const PointerHandler*>(c.get())) {
            return true;
        }
    }
    return false;
}

// The walk starts at the object itself, and one disabled Canvas anywhere above is enough, even
// with an enabled one in between.
bool UnderDisabledCanvas(const GameObject& g) {
    for (const Transform* t = &g.transform; t; t = t->Parent())
        if (auto* canvas = t->gameObject.TryGetComponent<Canvas>(); canvas && !canvas->Enabled()) return true;
    return false;
}

bool HasPointerHandler(const GameObject& g) {
    for (const auto& c : g.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<const PointerHandler*>(c.get())) return true;
    return false;
}

GameObject* ReceiverFor(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
        if (HasPointerHandler(t->gameObject)) return &t->gameObject;
    return nullptr;
}

Button* ButtonFor(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
        if (auto* b = t->gameObject.TryGetComponent<Button>()) return b;
    return nullptr;
}

void Deliver(GameObject* receiver, void (PointerHandler::*event)(const PointerEventData&),
             std::string_view name, const PointerEventData& data) {
    if (!receiver) return;
    auto& components = receiver->Components();
    // By index: a handler may add components to its own object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // PointerHandler is not derived from Component, so the handler side has to be found by a
        // cast at run time.
        auto* handler = dynamic_cast<PointerHandler*>(c);
        if (!handler || !c->IsActiveAndEnabled()) continue;
        Engine::Contain(c, name, [&] { (handler->*event)(data); });
    }
}
} // namespace

GameObject* UiSystem::HitTest(Vector2 screenPosition) {
    if (!Engine::HasCurrent()) return nullptr;
    struct Search {
        Vector2 point;
        GameObject* top = nullptr;
    } search{screenPosition};
    // One pointer captured, so the visitor stays in std::function's small buffer.
    Engine::Current().ForEachObject(
        [s = &search](GameObject& g) {
            // The object's own tests come first, so the walks up the parents run only for targets
            // under the point.
            auto* rect = g.TryGetComponent<RectTransform>();
            if (!rect || !IsHitTarget(g) || !rect->ScreenRect().Contains(s->point)) return;
            if (!CanvasGroup::AllowsRaycasts(g) || UnderDisabledCanvas(g)) return;
            // Each later match overwrites the earlier one, so the result depends on the visiting
            // order.
            s->top = &g;
        },
        false);
    return search.top;
}

void UiSystem::OnInput() {
    // Stays ahead of the early returns, so it also runs in frames without a press.
    Gui::BeginFrame();
    InputState& input = Engine::Current().GetInput();
    const Vector2 position = input.Pointer();
    PointerEventData data;
    data.position = position;

    if (input.PointerButtonDown(0)) {
        GameObject* hit = HitTest(position);
        GameObject* receiver = ReceiverFor(hit);
        // Set even when nothing was hit or no handler was found: a Button without a receiver still
        // needs the release to be clicked.
        pressed_ = true;
        pressPosition_ = lastPosition_ = position;
        pressObject_ = receiver;
        pressButton_ = ButtonFor(hit);
        data.pressPosition = position;
        data.hitObject = hit;
        data.pressObject = receiver;
        Deliver(receiver, &PointerHandler::OnPointerDown, "OnPointerDown", data);
        return;
    }
    if (!pressed_) return;
    data.pressPosition = pressPosition_;
    data.pressObject = pressObject_.Get();
    // Measured from the last event, not the last frame. A press at x 100 dragged to 110 and
    // released at 115 sends OnDrag with 10, then OnPointerUp with 5 and no further OnDrag.
    data.delta = position - lastPosition_;
    if (input.PointerButton(0)) {
        if (data.delta.x == 0 && data.delta.y == 0) return;
        lastPosition_ = position;
        data.hitObject = HitTest(position);
        Deliver(data.pressObject, &PointerHandler::OnDrag, "OnDrag", data);
        return;
    }
    // Released (or the press was lost with a device change).
    pressed_ = false;
    data.hitObject = HitTest(position);
    Deliver(data.pressObject, &PointerHandler::OnPointerUp, "OnPointerUp", data);
    Button* pressed = pressButton_.Get();
    // The press is cleared before Click, so whatever the click sets off finds no press left over.
    pressObject_.Reset();
    pressButton_.Reset();
    // Pressing a button's label and releasing on its icon still clicks, as both lead up to the
    // same Button. The null check keeps a press and release that both miss from matching.
    if (pressed && ButtonFor(data.hitObject) == pressed) pressed->Click();
}

} // namespace engine

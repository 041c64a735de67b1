#pragma once
// The interface's event system: the selected object, and pointer events to interface components.
//
// Pointer events (delivered by UiSystem in the input phase, primary button only):
//   - Hit testing: the pointer's screen position against the screen rectangles of active objects with a
//     RectTransform that carry an enabled raycast-target Graphic, Selectable or PointerHandler, outside
//     CanvasGroups that do not block raycasts and disabled Canvases. The topmost hit is the last one in
//     hierarchy order (later siblings and children are drawn over earlier ones).
//   - Down: the receiver is the hit object or its nearest ancestor with an enabled PointerHandler; every
//     enabled handler on it gets OnPointerDown.
//   - Drag: while the button is held, each frame the pointer moved the receiver gets OnDrag with the
//     movement since the last event.
//   - Up: the receiver gets OnPointerUp wherever the pointer is; if the nearest Button at or above the hit
//     object is the one found at the press, that is a player's click (see selectables.h).

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

class Button;

/// What a pointer event tells its handlers.
struct PointerEventData {
    /// Screen position, pixels from the bottom left.
    Vector2 position{0, 0};
    /// Movement since the last event of this press.
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    int button = 0;
    /// The topmost hit under the pointer now, or nullptr.
    GameObject* hitObject = nullptr;
    /// The object that took the press, or nullptr.
    GameObject* pressObject = nullptr;
};

/// Implemented by components that take pointer events (joysticks, fire buttons, sliders).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
};

/// Holds the selected object; one per interface.
class EventSystem : public Behaviour {
public:
    /// Selected when the event system starts.
    Ref<GameObject> firstSelectedGameObject;

    /// The first enabled event system, or nullptr.
    static EventSystem* Current();

    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    /// nullptr clears the selection.
    void SetSelectedGameObject(GameObject* object) { selected_ = object; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    ~EventSystem() override;

    static void Reflect(TypeBuilder<EventSystem>& t);

private:
    Ref<GameObject> selected_;
};

/// The interface's engine system: clears the GUI draw list at frame start and delivers pointer events.
/// Add it to the engine once (`engine.AddSystem(&ui)`); it must outlive the engine's frames.
class UiSystem final : public EngineSystem {
public:
    void OnInput() override;

    /// The topmost hit target at a screen position, or nullptr.
    static GameObject* HitTest(Vector2 screenPosition);

private:
    Ref<GameObject> pressObject_;
    Ref<Button> pressButton_;
    Vector2 pressPosition_{0, 0};
    Vector2 lastPosition_{0, 0};
    bool pressed_ = false;
};

} // namespace engine

#pragma once
// Interface controls the player operates. A player's click on a button (ClickButton, Button::Click, or a
// pointer pressed and released on it) needs the button's object active in the hierarchy, the button
// enabled and interactable, and every enclosing enabled CanvasGroup interactable; it then selects the
// button's object in the current EventSystem and raises onClick. Raising onClick from code
// (`button.onClick.Invoke()`) only runs the listeners.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphics.h"

namespace engine {

class RectTransform;

/// Base of the controls: interactable and a graphic that shows its state.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Image> targetGraphic;

    /// Interactable itself and in every enclosing CanvasGroup.
    bool IsInteractable() const;
    /// Active in the hierarchy, enabled and interactable: the player can operate it now.
    bool CanOperate() const { return IsActiveAndEnabled() && IsInteractable(); }

    static void Reflect(TypeBuilder<Selectable>& t);
};

/// A control that raises onClick on a player's click.
class Button : public Selectable {
public:
    SceneEvent onClick;

    /// The player's click; false (and nothing happens) when the click rule blocks it.
    bool Click();

    static void Reflect(TypeBuilder<Button>& t);
};

/// The player's click on a button (see the header comment).
inline bool ClickButton(Button& button) { return button.Click(); }

/// A value between minValue and maxValue; the player drags it along the rectangle's width.
class Slider : public Selectable, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    /// Raised with the new value when it changes, except through SetValueWithoutNotify.
    SceneEventArg<float> onValueChanged;
    /// Optional: its anchorMax.x follows the normalised value, as a fill bar.
    Ref<RectTransform> fillRect;

    /// The value, clamped into the current range.
    float GetValue() const { return Clamped(value_); }
    /// Clamped (and rounded with wholeNumbers); notifies when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clamped(float v) const;
    void Set(float value, bool notify);
    void FollowPointer(Vector2 position);
    float value_ = 0;
};

} // namespace engine

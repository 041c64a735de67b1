/*
 * Carries out the player's clicks on buttons and drags on sliders, both gated by CanOperate.
 * Slider changes made through its setters or the pointer end in Set, which stores the value, moves
 * the fill bar and then notifies. The setters called from code skip the CanOperate check.
 */
#include "platform/engine/ui/selectables.h"

#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject); }

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Setter<bool>("interactable", [](Selectable& s, bool on) { s.interactable = on; });
}

bool Button::Click() {
    if (!CanOperate()) return false;
    // Selection comes before the event, so a listener that selects something else has the last
    // word. Without a current EventSystem the click still goes through.
    if (EventSystem* events = EventSystem::Current()) events->SetSelectedGameObject(&gameObject);
    onClick.Invoke();
    return true;
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick).Action("Click", [](Button& b) { b.Click(); });
}

float Slider::Clamped(float v) const {
    // Ordering the bounds first lets a slider run backwards, with minValue above maxValue.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float value, bool notify) {
    // Compares with the clamped reading, not the raw field: a stored 5 in a 0..1 range already
    // reads as 1, so setting 1 raises nothing.
    float before = GetValue();
    value_ = Clamped(value);
    if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = NormalizedValue();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() {
    // Data can fill value_ without going through Set, so the bar is brought into line here,
    // without notifying.
    if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = NormalizedValue();
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const {
    // An empty range has no span to divide by, so it reads as 0.
    return minValue == maxValue ? 0.0f : InverseLerp(minValue, maxValue, GetValue());
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, t)); }

void Slider::FollowPointer(Vector2 position) {
    if (!CanOperate()) return;
    auto* rect = gameObject.TryGetComponent<RectTransform>();
    if (!rect) return;
    Rect r = rect->ScreenRect();
    // A rectangle at x 100 and 200 wide with the pointer at 150 gives 0.25, or 2.5 in a 0..10
    // range. A zero width is skipped because it cannot be divided by.
    if (r.width > 0) SetNormalizedValue((position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& data) { FollowPointer(data.position); }
void Slider::OnDrag(const PointerEventData& data) { FollowPointer(data.position); }

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers);
    // Stored as given and clamped when read, so data may set the value before the range.
    t.Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("fillRect", &Slider::fillRect)
        .Setter<float>("value", [](Slider& s, float v) { s.SetValue(v); });
}

} // namespace engine

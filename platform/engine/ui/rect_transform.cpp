/*
 * Resolves interface rectangles and the settings inherited through CanvasGroups. ScreenRect works
 * by recursion up the transform parents, so a rectangle is computed afresh on each call and
 * nothing is cached. The three CanvasGroup queries share one upward walk, ForEachGroup, and differ
 * in what they gather and when they end it.
 */
#include "platform/engine/ui/rect_transform.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/platform_services/screen.h"

namespace engine {

Rect RectTransform::ScreenRect() const {
    Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    if (gameObject.TryGetComponent<Canvas>()) return screen;
    // The screen stays the reference when the direct parent has no RectTransform; the search does
    // not go on to a grandparent.
    Rect parent = screen;
    if (Transform* p = transform.Parent())
        if (auto* rt = p->gameObject.TryGetComponent<RectTransform>()) parent = rt->ScreenRect();
    // With a parent of 800x600 at the origin, both anchors and the pivot at 0.5, no offset and a
    // sizeDelta of 100x100, both corners are (400, 300), the size is 100x100 and the minimum
    // corner lands at (350, 250).
    Vector2 cornerMin = parent.Min() + anchorMin * parent.Size();
    Vector2 cornerMax = parent.Min() + anchorMax * parent.Size();
    Vector2 size = (cornerMax - cornerMin) + sizeDelta;
    // The pivot fraction is used twice: here across the anchors' span to find the reference point,
    // then across the final size to step back to the minimum corner.
    Vector2 pivotAt = cornerMin + (cornerMax - cornerMin) * pivot + anchoredPosition;
    Vector2 min = pivotAt - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("rotation", &RectTransform::rotation)
        .Setter<Vector2>("anchoredPosition", [](RectTransform& r, Vector2 p) { r.anchoredPosition = p; })
        .Setter<Vector2>("sizeDelta", [](RectTransform& r, Vector2 s) { r.sizeDelta = s; });
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) { t.Field("sortingOrder", &Canvas::sortingOrder); }

namespace {
// Walks the enabled groups from the object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform; t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject.Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            if (!visit(*group)) return;
            // Only noted here and acted on after the loop, so other groups on the same object
            // still count whatever the component order.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assignment is also the visitor's return value, so the first group that refuses ends the
    // walk with allowed false. With no enabled group the answer stays true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        // Never ends the walk early, since each group contributes a factor: 0.5 under 0.5 gives
        // 0.25.
        return true;
    });
    return alpha;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    // The alpha setter clamps to 0..1; code that writes the member directly gets no clamping.
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Setter<float>("alpha", [](CanvasGroup& g, float a) { g.alpha = Clamp01(a); })
        .Setter<bool>("interactable", [](CanvasGroup& g, bool on) { g.interactable = on; })
        .Setter<bool>("blocksRaycasts", [](CanvasGroup& g, bool on) { g.blocksRaycasts = on; });
}

} // namespace engine

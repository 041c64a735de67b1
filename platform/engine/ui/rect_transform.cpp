/*
 * Turns anchors, pivots and offsets into screen rectangles, and combines the settings of nested
 * canvas groups. ScreenRect takes one scale factor from the nearest canvas, and Resolve then works
 * down from the screen or canvas through each parent's rectangle. The group queries walk the other
 * way, from the object up through its parents, sharing ForEachGroup. Nothing is cached, so each
 * call reflects the current screen size and hierarchy.
 */
#include "platform/engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/platform_services/screen.h"

namespace engine {

namespace {
// The nearest canvas at or above the object.
const Canvas* CanvasAbove(const Transform& t) {
    for (const Transform* at = &t; at; at = at->Parent())
        if (auto* c = at->gameObject.TryGetComponent<Canvas>()) return c;
    return nullptr;
}

// Recurses to the parent first, since anchors are fractions of its finished rectangle. In a
// 1280x720 parent at the origin, with scale 1, centred anchors and pivot and a sizeDelta of
// 100x100 give a rectangle at (590, 310). Anchors 0 and 1 with a sizeDelta of -20 give 1260x700 at
// (10, 10).
Rect Resolve(const RectTransform& r, float scale) {
    Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    // A canvas object fills the screen whatever its own anchors say, and this ends the recursion.
    if (r.gameObject.TryGetComponent<Canvas>()) return screen;
    // Stays the screen when the direct parent has no RectTransform; ancestors further up are not
    // searched.
    Rect parent = screen;
    if (Transform* p = r.transform.Parent())
        if (auto* rt = p->gameObject.TryGetComponent<RectTransform>()) parent = Resolve(*rt, scale);
    Vector2 cornerMin = parent.Min() + r.anchorMin * parent.Size();
    Vector2 cornerMax = parent.Min() + r.anchorMax * parent.Size();
    // Only pixel amounts are scaled. The anchor span comes from the parent's rectangle, which is
    // already in screen pixels, so scaling it too would count the factor twice.
    Vector2 size = (cornerMax - cornerMin) + r.sizeDelta * scale;
    Vector2 pivotAt = cornerMin + (cornerMax - cornerMin) * r.pivot + r.anchoredPosition * scale;
    Vector2 min = pivotAt - size * r.pivot;
    return {min.x, min.y, size.x, size.y};
}
} // namespace

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = CanvasAbove(transform);
    return Resolve(*this, canvas ? canvas->ScaleFactor() : 1.0f);
}

// Looks for the scaler on the canvas's own object only.
float Canvas::ScaleFactor() const {
    auto* scaler = gameObject.TryGetComponent<CanvasScaler>();
    if (!scaler || !scaler->Enabled()) return 1;
    return scaler->ScaleFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    const Vector2 reference = referenceResolution;
    // Both ratios must be positive, or the divisions and logarithms below would break down.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float byWidth = screen.x / reference.x, byHeight = screen.y / reference.y;
    // For a 2560x720 screen and a 1280x720 reference the ratios are 2 and 1: Expand gives 1,
    // Shrink gives 2, and matching at 0.5 gives about 1.41.
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // On a log scale, so half-way between doubling one side and halving the other is 1.
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(std::log2(byWidth) * (1 - m) + std::log2(byHeight) * m);
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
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
            // Only noted here, so that other groups on the same object are still visited before
            // the walk ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assignment is also the visitor's result, so the first group that refuses ends the walk.
    // With no groups the answer stays true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

// Visits each group that counts, without stopping early: two nested groups at 0.5 give 0.25, and
// no groups give 1.
float CanvasGroup::AlphaOf(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

// The alpha setter clamps, so 1.5 is stored as 1; a direct write to the member is not clamped.
void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Setter<float>("alpha", [](CanvasGroup& g, float a) { g.alpha = Clamp01(a); })
        .Setter<bool>("interactable", [](CanvasGroup& g, bool on) { g.interactable = on; })
        .Setter<bool>("blocksRaycasts", [](CanvasGroup& g, bool on) { g.blocksRaycasts = on; });
}

} // namespace engine

#pragma once
// Interface placement. A RectTransform places an object's rectangle in its parent's rectangle (or the
// screen's) by anchors, pivot and offset; the object's Transform stays its 3-D placement. A Canvas is the
// root of an interface: its rectangle is the whole screen. A CanvasScaler beside the Canvas scales every
// pixel offset and size below it (and the texts' font sizes) from a reference resolution to the screen,
// so a layout made for one screen keeps its proportions on others. CanvasGroups switch a subtree's
// interaction, hit testing and alpha together.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/rect.h"

namespace engine {

/// An interface object's rectangle, placed by anchors in its parent's.
class RectTransform : public Component {
public:
    /// The pivot's offset from the anchor reference point, in pixels.
    Vector2 anchoredPosition{0, 0};
    /// Size beyond the anchors' span, in pixels (the size itself when both anchors are equal).
    Vector2 sizeDelta{100, 100};
    /// Anchor corners as fractions of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle turns and sits about, as fractions of its own size.
    Vector2 pivot{0.5f, 0.5f};
    /// Turn about the pivot; drawn by the frontend, ignored by hit testing.
    Quaternion rotation{1, 0, 0, 0};

    /// The rectangle in screen space, resolved against the parent's rectangle or the screen; offsets and
    /// sizes scaled by the canvas's ScaleFactor.
    Rect ScreenRect() const;
    /// The size in pixels.
    Vector2 Size() const { return ScreenRect().Size(); }

    static void Reflect(TypeBuilder<RectTransform>& t);
};

/// The root of an interface; disabling it hides its subtree and takes it out of hit testing.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    /// Screen pixels per layout pixel below this canvas: its enabled CanvasScaler's factor, else 1.
    float ScaleFactor() const;
    static void Reflect(TypeBuilder<Canvas>& t);
};

/// How a CanvasScaler fits the reference resolution to the screen.
enum class ScreenMatchMode {
    /// Between the width's and the height's ratio, on a log scale, by `matchWidthOrHeight`.
    MatchWidthOrHeight,
    /// The smaller ratio: the whole reference area stays on screen, the screen's extra shows around it.
    Expand,
    /// The larger ratio: the reference area covers the screen.
    Shrink,
};

/// Scales a canvas's layout from `referenceResolution` to the screen.
class CanvasScaler : public Behaviour {
public:
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 follows the width, 1 the height.
    float matchWidthOrHeight = 0;

    /// The factor for a screen of this size.
    float ScaleFor(Vector2 screen) const;
    static void Reflect(TypeBuilder<CanvasScaler>& t);
};

/// Interaction, hit testing and alpha for a whole subtree.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    /// Off: no selectable below it takes a player's click.
    bool interactable = true;
    /// Off: nothing below it is hit by the pointer.
    bool blocksRaycasts = true;
    /// Groups above this one do not count for its subtree.
    bool ignoreParentGroups = false;

    /// Whether every enabled group on the object and its parents lets the player interact.
    static bool AllowsInteraction(const GameObject& object);
    /// Whether every enabled group on the object and its parents lets the pointer hit it.
    static bool AllowsRaycasts(const GameObject& object);
    /// The product of the enabled groups' alphas.
    static float AlphaOf(const GameObject& object);

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

} // namespace engine

#pragma once
// Interface placement. A RectTransform places an object's rectangle in its parent's rectangle (or the
// screen's) by anchors, pivot and offset; the object's Transform stays its 3-D placement. A Canvas is the
// root of an interface: its rectangle is the whole screen. CanvasGroups switch a subtree's interaction,
// hit testing and alpha together.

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

    /// The rectangle in screen space, resolved against the parent's rectangle or the screen.
    Rect ScreenRect() const;
    /// The size in pixels.
    Vector2 Size() const { return ScreenRect().Size(); }

    static void Reflect(TypeBuilder<RectTransform>& t);
};

/// The root of an interface; disabling it hides its subtree and takes it out of hit testing.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    static void Reflect(TypeBuilder<Canvas>& t);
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

#pragma once
// What the interface shows: text and images on a RectTransform, and text placed in the 3-D world.

#include <string>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

/// Base of the interface's visible parts.
class Graphic : public Behaviour {
public:
    Color color = Color::White;
    /// Whether the pointer can hit it.
    bool raycastTarget = true;
    static void Reflect(TypeBuilder<Graphic>& t);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text on a RectTransform.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    static void Reflect(TypeBuilder<Text>& t);
};

/// Text placed in the world by the object's Transform.
class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::White;
    int fontSize = 0; ///< 0: the font's own size
    float characterSize = 1;
    static void Reflect(TypeBuilder<TextMesh>& t);
};

/// A sprite on a RectTransform, optionally filled only in part (bars, timers).
class Image : public Graphic {
public:
    Ref<Sprite> sprite;

    /// How much of a filled image shows, 0 to 1.
    float FillAmount() const { return fillAmount_; }
    /// Clamped into 0..1.
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

    static void Reflect(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1;
};

} // namespace engine

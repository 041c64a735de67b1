/*
 * Enters the interface's types in the shared TypeRegistry under their text names. Enums are given
 * as name and number pairs, and components are registered together with their base class.
 */
#include "platform/engine/ui/ui_types.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/gui.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"

namespace engine {

void RegisterUiTypes() {
    auto& r = TypeRegistry::Get();
    // These numbers repeat the enumerators' order in the TextAnchor declaration, so reordering or
    // inserting there means changing this table too, or names would map to the wrong anchor.
    r.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                              {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                              {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    r.RegisterEnum<ScaleMode>("ScaleMode", {{"StretchToFill", 0}, {"ScaleAndCrop", 1}, {"ScaleToFit", 2}});
    r.Register<Rect>("Rect");
    r.Register<RectTransform, Component>("RectTransform");
    r.Register<Canvas, Behaviour>("Canvas");
    r.RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    r.Register<CanvasScaler, Behaviour>("CanvasScaler");
    r.Register<CanvasGroup, Behaviour>("CanvasGroup");
    // The second type argument is the direct base and must follow the class declaration. Graphic
    // comes ahead of Text and Image, as Selectable does ahead of Button and Slider.
    r.Register<Graphic, Behaviour>("Graphic");
    r.Register<Text, Graphic>("Text");
    r.Register<Image, Graphic>("Image");
    r.Register<TextMesh, Component>("TextMesh");
    r.Register<Selectable, Behaviour>("Selectable");
    r.Register<Button, Selectable>("Button");
    r.Register<Slider, Selectable>("Slider");
    r.Register<EventSystem, Behaviour>("EventSystem");
}

} // namespace engine

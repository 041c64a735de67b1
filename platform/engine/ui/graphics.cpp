/*
 * Registers the fields and named setters of the visible interface parts with reflection, so that
 * data and callers by name can change them.
 */
#include "platform/engine/ui/graphics.h"

#include "platform/engine/ui/detail/field_with_setter.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Setter<Color>("color", [](Graphic& g, Color c) { g.color = c; });
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Setter<std::string>("text", [](Text& x, std::string s) { x.text = std::move(s); });
}

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Setter<std::string>("text", [](TextMesh& x, std::string s) { x.text = std::move(s); });
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite);
    // Data writes go through SetFillAmount, so a stored value of 1.7 becomes 1. A plain Field
    // would write the member directly and break its 0 to 1 range.
    detail::FieldWithSetter(t, "fillAmount", &Image::fillAmount_,
                            [](Image& i, float v) { i.SetFillAmount(v); });
    // The named setter takes the same clamped path as the field, so both ways of writing keep the
    // range.
    t.Setter<float>("fillAmount", [](Image& i, float v) {
         i.SetFillAmount(v);
     }).Setter<Sprite*>("sprite", [](Image& i, Sprite* s) { i.sprite = s; });
}

} // namespace engine

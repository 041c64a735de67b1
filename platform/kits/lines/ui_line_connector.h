#pragma once
// A line between interface elements: the connector's ordered end points, drawn each frame by the line
// renderer on its own object through their screen positions. Disabling the connector (or the renderer)
// stops the drawing.

#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/ui/rect_transform.h"

namespace kits::lines {

class UILineConnector : public engine::Behaviour {
public:
    /// The end points, in drawing order; an empty entry is skipped.
    engine::List<engine::Ref<engine::RectTransform>> transforms;

    /// Sets end point `index`; a script error past the end.
    void SetEndPoint(int index, engine::RectTransform* point) { transforms[index] = point; }

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<UILineConnector>& t);
};

void RegisterLineTypes();

} // namespace kits::lines

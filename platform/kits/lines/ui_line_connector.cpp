/*
 * Joins interface elements with a line by counting the filled entries, fitting the renderer's
 * position list to that count, then writing the centre of each filled entry's screen rectangle.
 */
#include "platform/kits/lines/ui_line_connector.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/render/renderers.h"

namespace kits::lines {

void UILineConnector::LateUpdate() {
    engine::LineRenderer* line = gameObject.TryGetComponent<engine::LineRenderer>();
    if (!line) return;
    int count = 0;
    for (const auto& point : transforms)
        if (point) ++count;
    // The positions list only grows or shrinks when the end points do: no allocation frame to frame.
    if (line->PositionCount() != count) line->SetPositionCount(count);
    // Counts filled positions, not list entries: for A, empty, B the positions 0 and 1 go to A and
    // B, matching the count above.
    int i = 0;
    for (const auto& point : transforms) {
        engine::RectTransform* rect = point.Get();
        if (!rect) continue;
        engine::Rect r = rect->ScreenRect();
        line->SetPosition(i++, {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
    }
}

void UILineConnector::Reflect(engine::TypeBuilder<UILineConnector>& t) {
    t.Field("transforms", &UILineConnector::transforms);
}

void RegisterLineTypes() {
    engine::TypeRegistry::Get().Register<UILineConnector, engine::Behaviour>("UILineConnector");
}

} // namespace kits::lines

#pragma once
// Where the window draws a placed banner or native ad: its size at the anchor the game asked for.

#include "platform/engine/math/math.h"
#include "platform/engine/ui/rect.h"
#include "platform/services/ad_types.h"

namespace frontend {

/// The ad's rect in pixels from the top left, y down; a width of 0 (smart banner) spans the screen.
engine::Rect AdRect(const services::PlacedAd& ad, engine::Vector2 screenSize);

} // namespace frontend

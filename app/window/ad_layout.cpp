/*
 * Turns an ad's size and anchor into a screen rectangle: both coordinates start centred, and the
 * switch overrides just the axis that the anchor pins to an edge.
 */
#include "app/window/ad_layout.h"

namespace frontend {

engine::Rect AdRect(const services::PlacedAd& ad, engine::Vector2 screen) {
    using services::AdPosition;
    const float w = ad.size.width > 0 ? static_cast<float>(ad.size.width) : screen.x;
    const float h = static_cast<float>(ad.size.height);
    // On a 1080 by 1920 screen a 320 by 50 ad starts at x 380, y 935; Bottom then replaces y with
    // 1870 and keeps x.
    float x = (screen.x - w) * 0.5f;
    float y = (screen.y - h) * 0.5f;
    switch (ad.position) {
    case AdPosition::Top:
        y = 0;
        break;
    case AdPosition::Bottom:
        y = screen.y - h;
        break;
    case AdPosition::TopLeft:
        x = 0, y = 0;
        break;
    case AdPosition::TopRight:
        x = screen.x - w, y = 0;
        break;
    case AdPosition::BottomLeft:
        x = 0, y = screen.y - h;
        break;
    case AdPosition::BottomRight:
        x = screen.x - w, y = screen.y - h;
        break;
    case AdPosition::MiddleLeft:
        x = 0;
        break;
    case AdPosition::MiddleRight:
        x = screen.x - w;
        break;
    case AdPosition::Center:
        break;
    }
    return {x, y, w, h};
}

} // namespace frontend

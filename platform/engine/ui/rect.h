#pragma once
// A rectangle in pixels: position of its minimum corner and its size.

#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

/// x and y name the minimum corner; which corner that is depends on the space (see its user).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Minimum edges inside, maximum edges outside, so abutting rectangles never both hold a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;

    static void Reflect(TypeBuilder<Rect>& t) {
        t.Field("x", &Rect::x)
            .Field("y", &Rect::y)
            .Field("width", &Rect::width)
            .Field("height", &Rect::height);
    }
};

} // namespace engine

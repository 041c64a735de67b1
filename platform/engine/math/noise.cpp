#include "platform/engine/math/math.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

namespace {

// A fixed shuffle of 0..255, repeated so that lookups of index + 1 need no wrap. Built from a fixed
// seed so every machine and every run sees the same noise.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 512> table{};
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x2545F491u;
    for (std::size_t i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        std::size_t j = (state >> 8) % (i + 1);
        std::uint8_t swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
    for (std::size_t i = 0; i < 256; ++i)
        table[256 + i] = table[i];
    return table;
}

constexpr std::array<std::uint8_t, 512> Permutation = MakePermutation();

// Eight unit gradients; with unit gradients 2-D noise stays within +-sqrt(1/2).
constexpr float Diagonal = 0.70710678f;
constexpr std::array<Vector2, 8> Gradients{{{1, 0},
                                            {-1, 0},
                                            {0, 1},
                                            {0, -1},
                                            {Diagonal, Diagonal},
                                            {-Diagonal, Diagonal},
                                            {Diagonal, -Diagonal},
                                            {-Diagonal, -Diagonal}}};

float GradientDot(int hash, float x, float y) {
    const Vector2& g = Gradients[static_cast<std::size_t>(hash & 7)];
    return g.x * x + g.y * y;
}

// 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at the cell edges, so no visible grid.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The lattice repeats every 256 cells; fmod is exact and keeps huge coordinates out of int overflow.
int WrapCell(float cell) {
    int index = static_cast<int>(std::fmod(cell, 256.0f));
    return index < 0 ? index + 256 : index;
}

} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float cellX = std::floor(x);
    float cellY = std::floor(y);
    float fx = x - cellX;
    float fy = y - cellY;
    int ix = WrapCell(cellX);
    int iy = WrapCell(cellY);

    int rowA = Permutation[static_cast<std::size_t>(ix)];
    int rowB = Permutation[static_cast<std::size_t>(ix + 1)];
    float n00 = GradientDot(Permutation[static_cast<std::size_t>(rowA + iy)], fx, fy);
    float n10 = GradientDot(Permutation[static_cast<std::size_t>(rowB + iy)], fx - 1.0f, fy);
    float n01 = GradientDot(Permutation[static_cast<std::size_t>(rowA + iy + 1)], fx, fy - 1.0f);
    float n11 = GradientDot(Permutation[static_cast<std::size_t>(rowB + iy + 1)], fx - 1.0f, fy - 1.0f);

    float u = Fade(fx);
    float v = Fade(fy);
    float noise = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    return Clamp01(0.5f + noise * Diagonal);
}

} // namespace engine

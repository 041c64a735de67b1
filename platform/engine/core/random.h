#pragma once
// The engine's one random source: seedable, so a run replays exactly.

#include <cstdint>

#include "platform/engine/math/math.h"

namespace engine {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    /// In [0, 1).
    double NextDouble();

private:
    std::uint64_t s_[2] = {};
};

class Random {
public:
    /// Seeds the game's stream, and the effects' stream from the same seed.
    static void InitState(std::uint64_t seed);
    /// min inclusive, max exclusive; min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Both ends included.
    static float Range(float min, float max);
    /// In 0..1, both ends included.
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
};

/// A second stream for what is only seen (the particles of effects): drawing from it never moves the game's
/// own sequence, so a muzzle flash more or less changes no shot's spread and no enemy's hit roll.
class EffectRandom {
public:
    /// min inclusive, max exclusive; min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Both ends included.
    static float Range(float min, float max);
    static Vector3 InsideUnitSphere();
};

} // namespace engine

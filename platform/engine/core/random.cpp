/*
 * Draws numbers and points from two separate streams, one held by the current engine and one in
 * EffectStream. Shared helpers scale the raw 32-bit draws, and the caller chooses the stream. The
 * sphere and circle methods redraw until a point fits, so they use a varying number of draws.
 */
#include "platform/engine/core/random.h"

#include <cmath>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
RandomSource& R() { return Engine::Current().GetRandom(); }

struct EffectStream {
    RandomSource source{0x9a27c1e5ull};
};
RandomSource& E() { return CurrentState<EffectStream>().source; }

int RangeOf(RandomSource& r, int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Scales by multiplying and keeping the high 32 bits. For 1 to 4 the span is 3, and a draw of
    // 2^31 gives 1, so the result is 2.
    return static_cast<int>(min + static_cast<std::int64_t>((r.NextU32() * span) >> 32));
}

float RangeOf(RandomSource& r, float min, float max) {
    // Dividing by 2^32 - 1 lets t reach exactly 1; NextDouble divides by 2^32 and stays below it.
    float t = static_cast<float>(r.NextU32() / 4294967295.0);
    return min + (max - min) * t;
}
} // namespace

void RandomSource::Seed(std::uint64_t seed) {
    // Each call advances seed, so the two words differ and cannot both be zero, a state the
    // generator would never leave.
    s_[0] = SplitMix(seed);
    s_[1] = SplitMix(seed);
}

std::uint32_t RandomSource::NextU32() {
    // xoroshiro128+: the same sequence on every platform, unlike the standard distributions.
    std::uint64_t s0 = s_[0], s1 = s_[1];
    std::uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
    s_[1] = Rotl(s1, 37);
    return static_cast<std::uint32_t>(result >> 32);
}

double RandomSource::NextDouble() { return NextU32() / 4294967296.0; }

void Random::InitState(std::uint64_t seed) {
    R().Seed(seed);
    E().Seed(seed ^ 0x5d1f3c9b7e2a4f61ull);
}

int Random::Range(int min, int maxExclusive) { return RangeOf(R(), min, maxExclusive); }

float Random::Range(float min, float max) { return RangeOf(R(), min, max); }

float Random::Value() { return static_cast<float>(R().NextU32() / 4294967295.0); }

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (SqrLength(v) <= 1) return v;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 v = InsideUnitSphere();
        float l = Length(v);
        // Points too near the centre are redrawn, since dividing by a tiny length would be
        // inaccurate or divide by zero.
        if (l > 1e-4f) return v / l;
    }
}

int EffectRandom::Range(int min, int maxExclusive) { return RangeOf(E(), min, maxExclusive); }

float EffectRandom::Range(float min, float max) { return RangeOf(E(), min, max); }

Vector3 EffectRandom::InsideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (SqrLength(v) <= 1) return v;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (SqrLength(v) <= 1) return v;
    }
}

} // namespace engine

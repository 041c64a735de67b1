#pragma once

#include "platform/engine/core/random.h"
#include "platform/engine/core/reflection.h"

namespace Kv {

/// A float range set by designers.
struct Kv_MinMaxRange {
    float rangeStart = 0;
    float rangeEnd = 0;

    /// Uniform between the ends, both included, from the seeded random source.
    float GetRandomValue() const { return engine::Random::Range(rangeStart, rangeEnd); }

    static void Reflect(engine::TypeBuilder<Kv_MinMaxRange>& t) {
        t.Field("rangeStart", &Kv_MinMaxRange::rangeStart).Field("rangeEnd", &Kv_MinMaxRange::rangeEnd);
    }
};

} // namespace Kv

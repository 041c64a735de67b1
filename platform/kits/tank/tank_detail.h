#pragma once
// Small helpers shared by the tank kit's components; not part of its API.

#include <array>
#include <optional>
#include <vector>

#include "platform/engine/core/routine.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/physics.h"

namespace kits::tank::detail {

inline constexpr int kMaxWheels = 8;

/// Scratch storage that a copy starts empty; it keeps its capacity, so steady-state queries allocate nothing.
template <class T> struct Scratch {
    std::vector<T> items;
    Scratch() = default;
    Scratch(const Scratch&) {}
    Scratch& operator=(const Scratch&) { return *this; }
};

/// The nearest solid hit along the ray that is not under `ignore`.
std::optional<engine::RaycastHit> RaycastIgnoring(engine::Vector3 origin, engine::Vector3 direction,
                                                  float maxDistance, const engine::Transform& ignore,
                                                  Scratch<engine::RaycastHit>& scratch);

} // namespace kits::tank::detail

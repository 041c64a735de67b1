#pragma once
// Counts heap allocations in a benchmark binary (link alloc_counter.cpp into it).

#include <cstdint>

namespace bench_support {
/// Allocations since the process started.
std::uint64_t AllocationCount();
} // namespace bench_support

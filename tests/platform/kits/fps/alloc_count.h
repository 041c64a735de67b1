#pragma once

#include <cstddef>

namespace fps_test {
/// C++ allocations since the test binary started.
std::size_t AllocationCount();
} // namespace fps_test

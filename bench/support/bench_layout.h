#pragma once
// The layout shared with a peer engine (../shared/bench/layout from the repo root, or FPS_BENCH_LAYOUT):
// static boxes, ray segments and the spheres dropped onto the boxes, read once per process.

#include <vector>

#include "platform/engine/math/math.h"

namespace bench_support {

struct LayoutBox {
    engine::Vector3 center;
    float half;
};
struct LayoutRay {
    engine::Vector3 from, to;
};
struct BenchLayout {
    std::vector<LayoutBox> boxes;
    std::vector<LayoutRay> rays;
    std::vector<engine::Vector3> spheres;
    float sphereRadius = 0.5f;
    /// Throws when the layout cannot be found or read.
    static const BenchLayout& Get();
};

} // namespace bench_support

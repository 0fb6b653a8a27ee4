#pragma once
// What one drawn frame cost: the renderer's own counts, for the debug overlay and benchmarks.

#include <cstddef>

namespace kd {

struct DrawStats {
    int drawCalls = 0;          ///< glDraw* calls this frame
    std::size_t instances = 0;  ///< mesh instances, shadows and particles drawn
    std::size_t triangles = 0;  ///< triangles submitted
};

}  // namespace kd

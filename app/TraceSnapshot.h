#pragma once
// --trace-every N: a "snapshot" line every N frames with where the hero and every live enemy,
// coin, reward and mask stand, for an outside player that sees the game only through the trace.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace kd {

class SceneObject;
class World;

class TraceSnapshot {
public:
    /// Writes a line after every `every` frames (above 0).
    explicit TraceSnapshot(std::uint64_t every);

    /// Writes the line when the frame just stepped is one of every `every`.
    void AfterStep(const World& world);

private:
    void AddPositions(const World& world, std::string_view tag);

    std::uint64_t every_;
    // Reserved, so that a snapshot allocates nothing on a field of usual size.
    std::vector<SceneObject*> found_;
    std::vector<Vec3> positions_;
};

}  // namespace kd

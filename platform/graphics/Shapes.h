#pragma once
// Shape geometry: the triangle meshes behind MeshRenderer's shapes, built once per kind and
// shared by every renderer of that kind (which is what lets the renderer draw them instanced).
//
// Meshes carry positions only: the renderer shades each triangle flat from its screen-space
// slope, so no normals are stored. Triangles wind so that cross(b - a, c - a) points out of the
// shape, in the game's left-handed frame.

#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/graphics/MeshRenderer.h"

namespace kd {

/// One shared mesh: a shape and, for rings and capsules, its proportions in whole steps.
struct MeshKey {
    Shape shape = Shape::Box;
    std::uint8_t detail = 0;  ///< ring: hole share in percent; capsule: end height in 5 % steps

    bool operator==(const MeshKey&) const = default;
};

/// The shared mesh a renderer draws with.
MeshKey MeshKeyFor(const MeshRenderer& renderer);

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> indices;  ///< three per triangle
};

/// The mesh of `key`, filling the unit cube centred on the origin (see MeshRenderer.h).
MeshData BuildMesh(MeshKey key);

}  // namespace kd

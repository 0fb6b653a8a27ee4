#include "platform/graphics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/maths/Maths.h"

namespace kd {

namespace {

// Low counts on purpose: flat-shaded facets are the game's look, and a thousand copies of a
// character stay cheap on a phone.
constexpr int kRoundSegments = 12;
constexpr int kSphereRings = 6;
constexpr int kRingSegments = 48;
constexpr int kCapsuleEndRings = 3;

// Adds triangles with shared corners, turning each one to face `outward`.
class MeshBuilder {
public:
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) {
            std::swap(b, c);
        }
        const std::uint16_t ia = Corner(a);
        const std::uint16_t ib = Corner(b);
        const std::uint16_t ic = Corner(c);
        // Collapsed corners (a pole's quad, a capsule with no straight band) make no triangle.
        if (ia != ib && ib != ic && ia != ic) {
            mesh_.indices.insert(mesh_.indices.end(), {ia, ib, ic});
        }
    }
    /// Two triangles a-b-c and a-c-d of a quad whose corners go round its edge.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    /// Outward for a convex shape centred on the origin: from the centre through the face.
    void ConvexTriangle(Vec3 a, Vec3 b, Vec3 c) { Triangle(a, b, c, a + b + c); }
    void ConvexQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) { Quad(a, b, c, d, a + b + c + d); }

    MeshData Take() { return std::move(mesh_); }

private:
    std::uint16_t Corner(Vec3 p) {
        const auto key = std::make_tuple(std::lround(p.x * 1e5f), std::lround(p.y * 1e5f),
                                         std::lround(p.z * 1e5f));
        const auto [it, added] =
            corners_.try_emplace(key, static_cast<std::uint16_t>(mesh_.positions.size()));
        if (added) {
            mesh_.positions.push_back(p);
        }
        return it->second;
    }

    MeshData mesh_;
    std::map<std::tuple<long, long, long>, std::uint16_t> corners_;
};

// A point on the circle of radius r at height y, `step` of `steps` round.
Vec3 OnCircle(float r, float y, int step, int steps) {
    const float angle =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(step) / static_cast<float>(steps);
    return {r * maths::Cos(angle), y, r * maths::Sin(angle)};
}

void AddBox(MeshBuilder& b) {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-0.5f, 0.5f}) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            Vec3 corners[4];
            const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
            const float vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = side;
                corners[i][u] = us[i];
                corners[i][v] = vs[i];
            }
            b.ConvexQuad(corners[0], corners[1], corners[2], corners[3]);
        }
    }
}

// Rings of latitude from the bottom pole to the top one; `profile` gives each ring's radius
// and height. Covers spheres and capsules.
template <class Profile>
void AddLathe(MeshBuilder& b, int rings, Profile profile) {
    for (int ring = 0; ring < rings; ++ring) {
        const auto [r0, y0] = profile(ring);
        const auto [r1, y1] = profile(ring + 1);
        for (int s = 0; s < kRoundSegments; ++s) {
            const Vec3 a = OnCircle(r0, y0, s, kRoundSegments);
            const Vec3 bb = OnCircle(r0, y0, s + 1, kRoundSegments);
            const Vec3 c = OnCircle(r1, y1, s + 1, kRoundSegments);
            const Vec3 d = OnCircle(r1, y1, s, kRoundSegments);
            if (r0 <= 0.0f) {
                b.ConvexTriangle(a, c, d);
            } else if (r1 <= 0.0f) {
                b.ConvexTriangle(a, bb, c);
            } else {
                b.ConvexQuad(a, bb, c, d);
            }
        }
    }
}

std::pair<float, float> SphereRing(int ring, int rings, float radiusY, float centreY) {
    const float latitude =
        std::numbers::pi_v<float> * (static_cast<float>(ring) / static_cast<float>(rings) - 0.5f);
    const float r = ring == 0 || ring == rings ? 0.0f : 0.5f * maths::Cos(latitude);
    return {r, centreY + radiusY * maths::Sin(latitude)};
}

void AddSphere(MeshBuilder& b) {
    AddLathe(b, kSphereRings, [](int ring) { return SphereRing(ring, kSphereRings, 0.5f, 0.0f); });
}

// Two half-spheres of height `end` joined by a straight band; ring kCapsuleEndRings is the
// bottom end's equator and the next one the top end's.
void AddCapsule(MeshBuilder& b, float end) {
    const int half = kCapsuleEndRings;
    AddLathe(b, 2 * half + 1, [=](int ring) {
        if (ring <= half) {
            return SphereRing(ring, 2 * half, end, -0.5f + end);
        }
        return SphereRing(ring - 1, 2 * half, end, 0.5f - end);
    });
}

void AddDisc(MeshBuilder& b, float y, float r) {
    const Vec3 centre{0.0f, y, 0.0f};
    for (int s = 0; s < kRoundSegments; ++s) {
        b.ConvexTriangle(centre, OnCircle(r, y, s, kRoundSegments),
                         OnCircle(r, y, s + 1, kRoundSegments));
    }
}

void AddCylinder(MeshBuilder& b) {
    for (int s = 0; s < kRoundSegments; ++s) {
        b.ConvexQuad(
            OnCircle(0.5f, -0.5f, s, kRoundSegments), OnCircle(0.5f, -0.5f, s + 1, kRoundSegments),
            OnCircle(0.5f, 0.5f, s + 1, kRoundSegments), OnCircle(0.5f, 0.5f, s, kRoundSegments));
    }
    AddDisc(b, -0.5f, 0.5f);
    AddDisc(b, 0.5f, 0.5f);
}

void AddCone(MeshBuilder& b) {
    const Vec3 apex{0.0f, 0.5f, 0.0f};
    for (int s = 0; s < kRoundSegments; ++s) {
        b.ConvexTriangle(apex, OnCircle(0.5f, -0.5f, s, kRoundSegments),
                         OnCircle(0.5f, -0.5f, s + 1, kRoundSegments));
    }
    AddDisc(b, -0.5f, 0.5f);
}

// A flat band round the y axis: top, bottom, outer and inner walls. Not convex, so each face
// names its own outward direction.
void AddRing(MeshBuilder& b, float inner) {
    const int n = kRingSegments;
    for (int s = 0; s < n; ++s) {
        const Vec3 outBottom0 = OnCircle(0.5f, -0.5f, s, n);
        const Vec3 outBottom1 = OnCircle(0.5f, -0.5f, s + 1, n);
        const Vec3 outTop0 = OnCircle(0.5f, 0.5f, s, n);
        const Vec3 outTop1 = OnCircle(0.5f, 0.5f, s + 1, n);
        const Vec3 inBottom0 = OnCircle(inner, -0.5f, s, n);
        const Vec3 inBottom1 = OnCircle(inner, -0.5f, s + 1, n);
        const Vec3 inTop0 = OnCircle(inner, 0.5f, s, n);
        const Vec3 inTop1 = OnCircle(inner, 0.5f, s + 1, n);
        const Vec3 radial = OnCircle(1.0f, 0.0f, 2 * s + 1, 2 * n);
        b.Quad(inTop0, outTop0, outTop1, inTop1, kUp);
        b.Quad(inBottom0, outBottom0, outBottom1, inBottom1, kDown);
        b.Quad(outBottom0, outBottom1, outTop1, outTop0, radial);
        if (inner > 0.0f) {
            b.Quad(inBottom0, inBottom1, inTop1, inTop0, -radial);
        }
    }
}

void AddPlane(MeshBuilder& b) {
    b.Quad({-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, kUp);
}

}  // namespace

MeshKey MeshKeyFor(const MeshRenderer& renderer) {
    const Shape shape = renderer.GetShape();
    if (shape == Shape::Ring) {
        const float inner = std::clamp(renderer.innerRadius, 0.0f, 0.99f);
        return {shape, static_cast<std::uint8_t>(std::lround(inner * 100.0f))};
    }
    if (shape == Shape::Capsule) {
        const Vec3 s = glm::abs(renderer.size);
        const float end = s.y > 0.0f ? 0.5f * std::min(s.x, s.z) / s.y : 0.5f;
        const long steps = std::lround(std::clamp(end, 0.05f, 0.5f) * 20.0f);
        return {shape, static_cast<std::uint8_t>(steps)};
    }
    return {shape, 0};
}

MeshData BuildMesh(MeshKey key) {
    MeshBuilder b;
    switch (key.shape) {
        case Shape::Box:
            AddBox(b);
            break;
        case Shape::Sphere:
            AddSphere(b);
            break;
        case Shape::Cylinder:
            AddCylinder(b);
            break;
        case Shape::Capsule:
            AddCapsule(b, std::clamp(static_cast<float>(key.detail) / 20.0f, 0.05f, 0.5f));
            break;
        case Shape::Cone:
            AddCone(b);
            break;
        case Shape::Ring:
            AddRing(b, 0.5f * std::min(static_cast<float>(key.detail) / 100.0f, 0.99f));
            break;
        case Shape::Plane:
            AddPlane(b);
            break;
    }
    return b.Take();
}

}  // namespace kd

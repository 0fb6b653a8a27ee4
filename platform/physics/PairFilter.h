#pragma once
// Private to the physics folder: which pairs of Bullet objects are tested at all, and the
// layer and kind marks by which the filter and the event gathering judge them.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace kd {

/// Marks kept in a Bullet object's user index 3 for the pair filter.
enum Flag : int { kTriggerFlag = 1, kDynamicFlag = 2 };

/// The collision group bit of `layer` (0 to 31; other values wrap).
inline int LayerBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

/// True when each of the two colliders' masks holds the other's layer.
inline bool LayersMeet(int layerA, int maskA, int layerB, int maskB) {
    return (maskA & LayerBit(layerB)) != 0 && (maskB & LayerBit(layerA)) != 0;
}

/// Skips the pairs that no rule needs: two colliders of one object, two solids of which
/// neither is simulated, bodies that a joint keeps apart. Every other pair is tested, whether
/// its objects are static, moved by code, kinematic or dynamic.
class PairFilter final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    /// False for the pairs above; Bullet then makes no contact algorithm for them.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

}  // namespace kd

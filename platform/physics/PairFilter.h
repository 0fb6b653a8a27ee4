#pragma once
// Private to the physics folder: which pairs of Bullet objects are tested at all, and the
// layer and kind marks by which the filter and the event gathering judge them.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <cstddef>
#include <vector>

#include "platform/physics/TriggerOverlap.h"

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
///
/// Trigger pairs of spheres and boxes (TriggerOverlap.h) are judged without contact points: they
/// keep their contact algorithm and manifold, made and dropped when Bullet would make and drop
/// them, so that Bullet's lists of pairs and manifolds, and with them the order in which the
/// solver meets solid contacts, stay as they would be; their overlaps are kept as touches.
class PairFilter final : public btCollisionDispatcher {
public:
    explicit PairFilter(btCollisionConfiguration* configuration);

    /// False for the pairs above; Bullet then makes no contact algorithm for them.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

    /// Makes room for `touches` overlaps per step.
    void Reserve(std::size_t touches) { touches_.reserve(touches); }
    /// Forgets the touches of the last step; call before each step.
    void ClearTouches() { touches_.clear(); }
    /// The trigger overlaps judged without points at the last step, in the broadphase's order.
    const std::vector<TriggerTouch>& Touches() const { return touches_; }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void JudgeWithoutPoints(btBroadphasePair& pair, btCollisionObject& first,
                            btCollisionObject& second);

    std::vector<TriggerTouch> touches_;
};

}  // namespace kd

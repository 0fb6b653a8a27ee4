#pragma once
// Bullet's sphere-sphere algorithm with room for a trigger pair's last verdict (TriggerVerdict.h).
// It is made, takes its manifold, tests and is dropped exactly as Bullet's own, at the same
// moments, so Bullet's lists of pairs and manifolds stay as they would be.
//
// Internal to the physics library; game code never sees it.

#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

#include "platform/physics/AlgorithmCreateFunc.h"
#include "platform/physics/TriggerVerdict.h"

namespace kd {

/// The Bullet algorithm for sphere-sphere pairs.
class SphereSphereAlgorithm final : public btSphereSphereCollisionAlgorithm {
public:
    /// Takes its manifold from the dispatcher at once, as Bullet's own does.
    SphereSphereAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                          const btCollisionObjectWrapper* first,
                          const btCollisionObjectWrapper* second)
        : btSphereSphereCollisionAlgorithm(nullptr, info, first, second) {}

    /// The pair's last verdict while it is a trigger pair judged without points.
    TriggerVerdict& Verdict() { return verdict_; }

    /// Register one for (sphere, sphere) with the dispatcher.
    using CreateFunc = AlgorithmCreateFunc<SphereSphereAlgorithm>;

private:
    TriggerVerdict verdict_;
};

}  // namespace kd

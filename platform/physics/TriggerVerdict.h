#pragma once
// Private to the physics folder: a trigger pair's last verdict, kept with the pair's contact
// algorithm so that a pair neither of whose sides moved is not judged again. Most trigger pairs
// of a busy field stand still between steps: the rewards' volumes on the ground, the castle's
// range around the fence, kinematic coins beside them.
//
// Everything a verdict reads of an object (its pose, its shape, its surface) changes through a
// call that advances its Bullet object's update revision; the adapter makes those calls only
// when a value differs, so an unchanged revision means an unchanged object. A dynamic body is
// moved by the simulation's own integration, which leaves the revision alone: a pair with one is
// always judged again.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/TriggerOverlap.h"

namespace kd {

class TriggerVerdict {
public:
    /// The touch of the pair when it overlaps, null when it does not: TriggerOverlaps judged
    /// again, or the last call's verdict when the pair has no dynamic body and neither object's
    /// update revision moved since that call.
    const TriggerTouch* Judge(const btCollisionObject& first, const btCollisionObject& second);

private:
    TriggerTouch touch_;
    int firstRevision_ = 0;
    int secondRevision_ = 0;
    bool known_ = false;
    bool overlaps_ = false;
};

/// Sets the object's friction and restitution where they differ (bit for bit), so that its
/// update revision moves only for a real change.
void SetSurface(btCollisionObject& object, btScalar friction, btScalar restitution);

}  // namespace kd

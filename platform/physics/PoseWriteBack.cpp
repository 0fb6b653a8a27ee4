// After the step: the poses that the simulation changed are written to the dynamic bodies'
// objects, parents before children; nothing else is written.

#include <algorithm>

#include "platform/physics/BulletConversions.h"
#include "platform/physics/PhysicsSimulation.h"

namespace kd {
namespace {

constexpr btScalar kRotationTolerance = 1e-6f;

int Depth(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* parent = object.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        ++depth;
    }
    return depth;
}

bool NearlySameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row) {
        if ((a[row] - b[row]).length2() > kRotationTolerance * kRotationTolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PhysicsSimulation::CarryBack() {
    moved_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const BodySlot* slot = bodies_[i].get();
        if (slot == nullptr || !slot->inWorld || slot->kinematic) {
            continue;
        }
        const btTransform& now = slot->body.getWorldTransform();
        const bool position = now.getOrigin() != slot->beforeStep.getOrigin();
        // Bullet re-normalises every rotation it integrates; only a real turn counts.
        const bool rotation = slot->body.getAngularVelocity().length2() > 0 ||
                              !NearlySameBasis(now.getBasis(), slot->beforeStep.getBasis());
        if (position || rotation) {
            moved_.push_back(MovedBody{Depth(slot->component->Object()),
                                       static_cast<std::int32_t>(i), position, rotation});
        }
    }
    // Parents first: writing a parent moves its children, which are written after it.
    std::sort(moved_.begin(), moved_.end(), [](const MovedBody& a, const MovedBody& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.slot < b.slot;
    });
    for (const MovedBody& entry : moved_) {
        BodySlot& slot = *bodies_[entry.slot];
        SceneObject& object = slot.component->Object();
        const btTransform pose = slot.body.getWorldTransform() * slot.offset.inverse();
        if (entry.rotation) {
            object.SetRotation(FromBullet(pose.getRotation()));
        }
        if (entry.position || (entry.rotation && slot.offset.getOrigin() != btVector3(0, 0, 0))) {
            object.SetPosition(FromBullet(pose.getOrigin()));
        }
    }
    for (const MovedBody& entry : moved_) {
        BodySlot& slot = *bodies_[entry.slot];
        slot.lastPosition = WorldPosition(slot.component->Object());
        slot.lastRotation = WorldRotation(slot.component->Object());
    }
}

}  // namespace kd

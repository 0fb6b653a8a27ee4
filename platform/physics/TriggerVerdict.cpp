/*
 * Keeps a trigger pair's last overlap result and measures again when it may be stale. SetSurface
 * supports this by leaving equal values alone, since Bullet's setters advance the revision that
 * Judge compares.
 */
#include "platform/physics/TriggerVerdict.h"

#include <bit>
#include <cstdint>

#include "platform/physics/PairFilter.h"

namespace kd {
namespace {

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself.
bool SameBits(btScalar a, btScalar b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

const TriggerTouch* TriggerVerdict::Judge(const btCollisionObject& first,
                                          const btCollisionObject& second) {
    const bool moving = ((first.getUserIndex3() | second.getUserIndex3()) & kDynamicFlag) != 0;
    const int firstRevision = first.getUpdateRevisionInternal();
    const int secondRevision = second.getUpdateRevisionInternal();
    // `known_` forces the first measurement, as fresh objects' revisions could equal the zeros
    // stored at the start.
    if (!known_ || moving || firstRevision != firstRevision_ || secondRevision != secondRevision_) {
        overlaps_ = TriggerOverlaps(first, second, touch_);
        firstRevision_ = firstRevision;
        secondRevision_ = secondRevision;
        known_ = true;
    }
    // The pointer leads into this object; the next measurement overwrites what it shows.
    return overlaps_ ? &touch_ : nullptr;
}

void SetSurface(btCollisionObject& object, btScalar friction, btScalar restitution) {
    if (!SameBits(object.getFriction(), friction)) {
        object.setFriction(friction);
    }
    if (!SameBits(object.getRestitution(), restitution)) {
        object.setRestitution(restitution);
    }
}

}  // namespace kd

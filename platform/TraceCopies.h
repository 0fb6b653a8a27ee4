#pragma once
// Which pooled copy an object is, for trace lines written far from its pool: a ragdoll falling,
// an enemy in a snapshot. The pool notes each copy it makes; anything under a copy asks.
// Nothing is kept while tracing is off.

#include "platform/Handle.h"

namespace kd {

class SceneObject;

class TraceCopies {
public:
    TraceCopies() = delete;

    /// Notes that `copy` is copy number `number` of its pool (as poolTake numbers it).
    static void Note(const SceneObject& copy, int number);
    /// The number of the nearest noted copy at or above `object`; -1 when there is none.
    static int Of(const SceneObject& object);
};

}  // namespace kd

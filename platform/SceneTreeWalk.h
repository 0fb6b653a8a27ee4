#pragma once
// A walk over an object and everything below it, for the world's own files.

#include <cstddef>

#include "platform/SceneObject.h"

namespace kd {

/// Calls `fn` on `object`, then on each child's tree in order (depth first, scene order).
template <class Fn>
void ForEachInTree(SceneObject& object, Fn&& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachInTree(object.Child(i), fn);
    }
}

}  // namespace kd

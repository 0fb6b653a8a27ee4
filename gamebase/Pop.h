#pragma once
// The pop that calls the eye to something new on screen: an ability button or the shop's button
// opening, a castle part or a mask appearing, the kill streak's number growing.

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace kd {

class TweenSystem;

/// How much an opened button or a new streak number grows in its pop.
inline constexpr float kPopSize = 1.4f;

/// Grows `target` to `size` times its size in 0.2 s of scaled time and shrinks it back to 1 in
/// 0.1 s, `times` times in a row; a step finding the object gone skips its tween.
Routine Pop(TweenSystem& tweens, ObjectRef target, float size, int times);

}  // namespace kd

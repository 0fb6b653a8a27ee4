#pragma once
// Launches: the game's one-step pushes (a coin's hop, a reward's throw, a cannon ball's shot,
// the mask's throw) are forces for one physics step at normal speed. Added as forces they would
// act over whatever step comes next, and a streak's slow motion cuts that step to a fifth: a coin
// would barely hop, a cannon ball would drop short. Given as the velocity they make, they look
// and reach the same at every time scale.

#include "platform/Math.h"

namespace kd {

class RigidBody;

/// The physics step at normal speed, 0.02 s: what every one-step push is measured for.
inline constexpr float kNormalPhysicsStep = 0.02f;

/// Adds to `body`'s velocity at once what `force`, acting over one normal physics step, would
/// add: force × 0.02 s ÷ mass. Whatever physics step runs next does not change the result.
void Launch(RigidBody& body, const Vec3& force);

/// Moves `from` toward `to` by at most `step` and never past it; a point within `step` of `to`
/// ends on it. The vacuum pulls use it, so a long frame cannot carry what is pulled past the
/// hero and back, frame after frame.
Vec3 PullToward(const Vec3& from, const Vec3& to, float step);

}  // namespace kd

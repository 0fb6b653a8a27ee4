#pragma once
// Private to the physics folder: how a contact combines its two colliders' surfaces.

namespace kd {

/// Makes every contact in the process take the mean of its two colliders' friction and
/// bounciness (as Unity does), not Bullet's product, so that a bouncy ball bounces off a wall
/// that has no bounce of its own. Bullet keeps this in globals: call it once, before any step.
void UseMeanMaterials();

}  // namespace kd

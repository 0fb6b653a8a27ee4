/*
 * Switches the combo's points on together, and between combos turns their manager to a random
 * heading.
 */
#include "abilities/ComboRefsManager.h"

#include "platform/World.h"

namespace kd {

namespace {
constexpr int kHeadings = 361;  // 0 to 360 degrees, both included
}  // namespace

void ComboRefsManager::ComboEnable() {
    for (const ObjectRef& point : Refs) {
        SetActive(point, true);
    }
}

void ComboRefsManager::ComboDisable() {
    // 0 and 360 are the same heading, so it is drawn twice as often as any other.
    const int degrees = GetWorld()->Rng().Range(0, kHeadings);
    Object().SetRotation(AngleAxis(static_cast<float>(degrees), kUp));
}

}  // namespace kd

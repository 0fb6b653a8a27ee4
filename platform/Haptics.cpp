/*
 * Traces each requested pulse, then passes it to the output of the world's HapticSystem if one is
 * installed, switched on and connected.
 */
#include "platform/Haptics.h"

#include <memory>

#include "platform/Trace.h"

namespace kd {

HapticSystem& HapticSystem::Install(World& world) {
    if (HapticSystem* existing = world.FindSystem<HapticSystem>()) {
        return *existing;
    }
    return world.AddSystem(std::make_unique<HapticSystem>());
}

void HapticSystem::Pulse(World& world, const HapticPulse& pulse) {
    HapticSystem* haptics = world.FindSystem<HapticSystem>();
    // A world without the service is traced as on, since no switch has turned it off.
    const bool on = haptics == nullptr || haptics->on_;
    TraceEvent("haptic").Field("name", pulse.name).Field("seconds", pulse.seconds).Field("on", on);
    if (haptics != nullptr && on && haptics->output_ != nullptr) {
        haptics->output_->Rumble(pulse.strength, pulse.seconds);
    }
}

}  // namespace kd

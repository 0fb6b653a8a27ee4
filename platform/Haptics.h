#pragma once
// The device's rumble, by named pulses. The game asks for a pulse where its event happens; what
// is felt is the program's business: the window rumbles through a haptic output when the device
// has one (platform/audio/Rumble.h); a desktop or a headless run feels nothing. Every request is
// a `haptic` line in the trace, felt or not.
//
//   HapticSystem::Pulse(*GetWorld(), haptics::kKill);

#include <string_view>

#include "platform/World.h"

namespace kd {

/// A pulse the game asks for: its trace name, its strength (0 to 1) and its length.
struct HapticPulse {
    std::string_view name;
    float strength = 0.5f;
    float seconds = 0.05f;
};

/// Where pulses are felt. Rumble is called on the game thread and must return at once.
class HapticOutput {
public:
    virtual ~HapticOutput() = default;
    /// Rumbles at `strength` (0 to 1) for `seconds`, over any rumble still going.
    virtual void Rumble(float strength, float seconds) = 0;
};

class HapticSystem final : public WorldSystem {
public:
    /// The world's haptic service, added when it has none.
    static HapticSystem& Install(World& world);
    /// Traces `pulse`, then rumbles it on the output when there is one and haptics are on. A
    /// world without the service traces only. Allocates nothing.
    static void Pulse(World& world, const HapticPulse& pulse);

    /// The output pulses go to; null (the default) is none. Not owned: it must outlive the
    /// world or be set back to null first.
    void SetOutput(HapticOutput* output) { output_ = output; }
    /// The player's switch; on until switched off.
    void SetOn(bool on) { on_ = on; }
    /// True unless the player's switch is off.
    bool On() const { return on_; }

private:
    HapticOutput* output_ = nullptr;
    bool on_ = true;
};

}  // namespace kd

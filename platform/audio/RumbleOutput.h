#pragma once
// The device's rumble through SDL2's haptic support: a phone's vibrator, a gamepad's motors.
// A desktop without either has none, and the game then feels nothing, without a word.
// Only app/ links this (with SDL).

#include <memory>
#include <string>

#include "platform/Haptics.h"

struct _SDL_Haptic;

namespace kd {

class RumbleOutput final : public HapticOutput {
public:
    /// The first haptic device that can rumble; null with the reason in `error` when there is
    /// none.
    static std::unique_ptr<RumbleOutput> Open(std::string& error);
    ~RumbleOutput() override;
    RumbleOutput(const RumbleOutput&) = delete;
    RumbleOutput& operator=(const RumbleOutput&) = delete;

    /// Rumbles at `strength` (0 to 1) for `seconds`.
    void Rumble(float strength, float seconds) override;

private:
    explicit RumbleOutput(_SDL_Haptic* device) : device_(device) {}

    _SDL_Haptic* device_;
};

}  // namespace kd

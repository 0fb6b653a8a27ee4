/*
 * Opens SDL's first haptic device, keeps it for the object's lifetime and turns each request into
 * a timed rumble.
 */
#include "platform/audio/RumbleOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlLibrary.h"

namespace kd {

std::unique_ptr<RumbleOutput> RumbleOutput::Open(std::string& error) {
    if (!LoadSdl(error)) {
        return nullptr;
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        error = std::string("no rumble: ") + Sdl().SDL_GetError();
        return nullptr;
    }
    SDL_Haptic* device = Sdl().SDL_NumHaptics() > 0 ? Sdl().SDL_HapticOpen(0) : nullptr;
    // The tests run in order, so a null device never reaches the SDL calls; an opened one that
    // fails is closed again below.
    if (device == nullptr || Sdl().SDL_HapticRumbleSupported(device) != SDL_TRUE ||
        Sdl().SDL_HapticRumbleInit(device) != 0) {
        error = "no rumble on this device";
        if (device != nullptr) {
            Sdl().SDL_HapticClose(device);
        }
        Sdl().SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return nullptr;
    }
    return std::unique_ptr<RumbleOutput>(new RumbleOutput(device));
}

RumbleOutput::~RumbleOutput() {
    // The device is closed before the subsystem it belongs to is released.
    Sdl().SDL_HapticClose(device_);
    Sdl().SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void RumbleOutput::Rumble(float strength, float seconds) {
    // Negative times become 0 before the unsigned cast, which would otherwise yield a huge
    // duration; 0.25 seconds gives 250.
    const auto milliseconds = static_cast<Uint32>(std::lround(std::max(0.0f, seconds) * 1000.0f));
    Sdl().SDL_HapticRumblePlay(device_, std::clamp(strength, 0.0f, 1.0f), milliseconds);
}

}  // namespace kd

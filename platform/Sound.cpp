/*
 * Traces a sound request, then passes it to the world's output when the service exists, is
 * switched on and has one.
 */
#include "platform/Sound.h"

#include <memory>

#include "platform/Trace.h"

namespace kd {

SoundSystem& SoundSystem::Install(World& world) {
    if (SoundSystem* existing = world.FindSystem<SoundSystem>()) {
        return *existing;
    }
    return world.AddSystem(std::make_unique<SoundSystem>());
}

void SoundSystem::Play(World& world, std::string_view name) {
    SoundSystem* sounds = world.FindSystem<SoundSystem>();
    const bool on = sounds == nullptr || sounds->on_;
    // The temporary event ends at the semicolon, so its line is written before the output starts.
    TraceEvent("sound").Field("name", name).Field("on", on);
    if (sounds != nullptr && on && sounds->output_ != nullptr) {
        sounds->output_->Play(name);
    }
}

}  // namespace kd

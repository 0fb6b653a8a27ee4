/*
 * Passes requests for effects and music to an optional output and remembers the switch, the
 * volumes and the last music asked for. The static calls look up the world's service and trace
 * each request even when it stays silent. A new output, a flipped switch or new music all go
 * through SendMusic, which tells the output what to loop.
 */
#include "platform/Sound.h"

#include <algorithm>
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
    TraceEvent("sound").Field("name", name).Field("on", on);
    if (sounds != nullptr && on && sounds->output_ != nullptr) {
        sounds->output_->Play(name);
    }
}

void SoundSystem::PlayMusic(World& world, std::string_view name) {
    SoundSystem* sounds = world.FindSystem<SoundSystem>();
    const bool on = sounds == nullptr || sounds->on_;
    TraceEvent("music").Field("name", name).Field("on", on);
    if (sounds != nullptr) {
        // Stored even while the sound is off, so that SetOn(true) can start it later.
        sounds->music_.assign(name);
        sounds->SendMusic();
    }
}

void SoundSystem::SetOutput(SoundOutput* output) {
    output_ = output;
    if (output_ != nullptr) {
        output_->SetVolumes(effectsVolume_, musicVolume_);
        SendMusic();
    }
}

void SoundSystem::SetOn(bool on) {
    if (on != on_) {
        on_ = on;
        SendMusic();
    }
}

void SoundSystem::SetVolumes(float effects, float music) {
    effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    if (output_ != nullptr) {
        output_->SetVolumes(effectsVolume_, musicVolume_);
    }
}

void SoundSystem::SendMusic() const {
    if (output_ != nullptr) {
        // An empty name stops the loop while music_ keeps the request.
        output_->PlayMusic(on_ ? std::string_view(music_) : std::string_view());
    }
}

}  // namespace kd

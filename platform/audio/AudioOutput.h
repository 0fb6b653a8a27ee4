#pragma once
// The window's sound: SDL2's audio device playing the game's own effects (SoundBank) through a
// Mixer. Effects start at once on the game thread; the device's thread mixes them. Only app/
// links this (with SDL); the game reaches sound through platform/Sound.h.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Sound.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

namespace kd {

class SceneObject;

class AudioOutput final : public SoundOutput {
public:
    /// Opens the default audio device and synthesizes the effects of `sounds` at its rate;
    /// null with the reason in `error` when there is no device.
    static std::unique_ptr<AudioOutput> Open(const SceneObject& sounds, std::string& error);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Starts effect `name`; an unknown name plays nothing.
    void Play(std::string_view name) override;
    /// The effects' names, as the bank made them.
    const SoundBank& Bank() const { return *bank_; }

private:
    AudioOutput() = default;
    static void Fill(void* self, unsigned char* stream, int bytes);

    std::uint32_t device_ = 0;
    std::unique_ptr<SoundBank> bank_;
    Mixer mixer_;
};

}  // namespace kd

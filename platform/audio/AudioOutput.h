#pragma once
// The window's sound: SDL2's audio device playing the game's own effects and music (SoundBank)
// through a Mixer. Requests return at once on the game thread, passed to the device's thread
// without a lock (platform/audio/Mixer.h). Only app/ links this (with SDL); the game reaches
// sound through platform/Sound.h.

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
    /// Opens the default audio device and synthesizes the sounds of `sounds` at its rate;
    /// null with the reason in `error` when there is no device.
    static std::unique_ptr<AudioOutput> Open(const SceneObject& sounds, std::string& error);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Starts effect `name`; an unknown name plays nothing.
    void Play(std::string_view name) override;
    /// Loops music `name` in place of the one before; "" or an unknown name fades it out.
    void PlayMusic(std::string_view name) override;
    /// The effects' and the music's volumes, 0 to 1.
    void SetVolumes(float effects, float music) override;

private:
    AudioOutput() = default;
    static void Fill(void* self, unsigned char* stream, int bytes);

    std::uint32_t device_ = 0;
    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace kd

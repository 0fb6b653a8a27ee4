/*
 * Joins an SDL playback device to the bank of synthesized sounds and the mixer. Play, PlayMusic
 * and SetVolumes pass spans and levels to the mixer on the caller's thread, while SDL's own thread
 * calls Fill for each buffer. The bank and mixer must exist before the device is unpaused, since
 * Fill uses the mixer unchecked.
 */
#include "platform/audio/AudioOutput.h"

#include <span>

#include "platform/sdl/SdlLibrary.h"

namespace kd {

namespace {
constexpr int kWantedRate = 48000;
constexpr Uint16 kBufferFrames = 512;  // about 10 ms: an effect starts within a frame
}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(const SceneObject& sounds, std::string& error) {
    if (!LoadSdl(error)) {
        return nullptr;
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + Sdl().SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = &AudioOutput::Fill;
    wanted.userdata = output.get();
    SDL_AudioSpec got{};
    output->device_ =
        Sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    // Zero is SDL's failure value; with device_ at 0 the destructor skips its cleanup, so the
    // subsystem is released here.
    if (output->device_ == 0) {
        error = std::string("no sound: ") + Sdl().SDL_GetError();
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL may grant another rate than kWantedRate, so both are built for got.freq.
    output->bank_ = std::make_unique<SoundBank>(sounds, got.freq);
    output->mixer_ = std::make_unique<Mixer>(got.freq);
    Sdl().SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    // Closing the device ends the callbacks while the mixer and bank still exist: members are
    // destroyed after this body.
    if (device_ != 0) {
        Sdl().SDL_CloseAudioDevice(device_);
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::Play(std::string_view name) {
    mixer_->Start(bank_->Find(name));
}

void AudioOutput::PlayMusic(std::string_view name) {
    mixer_->Loop(bank_->FindLoop(name));
}

void AudioOutput::SetVolumes(float effects, float music) {
    mixer_->SetVolume(Channel::Effects, effects);
    mixer_->SetVolume(Channel::Music, music);
}

void AudioOutput::Fill(void* self, unsigned char* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    // SDL hands out a float buffer as bytes: the format asked for above, mono.
    float* samples = reinterpret_cast<float*>(stream);
    output->mixer_->Mix({samples, static_cast<std::size_t>(bytes) / sizeof(float)});
}

}  // namespace kd

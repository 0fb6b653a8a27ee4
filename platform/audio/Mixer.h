#pragma once
// Mixes what plays into the audio device's buffer: a fixed set of effect voices over one music
// loop, each channel at the player's volume, the music turned down while effects sound
// (ducking), the sum given headroom and passed through a limiter so that it never clips.
//
// Start, Loop and SetVolume run on the game thread and Mix on the device's: they meet through a
// lock-free command ring and atomics, so the game never holds a lock the audio thread waits on.
// No call allocates.

#include <array>
#include <atomic>
#include <cstddef>
#include <span>

#include "platform/audio/CommandQueue.h"
#include "platform/audio/Limiter.h"

namespace kd {

enum class Channel { Effects, Music };

class Mixer {
public:
    static constexpr std::size_t kVoices = 16;
    /// What the sum of the voices is scaled by before the limiter: -4.4 dB.
    static constexpr float kHeadroom = 0.6f;
    /// The music's share of its volume while an effect plays.
    static constexpr float kDucked = 0.45f;

    /// A mixer for a device playing `sampleRate` samples a second.
    explicit Mixer(int sampleRate);

    /// Starts `samples` (which must outlive their playing) over whatever plays, from the next
    /// Mix. With every voice busy, the one nearest its end gives way. Empty samples start nothing.
    void Start(std::span<const float> samples);
    /// Plays `samples` (which must outlive their playing) over and over as the music, fading
    /// out the loop before; empty fades the music out.
    void Loop(std::span<const float> samples);
    /// The channel's volume, 0 to 1 (clamped); the mix glides there within a few milliseconds.
    void SetVolume(Channel channel, float volume);

    /// Writes the mix into `out` (silence where nothing plays), its magnitude at most
    /// Limiter::kCeiling, and moves every voice on; an effect that reaches its end is free again.
    void Mix(std::span<float> out);
    /// Effects playing as the last Mix left them; read on the mixing thread.
    std::size_t Playing() const;

private:
    struct Voice {
        std::span<const float> samples;
        std::size_t played = 0;
    };
    struct Command {
        bool music = false;
        std::span<const float> samples;
    };
    void Take(const Command& command);
    void StartVoice(std::span<const float> samples);
    void AddEffects(std::span<float> out);
    float NextMusicSample(bool effectsSounding);

    CommandQueue<Command, 64> commands_;
    std::array<std::atomic<float>, 2> volumeWanted_{};
    std::array<Voice, kVoices> voices_{};
    std::span<const float> music_;
    std::span<const float> musicNext_;
    bool musicChanging_ = false;
    std::size_t musicPlayed_ = 0;
    float musicFade_ = 0.0f;
    float duck_ = 1.0f;
    std::array<float, 2> volume_{1.0f, 1.0f};
    float glide_;     // volume and fade steps toward their aim, a share a sample
    float duckDown_;  // how fast the music gives way to an effect
    float duckUp_;    // and comes back after it
    float fadeStep_;  // the music's fade in and out, per sample
    Limiter limiter_;
};

}  // namespace kd

#pragma once
// Mixes the effects that are playing into the audio device's buffer: a fixed set of voices, each
// an effect's samples and how far it has played. Neither call allocates. The two calls run on
// different threads (Start on the game's, Mix on the device's): the caller keeps them apart,
// as AudioOutput does with the device's lock.

#include <array>
#include <cstddef>
#include <span>

namespace kd {

class Mixer {
public:
    static constexpr std::size_t kVoices = 16;

    /// Starts `samples` (which must outlive their playing) over whatever plays. With every voice
    /// busy, the one nearest its end gives way. Empty samples start nothing.
    void Start(std::span<const float> samples);
    /// Writes the sum of the playing voices into `out` (silence where none plays), limited to
    /// -1..1, and moves them on; a voice that reaches its end is free again.
    void Mix(std::span<float> out);
    /// Voices playing now.
    std::size_t Playing() const;

private:
    struct Voice {
        std::span<const float> samples;
        std::size_t played = 0;
    };
    std::array<Voice, kVoices> voices_{};
};

}  // namespace kd

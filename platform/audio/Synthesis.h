#pragma once
// Synthesis of the game's sounds from their recipes (platform/audio/Tone.h, Melody.h), at the
// output's rate. Every wave is band-limited: a periodic wave is the sum of its partials up to
// kBrightestHz (fading out over the last fifth, so that a gliding tone never drops one with a
// click), and noise passes a steep low-pass filter there. Nothing is louder than full scale: a
// recipe that adds up beyond it is scaled down as a whole rather than clipped.

#include <span>
#include <vector>

namespace kd {

class Melody;
class Tone;

/// The highest pitch any sound holds; above it the output stays silent but for rounding.
inline constexpr float kBrightestHz = 10000.0f;

/// The samples of one effect made of `tones`: as long as its latest tone, mono, within -1..1.
std::vector<float> Synthesize(std::span<const Tone* const> tones, int sampleRate);

/// One loop of music made of `parts`: as long as the longest part, the shorter ones repeated in
/// it, and notes that ring past its end heard at its start, so that it repeats without a seam.
std::vector<float> SynthesizeLoop(std::span<const Melody* const> parts, int sampleRate);

}  // namespace kd

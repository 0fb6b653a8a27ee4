/*
 * Renders the tones of each child object into one mono float buffer while the bank is built, then
 * serves those buffers by name. For each child the constructor collects its tones and calls
 * Synthesize, which sizes the buffer to the latest tone end, lets AddTone mix each tone in, and
 * clamps the sum. The spans and names handed out point into the bank's own storage, so they must
 * not outlive it.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/SceneObject.h"
#include "platform/audio/Tone.h"
#include "platform/maths/Maths.h"

namespace kd {

namespace {

// The noise of a tone is the same at every start: a small generator of its own, seeded by the
// tone's place in its effect, so that no effect depends on the game's random numbers.
class NoiseSource {
public:
    // A xorshift state of 0 would stay 0 for good, so the seed is scaled and offset first: seed 1
    // starts at 2654435762.
    explicit NoiseSource(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on -1..1.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

float WaveAt(Wave wave, double phase) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return maths::Sin(static_cast<float>(2.0 * std::numbers::pi * cycle));
        case Wave::Square:
            return cycle < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle:
            // Starts at its peak: cycle 0 gives 1, 0.5 gives -1, and it climbs back from there.
            return static_cast<float>(4.0 * std::abs(cycle - 0.5) - 1.0);
        case Wave::Saw:
            return static_cast<float>(2.0 * cycle - 1.0);
        case Wave::Noise:
            // Noise has no shape to compute from the phase; AddTone uses its held random value
            // instead.
            break;
    }
    return 0.0f;
}

// A quick rise, then a fall that slows toward silence, as a struck or plucked sound does.
float Envelope(const Tone& tone, double t) {
    // An attack of 0 starts at full level, which also avoids dividing by it.
    const double rise = tone.attack > 0.0f ? std::min(1.0, t / tone.attack) : 1.0;
    // Squared below: halfway through the tone, left is 0.5 and the level a quarter of the volume.
    const double left = 1.0 - t / tone.seconds;
    return static_cast<float>(tone.volume * rise * left * left);
}

std::size_t SampleCount(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::ceil(seconds * sampleRate));
}

// Mixes one tone into `out`, which must already reach to its end. A tone with an unknown wave name
// adds nothing.
void AddTone(const Tone& tone, std::uint32_t seed, int sampleRate, std::vector<float>& out) {
    Wave wave{};
    if (!tone.WaveKind(wave)) {
        return;
    }
    NoiseSource noise(seed);
    float held = noise.Next();
    const std::size_t begin = SampleCount(tone.delay, sampleRate);
    const std::size_t count = SampleCount(tone.seconds, sampleRate);
    const double glide = static_cast<double>(tone.to) / tone.from;
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Halfway from 440 to 880 Hz this gives 440 × √2, about 622 Hz, not 660.
        const double frequency =
            tone.from * maths::Pow(static_cast<float>(glide),
                                   static_cast<float>(t / tone.seconds));  // even in pitch
        // The phase is accumulated because the frequency changes: computing it from t alone would
        // make the wave jump during a glide.
        const double next = phase + frequency / sampleRate;
        // Noise takes a new value when the phase passes a whole cycle, so the tone's pitch sets
        // how often it changes.
        if (wave == Wave::Noise && std::floor(next) != std::floor(phase)) {
            held = noise.Next();
        }
        phase = next;
        const float value = wave == Wave::Noise ? held : WaveAt(wave, phase);
        out[begin + i] += value * Envelope(tone, t);
    }
}

}  // namespace

std::vector<float> Synthesize(std::span<const Tone* const> tones, int sampleRate) {
    double length = 0.0;
    for (const Tone* tone : tones) {
        length = std::max(length, static_cast<double>(tone->delay) + tone->seconds);
    }
    // The extra sample is needed because AddTone rounds delay and duration up separately: 1.5 and
    // 1.5 samples take 2 + 2 = 4 places, while their sum rounds to 3.
    std::vector<float> samples(SampleCount(length, sampleRate) + 1, 0.0f);
    std::uint32_t seed = 1;
    for (const Tone* tone : tones) {
        AddTone(*tone, seed++, sampleRate, samples);
    }
    for (float& sample : samples) {
        // Clamped only after all tones are summed: overlapping values of 0.8 and 0.7 make 1.5,
        // which becomes 1.
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    return samples;
}

SoundBank::SoundBank(const SceneObject& sounds, int sampleRate) {
    std::vector<Tone*> tones;
    for (std::size_t i = 0; i < sounds.ChildCount(); ++i) {
        const SceneObject& effect = sounds.Child(i);
        tones.clear();
        effect.GetComponents(tones);
        // A child without tones gets no entry, so Find answers for it as for an unknown name.
        if (!tones.empty()) {
            effects_.push_back({effect.Name(), Synthesize(tones, sampleRate)});
        }
    }
}

// Searches in order, so of two effects with the same name the first is found.
std::span<const float> SoundBank::Find(std::string_view name) const {
    for (const Effect& effect : effects_) {
        if (effect.name == name) {
            return effect.samples;
        }
    }
    return {};
}

std::vector<std::string_view> SoundBank::Names() const {
    std::vector<std::string_view> names;
    for (const Effect& effect : effects_) {
        names.emplace_back(effect.name);
    }
    return names;
}

}  // namespace kd

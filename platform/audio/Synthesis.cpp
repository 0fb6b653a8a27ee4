#include "platform/audio/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/audio/Melody.h"
#include "platform/audio/Tone.h"

namespace kd {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Short enough to sound struck, long enough that the start is no click.
constexpr double kShortestAttack = 0.003;
// The brightest partial fades from this share of kBrightestHz to none at it.
constexpr double kFadeFrom = 0.8;
// A triangle's partials fall by the square of their number: past this one they are inaudible.
constexpr int kTrianglePartials = 41;
// The noise filter: a windowed sinc of 2 × kFilterHalf + 1 taps.
constexpr int kFilterHalf = 48;

// The noise of a tone is the same at every start: a small generator of its own, seeded by the
// tone's place in its effect, so that no effect depends on the game's random numbers.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

double Brightest(int sampleRate) {
    return std::min(static_cast<double>(kBrightestHz), 0.45 * sampleRate);
}

// How much of a partial at `hz` is kept: all of it well below the brightest pitch, none above.
double PartialWeight(double hz, double brightest) {
    if (hz <= kFadeFrom * brightest) {
        return 1.0;
    }
    if (hz >= brightest) {
        return 0.0;
    }
    const double x = (hz - kFadeFrom * brightest) / ((1.0 - kFadeFrom) * brightest);
    return 0.5 + 0.5 * std::cos(std::numbers::pi * x);
}

// The amplitude of partial `k` of a wave whose value is 0 at phase 0 (a sine series).
double PartialAmplitude(Wave wave, int k) {
    constexpr double kPi = std::numbers::pi;
    switch (wave) {
        case Wave::Sine:
            return k == 1 ? 1.0 : 0.0;
        case Wave::Square:
            return k % 2 == 1 ? 4.0 / (kPi * k) : 0.0;
        case Wave::Saw:
            return (k % 2 == 1 ? 2.0 : -2.0) / (kPi * k);
        case Wave::Triangle:
            return k % 2 == 1 ? ((k / 2) % 2 == 0 ? 8.0 : -8.0) / (kPi * kPi * k * k) : 0.0;
        case Wave::Noise:
            break;
    }
    return 0.0;
}

// The wave at `phase` (in cycles) summed over its partials below the brightest pitch; sin(kθ)
// comes from the two before it (Chebyshev's recurrence), one multiply-add a partial.
double BandLimited(Wave wave, double phase, double frequency, double brightest) {
    const double theta = kTwoPi * (phase - std::floor(phase));
    const double twiceCos = 2.0 * std::cos(theta);
    int partials = static_cast<int>(brightest / frequency);
    if (wave == Wave::Sine) {
        partials = std::min(partials, 1);
    } else if (wave == Wave::Triangle) {
        partials = std::min(partials, kTrianglePartials);
    }
    double before = 0.0;
    double current = std::sin(theta);
    double sum = 0.0;
    for (int k = 1; k <= partials; ++k) {
        sum += current * PartialAmplitude(wave, k) * PartialWeight(k * frequency, brightest);
        const double next = twiceCos * current - before;
        before = current;
        current = next;
    }
    return sum;
}

// A windowed-sinc low-pass (Blackman window): below -70 dB a little past its cutoff.
std::vector<float> LowPass(const std::vector<float>& in, double cutoff, int sampleRate) {
    const double fc = cutoff / sampleRate;
    std::vector<double> taps(2 * kFilterHalf + 1);
    double total = 0.0;
    for (int n = -kFilterHalf; n <= kFilterHalf; ++n) {
        const double sinc = n == 0 ? 2.0 * fc : std::sin(kTwoPi * fc * n) / (std::numbers::pi * n);
        const double w = static_cast<double>(n + kFilterHalf) / (2 * kFilterHalf);
        const double blackman =
            0.42 - 0.5 * std::cos(kTwoPi * w) + 0.08 * std::cos(2.0 * kTwoPi * w);
        taps[static_cast<std::size_t>(n + kFilterHalf)] = sinc * blackman;
        total += sinc * blackman;
    }
    std::vector<float> out(in.size(), 0.0f);
    const auto size = static_cast<std::ptrdiff_t>(in.size());
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        double sum = 0.0;
        for (std::ptrdiff_t n = -kFilterHalf; n <= kFilterHalf; ++n) {
            const std::ptrdiff_t j = i - n;
            if (j >= 0 && j < size) {
                sum += taps[static_cast<std::size_t>(n + kFilterHalf)] *
                       in[static_cast<std::size_t>(j)];
            }
        }
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum / total);
    }
    return out;
}

// A smooth rise from silence, then a fall that slows toward silence at the end, as a struck or
// plucked sound does: zero at both ends, so that no tone clicks.
double Envelope(const Tone& tone, double t) {
    const double attack = std::max(kShortestAttack, static_cast<double>(tone.attack));
    const double rise = t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack) : 1.0;
    const double left = std::max(0.0, 1.0 - t / tone.seconds);
    return tone.volume * rise * left * left;
}

std::size_t SampleCount(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::ceil(seconds * sampleRate));
}

// The tone's raw wave, one value a sample, before its envelope.
std::vector<float> RawWave(const Tone& tone, Wave wave, std::uint32_t seed, int sampleRate) {
    const std::size_t count = SampleCount(tone.seconds, sampleRate);
    const double brightest = Brightest(sampleRate);
    const double glide = static_cast<double>(tone.to) / tone.from;
    std::vector<float> raw(count);
    NoiseSource noise(seed);
    float held = noise.Next();
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = tone.from * std::pow(glide, t / tone.seconds);  // even in pitch
        if (wave == Wave::Noise) {
            raw[i] = held;
        } else {
            raw[i] = static_cast<float>(BandLimited(wave, phase, frequency, brightest));
        }
        const double next = phase + frequency / sampleRate;
        if (std::floor(next) != std::floor(phase)) {
            held = noise.Next();
        }
        phase = next;
    }
    return wave == Wave::Noise ? LowPass(raw, brightest * 0.9, sampleRate) : raw;
}

// Adds the tone into `out` from its delay on; with `wrap`, what runs past the end comes in at
// the start.
void AddTone(const Tone& tone, std::uint32_t seed, int sampleRate, bool wrap,
             std::vector<float>& out) {
    Wave wave{};
    if (!tone.WaveKind(wave) || out.empty()) {
        return;
    }
    const std::vector<float> raw = RawWave(tone, wave, seed, sampleRate);
    const std::size_t begin = SampleCount(tone.delay, sampleRate);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::size_t at = wrap ? (begin + i) % out.size() : begin + i;
        const double t = static_cast<double>(i) / sampleRate;
        out[at] += static_cast<float>(raw[i] * Envelope(tone, t));
    }
}

void ScaleIntoFullScale(std::vector<float>& samples) {
    float loudest = 0.0f;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest > 1.0f) {
        for (float& sample : samples) {
            sample /= loudest;
        }
    }
}

double PartSeconds(const Melody& part, int& steps) {
    std::vector<Note> notes;
    ParseNotes(part.notes, notes, steps);
    return steps * static_cast<double>(part.step);
}

}  // namespace

std::vector<float> Synthesize(std::span<const Tone* const> tones, int sampleRate) {
    double length = 0.0;
    for (const Tone* tone : tones) {
        length = std::max(length, static_cast<double>(tone->delay) + tone->seconds);
    }
    std::vector<float> samples(SampleCount(length, sampleRate) + 1, 0.0f);
    std::uint32_t seed = 1;
    for (const Tone* tone : tones) {
        AddTone(*tone, seed++, sampleRate, false, samples);
    }
    ScaleIntoFullScale(samples);
    return samples;
}

std::vector<float> SynthesizeLoop(std::span<const Melody* const> parts, int sampleRate) {
    double loop = 0.0;
    for (const Melody* part : parts) {
        int steps = 0;
        loop = std::max(loop, PartSeconds(*part, steps));
    }
    std::vector<float> samples(static_cast<std::size_t>(std::lround(loop * sampleRate)), 0.0f);
    std::vector<Note> notes;
    std::uint32_t seed = 1;
    for (const Melody* part : parts) {
        int steps = 0;
        const double once = PartSeconds(*part, steps);
        ParseNotes(part->notes, notes, steps);
        Tone tone;
        tone.wave = part->wave;
        tone.attack = part->attack;
        tone.volume = part->volume;
        for (double start = 0.0; once > 0.0 && start < loop - 1e-9; start += once) {
            for (const Note& note : notes) {
                tone.delay =
                    static_cast<float>(start + note.start * static_cast<double>(part->step));
                tone.seconds = static_cast<float>(note.steps) * part->step * part->length;
                tone.from = note.frequency;
                tone.to = note.frequency * part->glide;
                AddTone(tone, seed++, sampleRate, true, samples);
            }
        }
    }
    ScaleIntoFullScale(samples);
    return samples;
}

}  // namespace kd

// The game's own sounds: tones and loops synthesized from their recipes, band-limited and
// click-free, and the mixer that plays them over each other and under its ceiling. Headless: no
// audio device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/Melody.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synthesis.h"
#include "platform/audio/Tone.h"

namespace kd::test {
namespace {

constexpr int kRate = 8000;
constexpr int kDeviceRate = 48000;

Tone MakeTone(const char* wave, float from, float to, float delay, float seconds) {
    Tone tone;
    tone.wave = wave;
    tone.from = from;
    tone.to = to;
    tone.delay = delay;
    tone.seconds = seconds;
    tone.volume = 0.5f;
    return tone;
}

std::vector<float> Make(const std::vector<Tone>& tones, int rate = kRate) {
    std::vector<const Tone*> list;
    for (const Tone& tone : tones) {
        list.push_back(&tone);
    }
    return Synthesize(list, rate);
}

// Covers [from, to), and `to` may not exceed the size. Zero counts as positive, so silence adds no
// change. A sine changes sign twice a cycle.
int SignChanges(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        changes += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    }
    return changes;
}

float Loudest(std::span<const float> samples) {
    float loudest = 0.0f;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    return loudest;
}

// The share of a stretch's energy above `hz`, through a Hann window and a plain DFT.
double EnergyShareAbove(const std::vector<float>& samples, std::size_t from, double hz) {
    constexpr std::size_t kSize = 2048;
    std::vector<double> x(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kSize);
        x[i] = samples[from + i] * hann;
    }
    double above = 0.0;
    double total = 0.0;
    for (std::size_t bin = 1; bin < kSize / 2; ++bin) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = 0; i < kSize; ++i) {
            const double angle =
                2.0 * std::numbers::pi * static_cast<double>(bin * i % kSize) / kSize;
            re += x[i] * std::cos(angle);
            im -= x[i] * std::sin(angle);
        }
        const double power = re * re + im * im;
        total += power;
        above += static_cast<double>(bin) * kDeviceRate / kSize > hz ? power : 0.0;
    }
    return above / total;
}

TEST(Synthesis, ATonePlaysAtItsPitchFromItsDelayForItsLengthAndFadesOut) {
    const std::vector<float> samples = Make({MakeTone("sine", 500.0f, 500.0f, 0.1f, 0.4f)});
    ASSERT_NEAR(static_cast<double>(samples.size()), 0.5 * kRate, 2.0) << "as long as it lasts";
    const auto silent = [&](std::size_t from, std::size_t to) {
        return std::all_of(samples.begin() + static_cast<long>(from),
                           samples.begin() + static_cast<long>(to),
                           [](float s) { return s == 0.0f; });
    };
    EXPECT_TRUE(silent(0, static_cast<std::size_t>(0.1 * kRate))) << "nothing before its delay";
    // 500 Hz: a thousand sign changes a second, 400 over its 0.4 s.
    EXPECT_NEAR(SignChanges(samples, 800, samples.size()), 400, 4);
    const float loudest = *std::max_element(samples.begin(), samples.end());
    EXPECT_LE(loudest, 0.5f);
    EXPECT_GT(loudest, 0.4f);
    // Eight samples before the end is 1 ms at this rate, so the fade must be almost complete
    // there.
    EXPECT_LT(std::abs(samples[samples.size() - 8]), 0.01f) << "it has faded out by its end";
}

TEST(Synthesis, APitchGlidesNoiseIsTheSameAtEveryStartAndNothingPassesFullScale) {
    const std::vector<float> glide = Make({MakeTone("square", 2000.0f, 250.0f, 0.0f, 1.0f)});
    EXPECT_GT(SignChanges(glide, 0, kRate / 10), 2 * SignChanges(glide, 9 * kRate / 10, kRate))
        << "high at first, low at the end";
    const Tone noise = MakeTone("noise", 3000.0f, 3000.0f, 0.0f, 0.2f);
    EXPECT_EQ(Make({noise}), Make({noise}));
    // Two loud tones together are scaled down as a whole, not clipped.
    Tone loud = MakeTone("square", 300.0f, 300.0f, 0.0f, 0.2f);
    loud.volume = 1.0f;
    EXPECT_FLOAT_EQ(Loudest(Make({loud, loud})), 1.0f);
}

// Every wave, bright and gliding, at the device's rate: next to nothing above 12 kHz (a naive
// square wave at 1.5 kHz puts about 1 % of its energy there), and no click at either end.
TEST(Synthesis, EveryWaveIsBandLimitedAndStartsAndEndsAtSilence) {
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
        const Tone tone = MakeTone(wave, 1500.0f, 6000.0f, 0.0f, 0.3f);
        const std::vector<float> samples = Make({tone}, kDeviceRate);
        EXPECT_LT(EnergyShareAbove(samples, kDeviceRate / 20, 12000.0), 1e-5) << wave;
        EXPECT_EQ(samples.front(), 0.0f) << wave << ": it rises from silence";
        EXPECT_LT(std::abs(samples[samples.size() - 2]), 1e-4f) << wave << ": and falls to it";
        // The first millisecond rises gently: no step a click would be.
        for (std::size_t i = 1; i < kDeviceRate / 1000; ++i) {
            EXPECT_LT(std::abs(samples[i] - samples[i - 1]), 0.05f) << wave << " at " << i;
        }
    }
}

TEST(Melody, NotesHoldRestAndReadTheirPitch) {
    std::vector<Note> notes;
    int steps = 0;
    ASSERT_TRUE(ParseNotes("A4 - . C#5  Bb3 -", notes, steps));
    EXPECT_EQ(steps, 6);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].start, 0);
    EXPECT_EQ(notes[0].steps, 2);
    EXPECT_FLOAT_EQ(notes[0].frequency, 440.0f);
    EXPECT_EQ(notes[1].start, 3);
    EXPECT_NEAR(notes[1].frequency, 554.37f, 0.01f);
    EXPECT_EQ(notes[2].steps, 2);
    EXPECT_NEAR(notes[2].frequency, 233.08f, 0.01f);
    EXPECT_FALSE(ParseNotes("A4 H2", notes, steps)) << "no such note";
}

// A loop is its longest part long, a shorter part repeats in it, and a note that rings past
// the end is heard at the start, so that it repeats without a seam.
TEST(Melody, ALoopRepeatsItsShortPartsAndWrapsWhatRingsPastItsEnd) {
    Melody tune;
    tune.wave = "sine";
    tune.step = 0.25f;
    tune.notes = ". . . A4";  // one second; its last note rings 0.5 s past the end
    tune.length = 2.0f;
    Melody beat;
    beat.wave = "sine";
    beat.step = 0.25f;
    beat.notes = "A3";
    const std::vector<const Melody*> parts{&tune, &beat};
    const std::vector<float> loop = SynthesizeLoop(parts, kRate);
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(kRate));
    EXPECT_GT(Loudest({loop.data() + kRate / 4 + 100, 200}), 0.05f) << "the beat repeats";
    // Where the beat rests (its note is shorter than a step), the tune's tail is all there is.
    const std::size_t beatRest = static_cast<std::size_t>(0.24 * kRate);
    EXPECT_GT(Loudest({loop.data() + beatRest, 200}), 0.01f) << "the tail wraps to the start";
}

TEST(Mixer, VoicesAddUpWithHeadroomEndAndGiveWayWhenAllAreBusy) {
    const std::vector<float> half(4, 0.1f);
    const std::vector<float> long_(100, 0.05f);
    Mixer mixer(kRate);
    std::vector<float> out(3, 9.0f);
    mixer.Mix(out);
    EXPECT_EQ(out, std::vector<float>(3, 0.0f)) << "silence with nothing playing";

    mixer.Start(half);
    mixer.Start(half);
    mixer.Start(long_);
    EXPECT_EQ(mixer.Playing(), 0u) << "heard from the next mix";
    mixer.Mix(out);
    for (const float sample : out) {
        EXPECT_FLOAT_EQ(sample, 0.25f * Mixer::kHeadroom);
    }
    mixer.Mix(out);
    EXPECT_FLOAT_EQ(out[0], 0.25f * Mixer::kHeadroom);
    EXPECT_FLOAT_EQ(out[1], 0.05f * Mixer::kHeadroom) << "the short ones end";
    EXPECT_EQ(mixer.Playing(), 1u);

    for (std::size_t i = 1; i < Mixer::kVoices; ++i) {
        mixer.Start(long_);
    }
    std::vector<float> one(1);
    mixer.Mix(one);
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices);
    mixer.Start(half);  // every voice busy: the first long one, nearest its end, gives way
    mixer.Start({});    // and empty samples start nothing
    mixer.Mix(one);
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices);
    EXPECT_NEAR(one[0], (0.1f + 15 * 0.05f) * Mixer::kHeadroom, 1e-5f);
}

// Sixteen loud effects at once, over music: the limiter keeps every sample under full scale,
// and once they end the gain comes back.
TEST(Mixer, OverlappingEffectsNeverClip) {
    Tone boom = MakeTone("square", 90.0f, 40.0f, 0.0f, 0.5f);
    boom.volume = 1.0f;
    const std::vector<float> effect = Make({boom});
    const std::vector<float> music(kRate / 2, 0.9f);
    Mixer mixer(kRate);
    mixer.Loop(music);
    std::vector<float> out(kRate / 100);
    float loudest = 0.0f;
    for (int buffer = 0; buffer < 300; ++buffer) {
        if (buffer < static_cast<int>(Mixer::kVoices)) {
            mixer.Start(effect);
        }
        mixer.Mix(out);
        loudest = std::max(loudest, Loudest(out));
    }
    EXPECT_LE(loudest, Limiter::kCeiling);
    EXPECT_GT(loudest, 0.8f) << "loud, just not clipped";
    EXPECT_NEAR(out.back(), 0.9f * Mixer::kHeadroom, 0.01f) << "the music alone, gain back";
}

// Music loops, gives way to an effect (ducking) and follows its volume; the effects follow theirs.
TEST(Mixer, MusicLoopsDucksUnderEffectsAndEachChannelFollowsItsVolume) {
    const std::vector<float> music(100, 0.5f);
    const std::vector<float> effect(kRate, 0.01f);
    Mixer mixer(kRate);
    mixer.Loop(music);
    std::vector<float> out(kRate);
    mixer.Mix(out);
    const float full = 0.5f * Mixer::kHeadroom;
    EXPECT_NEAR(out.back(), full, 1e-4f) << "faded in, and still playing past its length";

    mixer.Start(effect);
    mixer.Mix(out);
    EXPECT_NEAR(out.back(), (0.5f * Mixer::kDucked + 0.01f) * Mixer::kHeadroom, 1e-3f);

    mixer.SetVolume(Channel::Music, 0.5f);
    mixer.SetVolume(Channel::Effects, 0.0f);
    for (int second = 0; second < 3; ++second) {
        mixer.Mix(out);
    }
    EXPECT_NEAR(out.back(), 0.5f * full, 1e-3f) << "the effect is over: music at half volume";
    mixer.Start(effect);
    mixer.Mix(out);
    EXPECT_NEAR(out.back(), 0.5f * full * Mixer::kDucked, 1e-3f) << "an effect at 0 is not heard";

    mixer.Loop({});
    mixer.Mix(out);
    EXPECT_EQ(out.back(), 0.0f) << "the music faded out";
}

}  // namespace
}  // namespace kd::test

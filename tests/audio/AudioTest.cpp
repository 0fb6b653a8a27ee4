// The game's own sounds: tones synthesized from their recipe, and the mixer that plays them
// over each other. Headless: no audio device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Tone.h"

namespace kd::test {
namespace {

// Seconds become sample indices by multiplying with this rate: a 0.1 s delay covers samples 0 to
// 799, and 0.4 s of tone is 3200 samples.
constexpr int kRate = 8000;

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

// Synthesize takes pointers, so the list borrows the tones. They stay alive for the call because
// `tones` is a reference to the caller's vector.
std::vector<float> Make(const std::vector<Tone>& tones) {
    std::vector<const Tone*> list;
    for (const Tone& tone : tones) {
        list.push_back(&tone);
    }
    return Synthesize(list, kRate);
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

TEST(Synthesis, APitchGlidesAndNoiseIsTheSameAtEveryStart) {
    const std::vector<float> glide = Make({MakeTone("square", 2000.0f, 250.0f, 0.0f, 1.0f)});
    // Compares the first and last tenth of a second. Held pitches of 2000 and 250 Hz would give
    // about 400 and 50 changes, so a factor of two leaves room for the glide's curve.
    EXPECT_GT(SignChanges(glide, 0, kRate / 10), 2 * SignChanges(glide, 9 * kRate / 10, kRate))
        << "high at first, low at the end";
    const Tone noise = MakeTone("noise", 3000.0f, 3000.0f, 0.0f, 0.2f);
    EXPECT_EQ(Make({noise}), Make({noise}));
    // Two loud tones together stay within the output's range.
    Tone loud = MakeTone("square", 300.0f, 300.0f, 0.0f, 0.2f);
    loud.volume = 1.0f;
    const std::vector<float> both = Make({loud, loud});
    // Unlimited, the two would peak at 2.
    EXPECT_FLOAT_EQ(*std::max_element(both.begin(), both.end()), 1.0f);
}

TEST(Mixer, VoicesAddUpEndAndGiveWayWhenAllAreBusy) {
    const std::vector<float> half(4, 0.5f);
    const std::vector<float> long_(100, 0.25f);
    Mixer mixer;
    // The 9s show that Mix overwrites the buffer instead of adding to it.
    std::vector<float> out(3, 9.0f);
    mixer.Mix(out);
    EXPECT_EQ(out, std::vector<float>(3, 0.0f)) << "silence with nothing playing";

    mixer.Start(half);
    mixer.Start(half);
    mixer.Start(long_);
    mixer.Mix(out);
    EXPECT_EQ(out, std::vector<float>(3, 1.0f)) << "added up and limited to 1";
    mixer.Mix(out);
    // Each half had one of its four samples left: 0.5 + 0.5 + 0.25 is limited to 1, then the long
    // one plays alone.
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.25f, 0.25f})) << "the short ones end";
    EXPECT_EQ(mixer.Playing(), 1u);

    // Starts at 1 because one long voice is still playing.
    for (std::size_t i = 1; i < Mixer::kVoices; ++i) {
        mixer.Start(long_);
    }
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices);
    mixer.Start(half);  // every voice busy: the first long one, nearest its end, gives way
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices);
    std::vector<float> one(1);
    mixer.Mix(one);
    EXPECT_FLOAT_EQ(one[0], 1.0f);
    mixer.Start({});
    EXPECT_EQ(mixer.Playing(), Mixer::kVoices) << "empty samples start nothing";
}

}  // namespace
}  // namespace kd::test

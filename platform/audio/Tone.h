#pragma once
// Sound effects the game makes itself: no recording, no file from elsewhere. An effect is an
// object of the "Sounds" template (data/templates/Sounds.json) named after the effect, and its
// Tone components are the tones it is made of, synthesized when the audio output opens:
//
//   {"name": "coin", "components": [
//     {"type": "Tone", "fields": {"wave": "square", "from": 988, "to": 988, "seconds": 0.07}},
//     {"type": "Tone", "fields": {"wave": "square", "from": 1319, "to": 1319, "delay": 0.07,
//                                 "seconds": 0.25}}]}
//
// A tone starts `delay` seconds into its effect and lasts `seconds`; its pitch glides from `from`
// to `to` (Hz; for noise, how often the noise takes a new value); it rises over `attack` seconds
// (at least a few milliseconds, so that it never clicks) to `volume` (0 to 1) and falls away to
// silence by its end. Every wave is band-limited (platform/audio/Synthesis.h): a square tone is
// its partials below the brightest pitch the game plays, noise is filtered there.

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace kd {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// The wave named `name` ("sine", "square", "triangle", "saw", "noise"); false for another name.
bool WaveNamed(std::string_view name, Wave& out);

class Tone final : public Component {
    KD_COMPONENT(Tone)

public:
    /// The wave named by `wave`; false when the name is none of the five.
    bool WaveKind(Wave& out) const { return WaveNamed(wave, out); }

    void VisitFields(FieldVisitor& v) override {
        v("wave", wave);
        v("from", from).Above(0.0f);
        v("to", to).Above(0.0f);
        v("delay", delay).Within(0.0f, 10.0f);  // its silence is rendered too
        v("seconds", seconds).Above(0.0f).AtMost(10.0f);
        v("attack", attack).AtLeast(0.0f);
        v("volume", volume).Within(0.0f, 1.0f);
    }
    void CheckBounds(BoundsCheck& check) const override;

    std::string wave = "sine";  ///< "sine", "square", "triangle", "saw" or "noise"
    float from = 440.0f;
    float to = 440.0f;
    float delay = 0.0f;
    float seconds = 0.1f;
    float attack = 0.005f;
    float volume = 0.5f;
};

}  // namespace kd

#pragma once
// The effects of the "Sounds" template (platform/audio/Tone.h), synthesized into samples at the
// output's rate: mono, -1 to 1, each effect as long as its latest tone. Made once, when the
// output opens; reading an effect allocates nothing.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class SceneObject;
class Tone;

class SoundBank {
public:
    /// Every child of `sounds` that carries tones, by its name, at `sampleRate` samples a second.
    SoundBank(const SceneObject& sounds, int sampleRate);

    /// The samples of effect `name`; empty for an unknown name.
    std::span<const float> Find(std::string_view name) const;
    /// The effects' names, in the template's order.
    std::vector<std::string_view> Names() const;

private:
    struct Effect {
        std::string name;
        std::vector<float> samples;
    };
    std::vector<Effect> effects_;
};

/// The samples of one effect made of `tones`, mixed and limited to -1..1.
std::vector<float> Synthesize(std::span<const Tone* const> tones, int sampleRate);

}  // namespace kd

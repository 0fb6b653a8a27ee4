#pragma once
// The sounds of the "Sounds" template, synthesized at the output's rate (platform/audio/
// Synthesis.h): its children made of Tones are effects, those made of Melodies are music loops.
// Made once, when the output opens; reading a sound allocates nothing.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class SceneObject;

class SoundBank {
public:
    /// Every child of `sounds` that carries tones or melodies, by its name, at `sampleRate`.
    SoundBank(const SceneObject& sounds, int sampleRate);

    /// The samples of effect `name`; empty for an unknown name.
    std::span<const float> Find(std::string_view name) const;
    /// One pass of music loop `name`; empty for an unknown name.
    std::span<const float> FindLoop(std::string_view name) const;
    /// The effects' names, in the template's order.
    std::vector<std::string_view> Names() const;
    /// The music loops' names, in the template's order.
    std::vector<std::string_view> LoopNames() const;

private:
    struct Sound {
        std::string name;
        std::vector<float> samples;
    };
    static std::span<const float> FindIn(const std::vector<Sound>& sounds, std::string_view name);
    static std::vector<std::string_view> NamesOf(const std::vector<Sound>& sounds);

    std::vector<Sound> effects_;
    std::vector<Sound> loops_;
};

}  // namespace kd

#include "platform/audio/SoundBank.h"

#include "platform/SceneObject.h"
#include "platform/audio/Melody.h"
#include "platform/audio/Synthesis.h"
#include "platform/audio/Tone.h"

namespace kd {

SoundBank::SoundBank(const SceneObject& sounds, int sampleRate) {
    std::vector<Tone*> tones;
    std::vector<Melody*> parts;
    for (std::size_t i = 0; i < sounds.ChildCount(); ++i) {
        const SceneObject& sound = sounds.Child(i);
        tones.clear();
        parts.clear();
        sound.GetComponents(tones);
        sound.GetComponents(parts);
        if (!tones.empty()) {
            effects_.push_back({sound.Name(), Synthesize(tones, sampleRate)});
        } else if (!parts.empty()) {
            loops_.push_back({sound.Name(), SynthesizeLoop(parts, sampleRate)});
        }
    }
}

std::span<const float> SoundBank::Find(std::string_view name) const {
    return FindIn(effects_, name);
}

std::span<const float> SoundBank::FindLoop(std::string_view name) const {
    return FindIn(loops_, name);
}

std::vector<std::string_view> SoundBank::Names() const {
    return NamesOf(effects_);
}

std::vector<std::string_view> SoundBank::LoopNames() const {
    return NamesOf(loops_);
}

std::span<const float> SoundBank::FindIn(const std::vector<Sound>& sounds, std::string_view name) {
    for (const Sound& sound : sounds) {
        if (sound.name == name) {
            return sound.samples;
        }
    }
    return {};
}

std::vector<std::string_view> SoundBank::NamesOf(const std::vector<Sound>& sounds) {
    std::vector<std::string_view> names;
    for (const Sound& sound : sounds) {
        names.emplace_back(sound.name);
    }
    return names;
}

}  // namespace kd

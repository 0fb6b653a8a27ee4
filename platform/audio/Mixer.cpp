/*
 * Keeps a fixed array of voices that Start fills and Mix drains. An empty span marks a voice as
 * free, and both calls rely on that; the samples themselves stay with the caller.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace kd {

void Mixer::Start(std::span<const float> samples) {
    if (samples.empty()) {
        return;
    }
    Voice* chosen = &voices_[0];
    for (Voice& voice : voices_) {
        if (voice.samples.empty()) {
            chosen = &voice;
            break;
        }
        // Strictly less, so the earliest voice wins a tie: with 900, 200 and 200 samples left, the
        // second gives way.
        if (voice.samples.size() - voice.played < chosen->samples.size() - chosen->played) {
            chosen = &voice;
        }
    }
    *chosen = Voice{samples, 0};
}

void Mixer::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Voice& voice : voices_) {
        if (voice.samples.empty()) {
            continue;
        }
        const std::size_t count = std::min(out.size(), voice.samples.size() - voice.played);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] += voice.samples[voice.played + i];
        }
        voice.played += count;
        // Freeing a finished voice keeps `played` below the size, so the subtractions above cannot
        // wrap.
        if (voice.played >= voice.samples.size()) {
            voice = Voice{};
        }
    }
    // Limited only after summing: 0.8 and 0.7 give 1.5, written as 1.
    for (float& sample : out) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

std::size_t Mixer::Playing() const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& voice) { return !voice.samples.empty(); }));
}

}  // namespace kd

/*
 * Mixes effect voices and one music loop into a mono buffer, sample by sample. Start and Loop
 * queue commands and SetVolume stores a target; Mix takes these up at the start of a buffer, so
 * the voices and music state are touched by the mixing thread alone. Each sample then gets its
 * gliding channel volumes, the music's fade and ducking, the headroom and the limiter, in that
 * order.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace kd {

namespace {
constexpr float kVolumeGlideSeconds = 0.01f;
constexpr float kDuckDownSeconds = 0.03f;
constexpr float kDuckUpSeconds = 0.5f;
constexpr float kMusicFadeSeconds = 0.3f;
constexpr float kLimiterReleaseSeconds = 0.08f;

std::size_t Index(Channel channel) {
    return channel == Channel::Effects ? 0 : 1;
}
}  // namespace

Mixer::Mixer(int sampleRate)
    : glide_(1.0f / (kVolumeGlideSeconds * static_cast<float>(sampleRate))),
      duckDown_(1.0f / (kDuckDownSeconds * static_cast<float>(sampleRate))),
      duckUp_(1.0f / (kDuckUpSeconds * static_cast<float>(sampleRate))),
      fadeStep_(1.0f / (kMusicFadeSeconds * static_cast<float>(sampleRate))),
      limiter_(kLimiterReleaseSeconds * static_cast<float>(sampleRate)) {
    // The atomics start at zero; without this the mix would glide to silence until SetVolume is
    // called.
    for (std::atomic<float>& wanted : volumeWanted_) {
        wanted.store(1.0f, std::memory_order_relaxed);
    }
}

void Mixer::Start(std::span<const float> samples) {
    if (!samples.empty()) {
        commands_.Push({false, samples});
    }
}

void Mixer::Loop(std::span<const float> samples) {
    commands_.Push({true, samples});
}

void Mixer::SetVolume(Channel channel, float volume) {
    volumeWanted_[Index(channel)].store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

// Asking for the loop that already plays changes nothing. During a fade-out the newest request
// replaces the waiting one, even if it names the old loop, which then restarts from its beginning.
void Mixer::Take(const Command& command) {
    if (!command.music) {
        StartVoice(command.samples);
    } else if (command.samples.data() != music_.data() || musicChanging_) {
        musicNext_ = command.samples;
        musicChanging_ = true;
    }
}

// A free voice is taken at once; otherwise the one with the fewest samples left is overwritten,
// the earlier one on a tie.
void Mixer::StartVoice(std::span<const float> samples) {
    Voice* chosen = &voices_[0];
    for (Voice& voice : voices_) {
        if (voice.samples.empty()) {
            chosen = &voice;
            break;
        }
        if (voice.samples.size() - voice.played < chosen->samples.size() - chosen->played) {
            chosen = &voice;
        }
    }
    *chosen = Voice{samples, 0};
}

void Mixer::AddEffects(std::span<float> out) {
    for (Voice& voice : voices_) {
        if (voice.samples.empty()) {
            continue;
        }
        // With a 512-sample buffer, a 700-sample effect adds 512 samples now and 188 in the next
        // buffer, then frees its voice.
        const std::size_t count = std::min(out.size(), voice.samples.size() - voice.played);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] += voice.samples[voice.played + i];
        }
        voice.played += count;
        if (voice.played >= voice.samples.size()) {
            voice = Voice{};
        }
    }
}

// The music fades out before a change of loop and in after it, so that neither end clicks.
float Mixer::NextMusicSample(bool effectsSounding) {
    // The fade starts at 0, so the first loop is swapped in on its first sample. Later swaps wait
    // until the old loop has faded to exactly 0, which std::max guarantees is reached.
    if (musicChanging_) {
        musicFade_ = std::max(0.0f, musicFade_ - fadeStep_);
        if (musicFade_ == 0.0f) {
            music_ = musicNext_;
            musicPlayed_ = 0;
            musicChanging_ = false;
        }
    } else {
        musicFade_ = std::min(1.0f, musicFade_ + fadeStep_);
    }
    const float duckAim = effectsSounding ? kDucked : 1.0f;
    // Moves a share of the remaining distance per sample: at 48000 Hz, 1/1440 going down and
    // 1/24000 coming back.
    duck_ += (duckAim - duck_) * (duckAim < duck_ ? duckDown_ : duckUp_);
    if (music_.empty()) {
        return 0.0f;
    }
    const float sample = music_[musicPlayed_];
    musicPlayed_ = (musicPlayed_ + 1) % music_.size();
    return sample * musicFade_ * duck_;
}

void Mixer::Mix(std::span<float> out) {
    Command command;
    while (commands_.Pop(command)) {
        Take(command);
    }
    std::fill(out.begin(), out.end(), 0.0f);
    // Counted before AddEffects, which frees voices that end in this buffer; the music stays
    // ducked for the whole of it.
    const bool effectsSounding = Playing() > 0;
    AddEffects(out);
    const float effectsWanted = volumeWanted_[0].load(std::memory_order_relaxed);
    const float musicWanted = volumeWanted_[1].load(std::memory_order_relaxed);
    for (float& sample : out) {
        volume_[0] += (effectsWanted - volume_[0]) * glide_;
        volume_[1] += (musicWanted - volume_[1]) * glide_;
        const float music = NextMusicSample(effectsSounding);
        sample = limiter_.Process(kHeadroom * (sample * volume_[0] + music * volume_[1]));
    }
}

std::size_t Mixer::Playing() const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& voice) { return !voice.samples.empty(); }));
}

}  // namespace kd

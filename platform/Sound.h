#pragma once
// Sound effects and music, by name. The game asks for an effect where its event happens and for
// a music loop when a level begins; what is heard is the program's business: the window plays
// them through an audio output (platform/audio), a headless run has none and is silent. Every
// request is a `sound` or `music` line in the trace, heard or not, so that tests see which event
// made which sound.
//
//   SoundSystem::Play(*GetWorld(), "coin");

#include <string>
#include <string_view>

#include "platform/World.h"

namespace kd {

/// Where sounds are heard. Every call is made on the game thread and must return at once.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    /// Starts the effect `name` over whatever is playing; an unknown name plays nothing.
    virtual void Play(std::string_view name) = 0;
    /// Loops the music `name` in place of the one before; "" (or an unknown name) stops it.
    virtual void PlayMusic(std::string_view name) = 0;
    /// The effects' and the music's volumes, 0 to 1.
    virtual void SetVolumes(float effects, float music) = 0;
};

class SoundSystem final : public WorldSystem {
public:
    /// The world's sound service, added when it has none.
    static SoundSystem& Install(World& world);
    /// Plays `name` now: traces it, then starts it on the output when there is one and the
    /// sound is on. A world without the service traces only. Allocates nothing.
    static void Play(World& world, std::string_view name);
    /// Loops the music `name` from now on in place of the one before: traces it, then plays it
    /// while the sound is on. A world without the service traces only.
    static void PlayMusic(World& world, std::string_view name);

    /// The output sounds go to; null (the default) is silence. It is handed the volumes and
    /// the music at once. Not owned: it must outlive the world or be set back to null first.
    void SetOutput(SoundOutput* output);
    /// The player's switch, for effects and music alike; on until switched off.
    void SetOn(bool on);
    /// True unless the player's switch is off.
    bool On() const { return on_; }
    /// The player's volumes, 0 to 1 (clamped); both 1 until set.
    void SetVolumes(float effects, float music);
    float EffectsVolume() const { return effectsVolume_; }
    float MusicVolume() const { return musicVolume_; }
    /// The music asked for last ("" for none), heard or not.
    std::string_view Music() const { return music_; }

private:
    void SendMusic() const;

    SoundOutput* output_ = nullptr;
    bool on_ = true;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::string music_;
};

}  // namespace kd

#pragma once
// Sound effects, by name. The game asks for an effect where its event happens; what is heard is
// the program's business: the window plays effects through an audio output (platform/audio),
// a headless run has none and is silent. Every request is a `sound` line in the trace, heard or
// not, so that tests see which event made which sound.
//
//   SoundSystem::Play(*GetWorld(), "coin");

#include <string_view>

#include "platform/World.h"

namespace kd {

/// Where effects are heard. Play is called on the game thread and must return at once.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    /// Starts the effect `name` over whatever is playing; an unknown name plays nothing.
    virtual void Play(std::string_view name) = 0;
};

class SoundSystem final : public WorldSystem {
public:
    /// The world's sound service, added when it has none.
    static SoundSystem& Install(World& world);
    /// Plays `name` now: traces it, then starts it on the output when there is one and the
    /// sound is on. A world without the service traces only. Allocates nothing.
    static void Play(World& world, std::string_view name);

    /// The output effects go to; null (the default) is silence. Not owned: it must outlive
    /// the world or be set back to null first.
    void SetOutput(SoundOutput* output) { output_ = output; }
    /// The player's switch; on until switched off.
    void SetOn(bool on) { on_ = on; }
    /// True unless the player's switch is off.
    bool On() const { return on_; }

private:
    SoundOutput* output_ = nullptr;
    bool on_ = true;
};

}  // namespace kd

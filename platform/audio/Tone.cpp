#include "platform/audio/Tone.h"

#include <array>
#include <utility>

#include "platform/data/BoundsCheck.h"

namespace kd {

namespace {
constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves{{
    {"sine", Wave::Sine},
    {"square", Wave::Square},
    {"triangle", Wave::Triangle},
    {"saw", Wave::Saw},
    {"noise", Wave::Noise},
}};
}  // namespace

bool WaveNamed(std::string_view name, Wave& out) {
    for (const auto& [known, kind] : kWaves) {
        if (name == known) {
            out = kind;
            return true;
        }
    }
    return false;
}

void Tone::CheckBounds(BoundsCheck& check) const {
    Wave kind{};
    check.Expect(WaveKind(kind), "wave", "must be sine, square, triangle, saw or noise");
    check.Expect(from > 0.0f, "from", "must be a frequency above 0 Hz");
    check.Expect(to > 0.0f, "to", "must be a frequency above 0 Hz");
    check.Expect(delay >= 0.0f, "delay", "must be 0 or more seconds");
    check.Expect(seconds > 0.0f && seconds <= 10.0f, "seconds", "must be above 0 and at most 10");
    check.Expect(attack >= 0.0f, "attack", "must be 0 or more seconds");
    check.Expect(volume >= 0.0f && volume <= 1.0f, "volume", "must be between 0 and 1");
}

}  // namespace kd

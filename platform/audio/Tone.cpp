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

// The names are those of the synthesizer's table, which a bound on the declaration would repeat.
void Tone::CheckBounds(BoundsCheck& check) const {
    Wave kind{};
    check.Expect(WaveKind(kind), "wave", "must be sine, square, triangle, saw or noise");
}

}  // namespace kd

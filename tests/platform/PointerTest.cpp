/*
 * Checks how Pointer turns presses, moves and releases into per-frame answers. Events are fed
 * first, BeginFrame then takes them in, and the edge, hold and position queries are read after it.
 * Each script or row gets a fresh Pointer, so no press carries over between cases.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/Pointer.h"

namespace kd {
namespace {

// Each frame's events as letters: p = press, m = move, r = release. Expected state per frame as
// three letters (down, up, held), '-' for false.
struct Script {
    const char* name;
    std::vector<std::string> frames;
    // Needs an entry for each frame, since the loop indexes it by frame number; extra entries
    // would go unchecked.
    std::vector<std::string> expected;
};

TEST(Pointer, EdgeRules) {
    // A frame that reports an up edge reads as not held, even if the finger is down again: "rp"
    // gives "du-", and the empty frame after it "--h".
    const Script scripts[] = {
        {"press, hold, release", {"p", "m", "", "r", ""}, {"d-h", "--h", "--h", "-u-", "---"}},
        {"press and release in one frame", {"pr", ""}, {"du-", "---"}},
        {"release then press in one frame", {"p", "rp", ""}, {"d-h", "du-", "--h"}},
        {"a second press while down is ignored", {"p", "p", "r"}, {"d-h", "--h", "-u-"}},
        {"release without press", {"r", "m"}, {"---", "---"}},
    };
    for (const Script& script : scripts) {
        Pointer pointer;
        for (std::size_t f = 0; f < script.frames.size(); ++f) {
            for (const char event : script.frames[f]) {
                const Vec2 at{static_cast<float>(f), 1.0f};
                if (event == 'p') {
                    pointer.Press(at);
                } else if (event == 'm') {
                    pointer.Move(at);
                } else {
                    pointer.Release(at);
                }
            }
            // Runs for an empty frame too, which shows that edges last one frame while the hold
            // goes on.
            pointer.BeginFrame();
            std::string state = "---";
            state[0] = pointer.WentDown() ? 'd' : '-';
            state[1] = pointer.CameUp() ? 'u' : '-';
            state[2] = pointer.Held() ? 'h' : '-';
            EXPECT_EQ(state, script.expected[f]) << script.name << ", frame " << f;
        }
    }
}

TEST(Pointer, AReleaseOfAPressFromBeforeASceneLoadIsNotReported) {
    Pointer pointer;
    pointer.Press({10.0f, 20.0f});
    pointer.BeginFrame();
    pointer.ForgetPress();  // the scene was reloaded while the finger was down
    pointer.Move({30.0f, 40.0f});
    pointer.BeginFrame();
    EXPECT_FALSE(pointer.Held());
    pointer.Release({50.0f, 60.0f});
    pointer.BeginFrame();
    EXPECT_FALSE(pointer.CameUp());
    // Forgetting the press silences the up edge, yet the position still follows the release.
    EXPECT_EQ(pointer.Position(), (Vec2{50.0f, 60.0f}));
    pointer.Press({1.0f, 2.0f});
    pointer.BeginFrame();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
    EXPECT_EQ(pointer.PressPosition(), (Vec2{1.0f, 2.0f}));
}

TEST(Pointer, PositionsOffTheScreenAreHeldOnIt) {
    const float huge = 3e38f;
    const float none = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vec2 fed;
        Vec2 read;
    } rows[]{{{huge, -huge}, {540.0f, 0.0f}},
             {{none, none}, {0.0f, 0.0f}},
             {{-1.0f, 2e3f}, {0.0f, 1170.0f}}};
    for (const auto& row : rows) {
        Pointer pointer;
        pointer.Press(row.fed);
        pointer.Release(row.fed);
        // The screen size arrives only here, after the events: a fed y of 2000 then reads as 1170,
        // an x of -1 as 0, and NaN as 0.
        pointer.BeginFrame({540.0f, 1170.0f});
        EXPECT_EQ(pointer.PressPosition(), row.read);
        EXPECT_EQ(pointer.ReleasePosition(), row.read);
        EXPECT_EQ(pointer.Position(), row.read);
    }
}

}  // namespace
}  // namespace kd

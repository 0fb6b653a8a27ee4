#pragma once
// DebugOverlay: frame time and draw counts in the top-left corner, for developers. The frame
// time is smoothed over about half a second so that it can be read.

#include <array>

#include "platform/Math.h"
#include "platform/render/DrawStats.h"

namespace kd {

class SpriteBatch;

class DebugOverlay {
public:
    /// Takes the real length of the last frame, whole (logic, drawing and waiting).
    void NoteFrameTime(float seconds);
    /// Adds the overlay for a screen of `screen` pixels, showing the counts of `stats`.
    void Draw(SpriteBatch& batch, Vec2 screen, const DrawStats& stats);

    bool visible = false;

private:
    float averageSeconds_ = 0.0f;
    std::array<char, 160> text_{};
};

}  // namespace kd

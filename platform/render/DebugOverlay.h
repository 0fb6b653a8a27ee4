#pragma once
// DebugOverlay: frame time and draw counts at the screen's left edge, as high as it can sit
// without covering a button (the top-left corner when nothing is there), for developers. The
// frame time is smoothed over about half a second so that it can be read.

#include <array>
#include <span>

#include "platform/Math.h"
#include "platform/render/DrawStats.h"

namespace kd {

class SpriteBatch;

/// A rectangle of the screen in pixels, y upward.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
};

class DebugOverlay {
public:
    /// Takes the real length of the last frame, whole (logic, drawing and waiting).
    void NoteFrameTime(float seconds);
    /// Adds the overlay for a screen of `screen` pixels, showing the counts of `stats`, placed
    /// clear of every rectangle of `keepClear` (the buttons shown) when any place at the left or
    /// right edge is; else at the top left.
    void Draw(SpriteBatch& batch, Vec2 screen, const DrawStats& stats,
              std::span<const ScreenRect> keepClear);

    bool visible = false;

private:
    float averageSeconds_ = 0.0f;
    std::array<char, 160> text_{};
};

}  // namespace kd

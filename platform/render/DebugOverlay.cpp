/*
 * Keeps a running average of frame lengths and, while visible, shows it with the frame's draw
 * counts on a small panel. The average is fed whether or not the panel shows, so it is already
 * settled when the panel is switched on. Drawing formats the text, measures it, looks for a place
 * clear of the given rectangles, and adds the panel before the text.
 */
#include "platform/render/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/render/SpriteBatch.h"

namespace kd {

namespace {
constexpr float kSmoothing = 0.05f;  // share of a new frame in the average
constexpr Color kPanel{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kInk{1.0f, 1.0f, 0.6f, 1.0f};
constexpr int kPlacesPerEdge = 24;

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    // Strict comparisons, so a panel that only touches a rectangle's edge does not cover it.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The highest place at the left edge, then at the right, where a panel of `size` covers none of
// `keepClear`; the top-left corner when there is none.
ScreenRect Place(Vec2 screen, Vec2 size, std::span<const ScreenRect> keepClear) {
    const float lowest = std::max(screen.y - size.y, 0.0f);
    for (const float left : {0.0f, std::max(screen.x - size.x, 0.0f)}) {
        for (int i = 0; i <= kPlacesPerEdge; ++i) {
            // With y upward, a 120 pixel panel on a 1080 pixel screen moves down in steps of 40,
            // from top 1080 to top 120, where it stands on the bottom edge.
            const float top = screen.y - lowest * static_cast<float>(i) / kPlacesPerEdge;
            const ScreenRect place{{left, top - size.y}, {left + size.x, top}};
            if (std::none_of(keepClear.begin(), keepClear.end(),
                             [&](const ScreenRect& r) { return Overlaps(place, r); })) {
                return place;
            }
        }
    }
    return {{0.0f, screen.y - size.y}, {size.x, screen.y}};
}
}  // namespace

void DebugOverlay::NoteFrameTime(float seconds) {
    // Zero means no frame yet, so the first one counts whole; later, 20 ms after an average of 10
    // ms gives 10.5 ms.
    averageSeconds_ = averageSeconds_ <= 0.0f
                          ? seconds
                          : averageSeconds_ + (seconds - averageSeconds_) * kSmoothing;
}

void DebugOverlay::Draw(SpriteBatch& batch, Vec2 screen, const DrawStats& stats,
                        std::span<const ScreenRect> keepClear) {
    if (!visible) {
        return;
    }
    std::snprintf(text_.data(), text_.size(), "%.2f ms  %.0f fps\n%d draw calls\n%zu instances",
                  static_cast<double>(averageSeconds_ * 1000.0f),
                  static_cast<double>(averageSeconds_ > 0.0f ? 1.0f / averageSeconds_ : 0.0f),
                  stats.drawCalls, stats.instances);
    const float size = std::clamp(screen.y / 48.0f, 12.0f, 40.0f);
    const Vec2 extent = batch.GetFont().Measure(text_.data(), size);
    const float margin = size * 0.4f;
    const Vec2 panel = extent + Vec2{2.0f * margin};
    const ScreenRect at = Place(screen, panel, keepClear);
    batch.Rect(Mat4(1.0f), at.min, at.max, kPanel);
    batch.Text(Mat4(1.0f), text_.data(), size, {at.min.x + margin, at.max.y - margin},
               TextAnchor{0.0f, 1.0f}, kInk);
}

}  // namespace kd

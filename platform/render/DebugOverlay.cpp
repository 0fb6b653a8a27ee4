#include "platform/render/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/render/SpriteBatch.h"

namespace kd {

namespace {
constexpr float kSmoothing = 0.05f;  // share of a new frame in the average
constexpr Color kPanel{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kInk{1.0f, 1.0f, 0.6f, 1.0f};
}  // namespace

void DebugOverlay::NoteFrameTime(float seconds) {
    averageSeconds_ = averageSeconds_ <= 0.0f
                          ? seconds
                          : averageSeconds_ + (seconds - averageSeconds_) * kSmoothing;
}

void DebugOverlay::Draw(SpriteBatch& batch, Vec2 screen, const DrawStats& stats) {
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
    const Vec2 topLeft{margin, screen.y - margin};
    batch.Rect(Mat4(1.0f), {0.0f, topLeft.y - extent.y - margin},
               {topLeft.x + extent.x + margin, screen.y}, kPanel);
    batch.Text(Mat4(1.0f), text_.data(), size, topLeft, TextAnchor{0.0f, 1.0f}, kInk);
}

}  // namespace kd

#pragma once
// UiPainter: turns the widget system's draw items (platform/ui/UiSystem.h) into sprite quads.
// An item's own rectangle runs from (0,0) to its size; its transform carries every scale and
// rotation above it, so pops, shakes and spins show exactly as they are laid out.

namespace kd {

class SpriteBatch;
struct UiDrawItem;

/// Adds `item` to `batch`: an image as its filled part (left to right, bottom to top, or
/// clockwise from 12 o'clock about the centre), a label as its text, aligned left, centred or
/// right and centred vertically in the rectangle.
void PaintUiItem(SpriteBatch& batch, const UiDrawItem& item);

}  // namespace kd

#pragma once
// The window's size on a desktop: the largest window of the game's shape whose frame (title bar
// and borders) fits into the display's usable area (the screen less the task bars), so that no
// part of a portrait HUD is cut off on a landscape monitor. Pure arithmetic, so that it is tested
// without a display; platform/render asks SDL for the areas.

namespace kd {

/// A size in whole pixels (window points on a high-density display).
struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

/// Space the window manager adds around a window's drawable area.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

/// The largest size of `shape`'s proportions (within a pixel) that, with `frame` around it, fits
/// into `usable`; at least 1x1. A shape with no area is returned as it is.
PixelSize FitWindow(PixelSize shape, PixelSize usable, WindowFrame frame = {});

}  // namespace kd

#pragma once
// Screen pictures: the frame just drawn read back from GL, and PNG files written and read with
// stb. Rows run top to bottom, four bytes (r, g, b, a) per pixel.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kd {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// Colour at (x, y) with y upward as the pointer reads it (0 = the bottom row), each
    /// channel 0 to 1; undefined outside the image.
    Color At(int x, int y) const;
};

/// The current GL read framebuffer (the back buffer just drawn), `width` x `height` pixels from
/// the bottom left. Needs a current GL context.
Image ReadFramebuffer(int width, int height);

/// Writes `image` as a PNG (alpha forced opaque, as a screen is); "" once written whole, else
/// why not (the file cannot be opened, a write failed on a full disk).
std::string WritePng(const Image& image, const std::string& path);
/// Reads a PNG as RGBA; an empty image when it cannot.
Image ReadPng(const std::string& path);

}  // namespace kd

/*
 * ReadFramebuffer turns GL's bottom-up rows into the top-down order that Image stores, and At
 * turns y back when a caller looks up a pixel. The PNG functions pass that stored order straight
 * to and from stb, four bytes per pixel.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/render/Gl.h"

namespace kd {

Color Image::At(int x, int y) const {
    // With width 10 and height 4, (2, 0) is in stored row 3, so its bytes start at (3 * 10 + 2) *
    // 4 = 128.
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return Color{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]} / 255.0f;
}

Image ReadFramebuffer(int width, int height) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * image.height);
    // No padding between rows, so each takes exactly `row` bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + row * y, bottomUp.data() + row * (image.height - 1 - y),
                    row);
    }
    return image;
}

bool WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    // A copy, so the caller's alpha is left as it was.
    std::vector<std::uint8_t> opaque = image.rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, opaque.data(),
                          image.width * 4) != 0;
}

Image ReadPng(const std::string& path) {
    Image image;
    int channels = 0;
    // The last argument makes stb deliver four channels whatever the file holds.
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr) {
        return Image{};
    }
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace kd

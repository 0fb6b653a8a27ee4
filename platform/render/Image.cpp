/*
 * Moves pictures between the GL framebuffer, memory and PNG files. Rows are stored top first,
 * while GL and callers of At count y from the bottom, so both the readback and the pixel lookup
 * flip rows. Writing reports failure as text, and reading reports it as an empty image.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/OutputFile.h"
#include "platform/render/Gl.h"

namespace kd {

Color Image::At(int x, int y) const {
    // In a 10 x 4 image, (2, 0) is row 3, so its bytes start at (3 * 10 + 2) * 4 = 128.
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return Color{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]} / 255.0f;
}

Image ReadFramebuffer(int width, int height) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * image.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        // GL hands over the bottom row first: with height 3, row 0 is copied from row 2.
        std::memcpy(image.rgba.data() + row * y, bottomUp.data() + row * (image.height - 1 - y),
                    row);
    }
    return image;
}

// Encoded in memory first: stb's own file writer does not check its writes.
std::string WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        return "nothing was drawn";
    }
    // A copy, because the caller's image keeps its own alpha.
    std::vector<std::uint8_t> opaque = image.rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    std::string png;
    const auto append = [](void* to, void* bytes, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(bytes),
                                              static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, opaque.data(),
                               image.width * 4) == 0) {
        return "cannot encode the picture";
    }
    std::FILE* file = OpenOutputFile(path, false);
    if (file == nullptr) {
        return OutputOpenError(errno);
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Saved now because fclose may overwrite errno.
    const int writeError = errno;
    // fclose flushes what is still buffered, so a full disk may show only here. It comes first in
    // the test so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        return std::strerror(written ? errno : writeError);
    }
    return {};
}

Image ReadPng(const std::string& path) {
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels == nullptr) {
        return Image{};
    }
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace kd

#include "platform/graphics/WindowFit.h"

#include <algorithm>
#include <cstdint>

namespace kd {

PixelSize FitWindow(PixelSize shape, PixelSize usable, WindowFrame frame) {
    if (shape.width <= 0 || shape.height <= 0) {
        return shape;
    }
    const std::int64_t roomW = std::max(1, usable.width - frame.left - frame.right);
    const std::int64_t roomH = std::max(1, usable.height - frame.top - frame.bottom);
    // Whichever side runs out of room first sets the scale; whole numbers, rounded down, so the
    // window never exceeds the room.
    std::int64_t height = roomH;
    std::int64_t width = height * shape.width / shape.height;
    if (width > roomW) {
        width = roomW;
        height = width * shape.height / shape.width;
    }
    return {static_cast<int>(std::max<std::int64_t>(width, 1)),
            static_cast<int>(std::max<std::int64_t>(height, 1))};
}

}  // namespace kd

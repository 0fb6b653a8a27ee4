#include "platform/ui/FilledImage.h"

#include <algorithm>

namespace kd {

float FilledImage::ShownFill() const {
    return std::clamp(fill, 0.0f, 1.0f);
}

FillMethod FilledImage::Method() const {
    if (fillMethod == "vertical") {
        return FillMethod::Vertical;
    }
    return fillMethod == "radial" ? FillMethod::Radial : FillMethod::Horizontal;
}

}  // namespace kd

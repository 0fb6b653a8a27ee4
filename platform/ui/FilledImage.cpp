/*
 * Gives the draw list its fill fraction and direction from the raw fields, which are read again at
 * each listing and never altered here.
 */
#include "platform/ui/FilledImage.h"

#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace kd {

void FilledImage::OnActivate() {
    UiSystem::PartChanged(*this);
}

void FilledImage::OnDeactivate() {
    UiSystem::PartChanged(*this);
}

float FilledImage::ShownFill() const {
    // A fill of 1.3 shows as 1 while the field keeps 1.3.
    return std::clamp(fill, 0.0f, 1.0f);
}

FillMethod FilledImage::Method() const {
    if (fillMethod == "vertical") {
        return FillMethod::Vertical;
    }
    return fillMethod == "radial" ? FillMethod::Radial : FillMethod::Horizontal;
}

}  // namespace kd

/*
 * Reads the alignment text afresh whenever the draw list is built, so a changed string shows at
 * the next listing.
 */
#include "platform/ui/Label.h"

#include "platform/ui/UiSystem.h"

namespace kd {

void Label::OnActivate() {
    UiSystem::PartChanged(*this);
}

void Label::OnDeactivate() {
    UiSystem::PartChanged(*this);
}

TextAlign Label::Align() const {
    if (alignment == "left") {
        return TextAlign::Left;
    }
    return alignment == "right" ? TextAlign::Right : TextAlign::Center;
}

}  // namespace kd

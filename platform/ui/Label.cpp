#include "platform/ui/Label.h"

namespace kd {

TextAlign Label::Align() const {
    if (alignment == "left") {
        return TextAlign::Left;
    }
    return alignment == "right" ? TextAlign::Right : TextAlign::Center;
}

}  // namespace kd

#pragma once
// A flat-coloured rectangle shown up to a fill fraction: panels and backgrounds (fill 1),
// health bars (horizontal), cooldown discs (radial).

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

enum class FillMethod {
    Horizontal,  ///< from the left edge
    Vertical,    ///< from the bottom edge
    Radial,      ///< clockwise from 12 o'clock, about the centre
};

class FilledImage final : public Component {
    KD_COMPONENT(FilledImage)

public:
    /// `fill` limited to 0..1: a fill outside shows as empty or full.
    float ShownFill() const;
    /// `fillMethod` as read: "vertical", "radial", anything else horizontal.
    FillMethod Method() const;

    /// Tell the UiSystem to list this part again (it may sit on a widget already laid out).
    void OnActivate() override;
    void OnDeactivate() override;

    void VisitFields(FieldVisitor& v) override {
        v("color", color);
        v("fill", fill);
        v("fillMethod", fillMethod);
    }

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fill = 1.0f;                      ///< 0 empty, 1 full; any value may be written
    std::string fillMethod = "horizontal";  ///< "horizontal", "vertical" or "radial"
};

}  // namespace kd

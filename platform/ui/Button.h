#pragma once
// A button: public operations run when the pointer is released over the button it was pressed
// on (UiSystem does the hit-testing, in the frame's input phase, before any behaviour's step).
//
// `onClick` names the operations in order, each as "Type.Operation" (see platform/Operations.h).
// Operation i runs on `targets[i]`: the first component of its type on that object. Where the
// target is missing (the list is shorter, or the reference is empty) it runs on the first live
// component of its type in the scene, which suits the game's single instances.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace kd {

class Button final : public Component {
    KD_COMPONENT(Button)

public:
    /// Runs every operation of `onClick` now, in order. Unknown operations and missing targets
    /// are skipped with a log line. Returns how many ran.
    int Click();

    /// Tell the UiSystem to list this part again (it may sit on a widget already laid out).
    void OnActivate() override;
    void OnDeactivate() override;

    void VisitFields(FieldVisitor& v) override {
        v("onClick", onClick);
        v("targets", targets);
        v("interactable", interactable);
    }
    /// Every name in `onClick` is a registered operation (a tap on it would do nothing).
    void CheckBounds(BoundsCheck& check) const override;

    std::vector<std::string> onClick;  ///< "Type.Operation" names, run in order
    std::vector<ObjectRef> targets;    ///< the object for each operation; see above
    bool interactable = true;          ///< false: presses on it do nothing (it still blocks)
};

}  // namespace kd

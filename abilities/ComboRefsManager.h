#pragma once
// The combo's reference points: fixed points that the hero's combo visits in order. They are
// switched on when a combo starts; when it ends the whole set turns to a new random heading, so
// the next combo runs the same pattern another way round (points placed under the manager's
// object turn with it).

#include <vector>

#include "platform/Behaviour.h"

namespace kd {

class ComboRefsManager final : public Behaviour {
    KD_COMPONENT(ComboRefsManager)

public:
    /// Activates the object of every entry of `Refs`.
    void ComboEnable();
    /// Turns the manager's world rotation to a whole number of degrees from 0 to 360 (both
    /// included, uniformly drawn) about world up. The points stay active.
    void ComboDisable();

    void VisitFields(FieldVisitor& v) override { v("Refs", Refs).Required(); }

    /// The reference points, in the order the hero visits them.
    std::vector<ObjectRef> Refs;
};

}  // namespace kd

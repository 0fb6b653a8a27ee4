#pragma once
// A castle part: when it is shown it hides the part (or base piece) it replaces.

#include "platform/Behaviour.h"

namespace kd {

class CastlePartController final : public Behaviour {
    KD_COMPONENT(CastlePartController)

public:
    /// Deactivates `previousPart`, when set and still there.
    void OnActivate() override;

    void VisitFields(FieldVisitor& v) override { v("previousPart", previousPart); }

    ObjectRef previousPart;
};

}  // namespace kd

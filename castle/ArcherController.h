#pragma once
// The castle archer: a defender that draws for 2 s and shoots an arrow straight at where its
// target stands at the shot. One shot per 8 s at most.

#include "castle/DefenderController.h"

namespace kd {

class Animator;

class ArcherController final : public DefenderController {
    KD_COMPONENT(ArcherController)

public:
    ArcherController();

    void VisitFields(FieldVisitor& v) override;

    Ref<Animator> _animator;

private:
    /// Fires "Fire": the draw.
    void Ready() override;
    /// Fires "Idle".
    void AfterShot() override;
};

}  // namespace kd

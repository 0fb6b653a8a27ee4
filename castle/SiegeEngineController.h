#pragma once
// The heavy defenders, ballista and cannon: the defenders' cycle, plus a muzzle effect and a
// recoil of the base at each shot. When one becomes active it hides the defender it replaces.

#include "castle/DefenderController.h"

namespace kd {

class ParticleSystem;

class SiegeEngineController : public DefenderController {
public:
    /// Hides `_preTaret`, when set: the defender this one replaces.
    void OnActivate() override;

    void VisitFields(FieldVisitor& v) override;

    ObjectRef _preTaret;
    Ref<ParticleSystem> _muzzlePart;
    /// The part that slides back on recoil, between its rest and recoil local positions.
    ObjectRef _cannonBase;
    Vec3 recPos0{0.0f};
    Vec3 recPos1{0.0f};

protected:
    using DefenderController::DefenderController;

private:
    /// Starts `Recoil`.
    void AfterShot() override;
    Routine Recoil();
};

}  // namespace kd

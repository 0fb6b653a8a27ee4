#pragma once
// The three one-shot abilities behind their on-screen buttons: the combo attack, the vacuum and
// the shock wave. A button is hidden until the hero picks up a reward of its type; it then pops
// onto the screen, and a press uses the ability once and hides the button again.
//
// The manager sits on the hero's object: its combo reaches the hero behaviour there, and it
// keeps the vacuum field at its own position every frame. The combo itself is the hero's.
//
// | ability | reward type | button | opens    | pressed     |
// |---------|-------------|--------|----------|-------------|
// | combo   | 1           | 0      | ComboOpen  | ComboAttack |
// | vacuum  | 2           | 1      | VacuumOpen | Vacuum      |
// | shock   | 3           | 2      | ShockOpen  | Shock       |
//
// Every opening, use and end is traced as an "ability" event (docs/TRACE.md).

#include <string_view>
#include <vector>

#include "gamebase/Ability.h"
#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace kd {

class Camera;

class AbilityManager final : public Behaviour {
    KD_COMPONENT(AbilityManager)

public:
    /// The first manager made; a later one does not replace it while it lives.
    static inline Ref<AbilityManager> instance;

    /// Shows button 0, 1 or 2 and pops it (1.4 times its size in 0.2 s, back in 0.1 s). A
    /// button already shown pops again. The hero calls them on a reward of type 1, 2 or 3.
    void ComboOpen();
    void VacuumOpen();
    void ShockOpen();
    /// The opening of `ability`'s button: ComboOpen, VacuumOpen or ShockOpen.
    void OpenFor(Ability ability);
    /// Hides the combo button when a combo ends, unless a reward has opened it again since
    /// that combo was pressed: a reward picked up during a combo stays usable.
    void ComboClose();

    /// The combo button: hides it and starts the hero's combo.
    void ComboAttack();
    /// The vacuum button: hides it and switches the vacuum field on for 10 s of scaled time. A
    /// press while the field runs gives the whole 10 s from this press.
    void Vacuum();
    /// The shock button: hides it, shakes the camera for 1 s and grows the wave from local
    /// scale (0, 1, 0) to (1, 1, 1) over 1 s, then switches it off at scale 0. A press while a
    /// wave runs starts the wave again and gives it the whole second.
    void Shock();

    /// Writes an "ability" trace line: `kind` "combo", "vacuum" or "shock"; `state` "opened",
    /// "used" or "ended".
    static void TraceAbility(std::string_view kind, std::string_view state);

    /// Takes the main camera; becomes the instance if there is none.
    void OnCreate() override;
    /// Puts the vacuum field at the manager's world position, on or off.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    /// The combo, vacuum and shock buttons, at 0, 1, 2.
    std::vector<ObjectRef> Buttons;
    /// The vacuum field (VacuumController), stored inactive.
    ObjectRef _vacuum;
    /// The main camera, which the shock shakes.
    Ref<Camera> _camera;
    /// The shock wave (ShockWaveController), stored inactive; it grows where the scene put it.
    ObjectRef ShockWave;

private:
    void Open(Ability ability);
    void Hide(Ability ability);
    Routine Vacuuming(double t);
    Routine Shaking();
    Routine Shocking();

    RoutineId _vacuuming = 0;
    RoutineId _shocking = 0;
    TweenId _waveGrowth = 0;
    bool _comboReopened = false;  // a reward opened the combo button since its last press
};

/// Registers "AbilityManager.ComboAttack", "AbilityManager.Vacuum" and "AbilityManager.Shock".
void RegisterAbilityOperations();

}  // namespace kd

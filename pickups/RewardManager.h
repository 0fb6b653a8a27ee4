#pragma once
// An ability reward dropped by a fallen enemy: one of three spinning models, one per ability.
// The dropping enemy takes a fresh copy of its template (one the spawn manager made ahead) and
// sets `rewardType` (1 combo, 2 vacuum, 3 shock wave) before its first frame; the hero's touch
// opens the matching ability button and deactivates it. Rewards are never reused and have no time
// limit.
//
// The reward object carries the tag "Reward", a rigid body, a collider (its first one, stored
// switched off: the pickup volume) and its three models as children, stored hidden.

#include <vector>

#include "platform/Behaviour.h"

namespace kd {

class RewardManager final : public Behaviour {
    KD_COMPONENT(RewardManager)

public:
    /// Shows the model of `rewardType` (none for another value) and opens the pickup volume
    /// 0.5 s of scaled time later, so nothing takes the reward in its first 0.5 s; whatever
    /// overlaps it then meets it at the next physics step.
    void OnFirstFrame() override;
    /// The vacuum pull toward the hero at 50 units/s (never past him) while `toVacuum` is set,
    /// and the shown model's turn of 100°/s about its own up axis.
    void OnFrame() override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    /// The models: index 0 for type 1 (combo), 1 for type 2 (vacuum), 2 for type 3 (shock).
    std::vector<ObjectRef> Rewards;
    /// 1 combo, 2 vacuum, 3 shock wave; set by the dropping enemy.
    int rewardType = 0;
    /// Set by the vacuum field: the reward moves to the hero until he takes it.
    bool toVacuum = false;

private:
    Routine OpenCollider();

    ObjectRef _currentReward;
};

}  // namespace kd

#pragma once
// An ability reward dropped by a fallen enemy. Its type (1 combo, 2 vacuum, 3 shock wave) is
// set by the enemy that drops it, before the reward's first frame.

#include "platform/Behaviour.h"

namespace kd {

class RewardManager final : public Behaviour {
    KD_COMPONENT(RewardManager)

public:
    void VisitFields(FieldVisitor& v) override { v("rewardType", rewardType); }

    int rewardType = 0;
};

}  // namespace kd

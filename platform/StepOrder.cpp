/*
 * Keeps behaviours in joining order, each storing its own index through a pointer to member, so
 * that removal needs no search.
 */
#include "platform/StepOrder.h"

#include "platform/Behaviour.h"

namespace kd {

StepOrder::StepOrder(Slot slot, std::size_t reserved) : slot_(slot) {
    order_.reserve(reserved);
}

void StepOrder::Add(Behaviour& behaviour) {
    behaviour.*slot_ = order_.size();
    order_.push_back(&behaviour);
}

void StepOrder::Remove(Behaviour& behaviour) {
    std::size_t& slot = behaviour.*slot_;
    if (slot == kNoSlot) {
        return;
    }
    order_[slot] = nullptr;
    slot = kNoSlot;
    ++holes_;
}

// Reading stays level with or ahead of writing, so packing in place loses nothing: eight places
// with three holes become five.
void StepOrder::CloseHoles() {
    if (holes_ <= order_.size() / 4) {
        return;
    }
    std::size_t kept = 0;
    for (Behaviour* behaviour : order_) {
        if (behaviour != nullptr) {
            behaviour->*slot_ = kept;
            order_[kept++] = behaviour;
        }
    }
    order_.resize(kept);
    holes_ = 0;
}

}  // namespace kd

#pragma once
// One of the world's orders of behaviours: every behaviour of the scene, or those whose class has
// a per-frame or a physics-rate step of its own. Behaviours keep the order they joined in; one
// that leaves leaves a hole, and the holes are closed between frames once they are a quarter of
// the order, so that a step's loop never sees the order move under it.

#include <cstddef>
#include <vector>

namespace kd {

class Behaviour;

class StepOrder {
public:
    /// Where a behaviour keeps its index in this order (a member of Behaviour).
    using Slot = std::size_t Behaviour::*;
    /// Index of a behaviour that is not in the order.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    /// An empty order with room for `reserved` places; `slot` is the behaviour's member that
    /// holds its index here, kNoSlot while it is not in.
    StepOrder(Slot slot, std::size_t reserved);

    /// Appends `behaviour`, which must not be in the order already.
    void Add(Behaviour& behaviour);
    /// Leaves a hole where `behaviour` was; nothing when it is not in the order.
    void Remove(Behaviour& behaviour);
    /// Closes the holes once they are a quarter of the order. Between frames only.
    void CloseHoles();

    /// Places in the order, holes included.
    std::size_t Size() const { return order_.size(); }
    /// The behaviour at `index`; null for a hole.
    Behaviour* At(std::size_t index) const { return order_[index]; }

private:
    Slot slot_;
    std::vector<Behaviour*> order_;
    std::size_t holes_ = 0;
};

}  // namespace kd

/*
 * Hands out and revokes the slot and generation pairs behind ObjectRef. Register fills a slot and
 * Release empties it, while handles are read through slots_ and count_, a cached view of the same
 * vector.
 */
#include "platform/Handle.h"

#include "platform/SceneObject.h"

namespace kd {

ObjectRef::ObjectRef(const SceneObject* object) {
    if (object != nullptr) {
        *this = object->Handle();
    }
}

// The game runs on one thread; the table is never touched from another.
std::vector<SlotTable::Slot>& SlotTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}

std::vector<std::uint32_t>& SlotTable::FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}

ObjectRef SlotTable::Register(SceneObject* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    ObjectRef ref;
    if (free.empty()) {
        ref.slot_ = static_cast<std::uint32_t>(slots.size());
        slots.push_back(Slot{});
        // push_back may move the storage, so the cached view is renewed here; reusing a slot moves
        // nothing.
        slots_ = slots.data();
        count_ = static_cast<std::uint32_t>(slots.size());
    } else {
        ref.slot_ = free.back();
        free.pop_back();
    }
    slots[ref.slot_].object = object;
    ref.generation_ = slots[ref.slot_].generation;
    return ref;
}

void SlotTable::Release(ObjectRef ref) {
    auto& slots = Slots();
    if (ref.slot_ == 0 || ref.slot_ >= slots.size() ||
        slots[ref.slot_].generation != ref.generation_) {
        return;
    }
    slots[ref.slot_].object = nullptr;
    // A handle made at generation 1 stops matching once the slot is at 2, so releasing it twice
    // cannot queue the slot twice.
    ++slots[ref.slot_].generation;
    FreeSlots().push_back(ref.slot_);
}

}  // namespace kd

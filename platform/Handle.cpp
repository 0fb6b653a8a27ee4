/*
 * Maps a slot number and a generation to a live object. Register reuses a released slot or appends
 * one, Release clears the slot and raises its generation, and Resolve gives the pointer only while
 * the generations agree. A handle kept after Release therefore reads as null even when its slot
 * holds a new object.
 */
#include "platform/Handle.h"

#include <vector>

#include "platform/SceneObject.h"

namespace kd {
namespace {

struct Slot {
    SceneObject* object = nullptr;
    std::uint32_t generation = 1;
};

// The game runs on one thread; the table is never touched from another.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}

std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}

}  // namespace

ObjectRef::ObjectRef(const SceneObject* object) {
    if (object != nullptr) {
        *this = object->Handle();
    }
}

SceneObject* ObjectRef::Get() const {
    return SlotTable::Resolve(*this);
}

ObjectRef SlotTable::Register(SceneObject* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    ObjectRef ref;
    if (free.empty()) {
        ref.slot_ = static_cast<std::uint32_t>(slots.size());
        slots.push_back(Slot{});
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
    // After slot 5 is released at generation 1 it holds 2, so a second Release of (5, 1) returns
    // early and cannot put the slot on the free list twice.
    ++slots[ref.slot_].generation;
    FreeSlots().push_back(ref.slot_);
}

SceneObject* SlotTable::Resolve(ObjectRef ref) {
    const auto& slots = Slots();
    if (ref.slot_ == 0 || ref.slot_ >= slots.size()) {
        return nullptr;
    }
    const Slot& slot = slots[ref.slot_];
    return slot.generation == ref.generation_ ? slot.object : nullptr;
}

}  // namespace kd

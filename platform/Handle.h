#pragma once
// Handles that know when what they name is gone. Scene objects register in one slot table; a
// handle is a slot and a generation, so a freed object makes every handle to it read as empty.

#include <cstdint>
#include <vector>

namespace kd {

class SceneObject;
class Component;

/// Handle to a scene object. Copyable, never dangles: Get() is null once the object is freed.
class ObjectRef {
public:
    ObjectRef() = default;
    /// Handle to `object`; a null object gives an empty handle.
    ObjectRef(const SceneObject* object);  // NOLINT: handles convert from objects implicitly

    /// The object, or null when the handle is empty or the object has been freed.
    SceneObject* Get() const;
    /// True when the object still exists (it may be inactive).
    explicit operator bool() const { return Get() != nullptr; }
    SceneObject* operator->() const { return Get(); }

    bool operator==(const ObjectRef& other) const = default;

private:
    friend class SlotTable;
    std::uint32_t slot_ = 0;  // 0 is the empty slot
    std::uint32_t generation_ = 0;
};

/// Handle to a component of type T on a scene object; empty once the object is freed.
/// T must be complete where Get() is used (include "platform/Component.h").
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: handles convert from components implicitly

    /// The component, or null when empty or when its object has been freed.
    T* Get() const { return object_ ? static_cast<T*>(component_) : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    /// The object that carries the component (empty with it).
    ObjectRef Object() const { return object_; }
    /// The field view that loaders and template copies fill.
    struct ComponentRefField Field();

    bool operator==(const Ref& other) const { return Get() == other.Get(); }

private:
    ObjectRef object_;
    Component* component_ = nullptr;
};

/// The process-wide table behind ObjectRef. Used by SceneObject only.
class SlotTable {
public:
    /// A handle to `object` in a free slot (a new one when none is free); valid until Release.
    static ObjectRef Register(SceneObject* object);
    /// Empties `ref`'s slot for reuse, so that every handle to it reads as null; nothing for a
    /// handle that is empty or already released.
    static void Release(ObjectRef ref);
    /// The object of `ref`'s slot while the slot is still of `ref`'s generation; else null.
    static SceneObject* Resolve(ObjectRef ref) {
        if (ref.slot_ >= count_) {
            return nullptr;
        }
        const Slot& slot = slots_[ref.slot_];
        return slot.generation == ref.generation_ ? slot.object : nullptr;
    }

private:
    struct Slot {
        SceneObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<std::uint32_t>& FreeSlots();
    // Where the table's storage is, as the last Register left it: a handle is read many times
    // a frame (every component reference goes through one), inline and without a guard.
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t count_ = 0;
};

inline SceneObject* ObjectRef::Get() const {
    return SlotTable::Resolve(*this);
}

}  // namespace kd

#pragma once
// LiveList: the live components of one kind, kept by the graphics scene so that drawing never
// walks the object tree. Add and Remove are O(1) (swap with the last); order is not kept.

#include <cstddef>
#include <span>
#include <vector>

namespace kd {

/// Where a component sits in its LiveList. A copy (a template's clone) starts unlisted.
class ListSlot {
public:
    ListSlot() = default;
    ListSlot(const ListSlot&) {}
    ListSlot& operator=(const ListSlot&) { return *this; }

    static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
    std::size_t index = kUnlisted;
};

/// T must have a `ListSlot slot_` member and befriend LiveList<T>.
template <class T>
class LiveList {
public:
    LiveList() { items_.reserve(256); }

    /// Lists `item`; no effect when it is listed already.
    void Add(T& item) {
        if (item.slot_.index != ListSlot::kUnlisted) {
            return;
        }
        item.slot_.index = items_.size();
        items_.push_back(&item);
    }
    /// Unlists `item`; no effect when it is not listed.
    void Remove(T& item) {
        const std::size_t index = item.slot_.index;
        if (index == ListSlot::kUnlisted || index >= items_.size() || items_[index] != &item) {
            return;
        }
        items_[index] = items_.back();
        items_[index]->slot_.index = index;
        items_.pop_back();
        item.slot_.index = ListSlot::kUnlisted;
    }
    std::span<T* const> Items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace kd

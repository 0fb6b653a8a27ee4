/*
 * Keeps the named objects in one vector and answers lookups by name or by address with a walk over
 * it.
 */
#include "platform/data/RunData.h"

namespace kd {

DataObject* RunData::Add(std::string name, std::unique_ptr<DataObject> object) {
    // A refused object is destroyed along with the parameter that owns it.
    if (object == nullptr || Find(name) != nullptr) {
        return nullptr;
    }
    // Growing the vector moves the owning pointers, not the objects, so pointers handed out
    // earlier stay valid.
    entries_.push_back(Entry{std::move(name), std::move(object)});
    return entries_.back().object.get();
}

DataObject* RunData::Find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) {
            return entry.object.get();
        }
    }
    return nullptr;
}

std::string_view RunData::NameOf(const void* object) const {
    for (const Entry& entry : entries_) {
        // A DataRef holds the most derived object, which may sit apart from its DataObject base.
        if (dynamic_cast<const void*>(entry.object.get()) == object) {
            return entry.name;
        }
    }
    return {};
}

std::vector<std::string_view> RunData::Names() const {
    std::vector<std::string_view> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        // The views point into the entries' own strings, so a later Add can invalidate them.
        names.emplace_back(entry.name);
    }
    return names;
}

}  // namespace kd

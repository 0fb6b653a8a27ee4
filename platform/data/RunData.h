#pragma once
// The run-wide data objects by name: made once when the data folder is loaded (from game.json's
// "runData" list) or by code, and kept for the whole run. Scene loads never touch them, so what
// a scene writes into one is there for the next scene. A DataRef<T> field names one of them.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/data/DataObject.h"

namespace kd {

class RunData {
public:
    /// Keeps `object` under `name`; returns it. Null, and nothing kept, when the name is taken
    /// or the object is null.
    DataObject* Add(std::string name, std::unique_ptr<DataObject> object);

    /// The object named `name`, or null.
    DataObject* Find(std::string_view name) const;
    /// The object named `name` when it is exactly a T, else null.
    template <class T>
    T* Find(std::string_view name) const {
        DataObject* object = Find(name);
        return object != nullptr && typeid(*object) == typeid(T) ? static_cast<T*>(object)
                                                                 : nullptr;
    }
    /// The name under which `object` (the object itself, as a DataRef holds it) is kept, or "".
    std::string_view NameOf(const void* object) const;
    /// Every name, in the order added.
    std::vector<std::string_view> Names() const;

private:
    struct Entry {
        std::string name;
        std::unique_ptr<DataObject> object;
    };
    std::vector<Entry> entries_;
};

}  // namespace kd

/*
 * Keeps a process-wide map from operation names to sets of function pointers and runs them by
 * name. For a component operation the invoking functions first find a component on the target, up
 * its parents or in the world, then hand it to the stored call. Static operations skip that search
 * and go through CallStatic with a world. A false result means that nothing ran.
 */
#include "platform/Operations.h"

#include <functional>
#include <map>

namespace kd {

struct Operations::Table {
    // The transparent comparator lets Find search with a string_view without building a string.
    std::map<std::string, Entry, std::less<>> entries;
};

Operations::Table& Operations::Registry() {
    static Table table;
    return table;
}

void Operations::Add(std::string name, Entry entry) {
    Registry().entries.insert_or_assign(std::move(name), entry);
}

const Operations::Entry* Operations::Find(std::string_view name) {
    const auto& entries = Registry().entries;
    const auto found = entries.find(name);
    // Map nodes do not move, so the pointer stays valid while other names are added; registering
    // the same name again overwrites the entry it points to.
    return found != entries.end() ? &found->second : nullptr;
}

void Operations::RegisterStatic(std::string name, void (*call)(World&)) {
    Add(std::move(name),
        Entry{[](const SceneObject&) -> Component* { return nullptr; },
              [](const World&) -> Component* { return nullptr; }, [](Component&) {}, call});
}

bool Operations::CallStatic(const Entry& entry, World* world) {
    if (entry.callStatic == nullptr || world == nullptr) {
        return false;
    }
    entry.callStatic(*world);
    return true;
}

bool Operations::Contains(std::string_view name) {
    return Find(name) != nullptr;
}

bool Operations::Invoke(std::string_view name, SceneObject& target) {
    const Entry* entry = Find(name);
    if (entry != nullptr && entry->callStatic != nullptr) {
        return CallStatic(*entry, target.GetWorld());
    }
    // An unknown name and a target without the component both end up as null here, so one check
    // covers them.
    Component* component = entry != nullptr ? entry->findOn(target) : nullptr;
    if (component == nullptr) {
        return false;
    }
    entry->call(*component);
    return true;
}

bool Operations::InvokeUpward(std::string_view name, SceneObject& from) {
    const Entry* entry = Find(name);
    if (entry == nullptr) {
        return false;
    }
    if (entry->callStatic != nullptr) {
        return CallStatic(*entry, from.GetWorld());
    }
    // The name is looked up once, before the climb; the search begins at the starting object and
    // stops at the first match.
    for (SceneObject* object = &from; object != nullptr; object = object->Parent()) {
        if (Component* component = entry->findOn(*object)) {
            entry->call(*component);
            return true;
        }
    }
    return false;
}

bool Operations::InvokeFirstInWorld(std::string_view name, World& world) {
    const Entry* entry = Find(name);
    if (entry != nullptr && entry->callStatic != nullptr) {
        return CallStatic(*entry, &world);
    }
    Component* component = entry != nullptr ? entry->findInWorld(world) : nullptr;
    if (component == nullptr) {
        return false;
    }
    entry->call(*component);
    return true;
}

}  // namespace kd

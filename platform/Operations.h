#pragma once
// Public operations: the game's parameterless calls that data can name, as "Type.Operation"
// ("GameManager.NextGame"). Buttons and animation events invoke them by name; the game registers
// each one once, before the first scene is built:
//
//   kd::Operations::Register<&GameManager::NextGame>("NextGame");  // "GameManager.NextGame"
//
// A static class's operation acts on the world that invokes it rather than on a component:
//
//   kd::Operations::RegisterStatic("UtilScript.TakeSS", [](kd::World& world) { ... });
//
// The registry is process-wide: operations are code, the same for every world.

#include <string>
#include <string_view>

#include "platform/SceneObject.h"
#include "platform/World.h"

namespace kd {

class Operations {
public:
    /// Registers `Method` of component type T (declared with KD_COMPONENT) under
    /// "T.operation". A second registration of a name replaces the first.
    template <auto Method>
    static void Register(std::string_view operation);

    /// Registers `call` under the full name `name` ("Type.Operation") for a class without
    /// instances: every invocation runs it once on the invoker's world, whatever the target.
    static void RegisterStatic(std::string name, void (*call)(World&));

    /// True when `name` ("Type.Operation") is registered.
    static bool Contains(std::string_view name);
    /// Runs `name` on the first component of its type on `target`. False (and nothing runs)
    /// when the name is unknown or `target` carries no such component.
    static bool Invoke(std::string_view name, SceneObject& target);
    /// Runs `name` on the first component of its type on `from` or, failing that, on the
    /// nearest parent that carries one. False when none does or the name is unknown.
    static bool InvokeUpward(std::string_view name, SceneObject& from);
    /// Runs `name` on the first live component of its type in scene order (a single instance
    /// such as GameManager). False when there is none or the name is unknown.
    static bool InvokeFirstInWorld(std::string_view name, World& world);

private:
    struct Entry {
        Component* (*findOn)(const SceneObject&);
        Component* (*findInWorld)(const World&);
        void (*call)(Component&);
        void (*callStatic)(World&) = nullptr;  // set for a static class's operation only
    };
    template <class M>
    struct MethodOf;
    template <class T>
    struct MethodOf<void (T::*)()> {
        using Type = T;
    };
    struct Table;
    static Table& Registry();
    static void Add(std::string name, Entry entry);
    static const Entry* Find(std::string_view name);
    // Runs a static entry on `world`; false for a component entry or no world.
    static bool CallStatic(const Entry& entry, World* world);
};

template <auto Method>
void Operations::Register(std::string_view operation) {
    using T = typename MethodOf<decltype(Method)>::Type;
    Entry entry{
        [](const SceneObject& object) -> Component* { return object.GetComponent<T>(); },
        [](const World& world) -> Component* { return world.FindComponent<T>(); },
        [](Component& component) { (static_cast<T&>(component).*Method)(); },
    };
    std::string name(T::kTypeName);
    name += '.';
    name += operation;
    Add(std::move(name), entry);
}

}  // namespace kd

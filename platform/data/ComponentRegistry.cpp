/*
 * Maps type names from data to factories that build the objects, and C++ types back to those
 * names. Register and RegisterData in the header both go through Add, which fills the factory map
 * and the shared names_ map together. Creation looks a name up and calls its factory; NameOf goes
 * the other way.
 */
#include "platform/data/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/Camera.h"
#include "platform/Log.h"

namespace kd {
namespace {

// The views point at the map's own keys, which stay in place as later types are added.
template <class Map>
std::vector<std::string_view> KeysOf(const Map& map) {
    std::vector<std::string_view> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) {
        keys.emplace_back(entry.first);
    }
    return keys;
}

template <class Map>
auto CreateFrom(const Map& map, std::string_view name) -> decltype(map.begin()->second()) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second();
}

// The demangler allocates its result with malloc, hence the free, which also accepts null. If
// demangling fails, the raw type name is used.
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw != nullptr ? raw : type.name();
    std::free(raw);
    if (name.starts_with("kd::")) {
        name.erase(0, 4);
    }
    return name;
}

}  // namespace

template <class Base>
void ComponentRegistry::Add(Factories<Base>& factories, std::string_view name,
                            const std::type_info& type,
                            std::function<std::unique_ptr<Base>()> make) {
    // Returning before both inserts leaves names_ without the rejected type, so NameOf falls back
    // to its C++ name. Components and data objects have separate maps, so one name may appear in
    // each.
    if (factories.contains(name)) {
        LogLine("keepdash: type name " + std::string(name) +
                " is registered twice; the first stays");
        return;
    }
    factories.emplace(std::string(name), std::move(make));
    names_.emplace(std::type_index(type), std::string(name));
}

// Add's body is visible only here, while the header's templates call it from other files; each
// base type therefore needs its own instantiation.
template void ComponentRegistry::Add(Factories<Component>&, std::string_view, const std::type_info&,
                                     std::function<std::unique_ptr<Component>()>);
template void ComponentRegistry::Add(Factories<DataObject>&, std::string_view,
                                     const std::type_info&,
                                     std::function<std::unique_ptr<DataObject>()>);

std::unique_ptr<Component> ComponentRegistry::CreateComponent(std::string_view typeName) const {
    return CreateFrom(components_, typeName);
}

std::unique_ptr<DataObject> ComponentRegistry::CreateData(std::string_view typeName) const {
    return CreateFrom(dataTypes_, typeName);
}

std::vector<std::string_view> ComponentRegistry::ComponentTypeNames() const {
    return KeysOf(components_);
}

std::vector<std::string_view> ComponentRegistry::DataTypeNames() const {
    return KeysOf(dataTypes_);
}

std::string ComponentRegistry::NameOf(const std::type_info& type) const {
    const auto it = names_.find(std::type_index(type));
    return it != names_.end() ? it->second : DemangledName(type);
}

void RegisterCoreComponents(ComponentRegistry& registry) {
    registry.Register<Camera>();
}

}  // namespace kd

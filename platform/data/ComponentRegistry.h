#pragma once
// The types that data files may name: components (platform parts and behaviours) and run-wide
// data objects, each under its kTypeName. Every library registers its own types with one
// function, called once at start-up by whoever builds the registry:
//
//   void RegisterPhysicsComponents(ComponentRegistry& registry) {
//       registry.Register<BoxCollider>();
//       registry.Register<Rigidbody>();
//   }
//
// Registration is explicit rather than done by static initialisers, which the linker drops from
// static libraries.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/data/DataObject.h"

namespace kd {

class AnimationNames;

class ComponentRegistry {
public:
    /// Makes the component type T (default-constructible, with KD_COMPONENT) known by its
    /// kTypeName. A name that is already taken keeps its first type; the clash is logged.
    template <class T>
    void Register() {
        Add<Component>(components_, T::kTypeName, typeid(T),
                       [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    /// Makes the run-wide data type T (default-constructible, with KD_DATA_OBJECT) known.
    template <class T>
    void RegisterData() {
        Add<DataObject>(dataTypes_, T::kTypeName, typeid(T),
                        [] { return std::unique_ptr<DataObject>(std::make_unique<T>()); });
    }

    /// A new component of the named type with its default field values; null for an unknown name.
    std::unique_ptr<Component> CreateComponent(std::string_view typeName) const;
    /// A new data object of the named type; null for an unknown name.
    std::unique_ptr<DataObject> CreateData(std::string_view typeName) const;
    /// Every registered component type name, in name order.
    std::vector<std::string_view> ComponentTypeNames() const;
    /// Every registered data type name, in name order.
    std::vector<std::string_view> DataTypeNames() const;
    /// The data name of a registered type; for other types (abstract bases such as Collider)
    /// the C++ name without its namespace.
    std::string NameOf(const std::type_info& type) const;
    /// The animation sets that bounds checks may look names up in (BoundsCheck::AnimationSet);
    /// null (the default) checks only that a name is given. `names` must outlive the loads.
    void SetAnimationNames(const AnimationNames* names) { animationNames_ = names; }
    const AnimationNames* GetAnimationNames() const { return animationNames_; }

private:
    template <class Base>
    using Factories = std::map<std::string, std::function<std::unique_ptr<Base>()>, std::less<>>;

    template <class Base>
    void Add(Factories<Base>& factories, std::string_view name, const std::type_info& type,
             std::function<std::unique_ptr<Base>()> make);

    Factories<Component> components_;
    Factories<DataObject> dataTypes_;
    std::map<std::type_index, std::string> names_;
    const AnimationNames* animationNames_ = nullptr;
};

/// Registers the components of the platform core (Camera).
void RegisterCoreComponents(ComponentRegistry& registry);

}  // namespace kd

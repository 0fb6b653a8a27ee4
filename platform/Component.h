#pragma once
// Components: the parts a scene object is made of. Platform parts (colliders, bodies, meshes,
// widgets) and game behaviours both derive from Component; behaviours add the per-frame steps.
//
// Every concrete component names itself with KD_COMPONENT(Type) in its class body, which gives it
// a type name for data files, a copy operation for templates and, for a behaviour, the steps its
// class has of its own; it lists its data in VisitFields.

#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/DownCast.h"
#include "platform/Fields.h"
#include "platform/Handle.h"

namespace kd {

class BoundsCheck;
class SceneObject;
class World;

/// Bits of Component::OwnSteps.
inline constexpr unsigned kOwnFrameStep = 1;
inline constexpr unsigned kOwnPhysicsStep = 2;

/// The steps class `T` declares or inherits from a class below its StepsBase (Behaviour.h); none
/// for a class that is no behaviour. A step named only by the base is the base's empty one.
template <class T>
constexpr unsigned OwnStepsOf() {
    if constexpr (requires { typename T::StepsBase; }) {
        using Base = typename T::StepsBase;
        using Step = void (Base::*)();
        const bool frame = !std::is_same_v<decltype(&T::OnFrame), Step>;
        const bool physics = !std::is_same_v<decltype(&T::OnPhysicsStep), Step>;
        return (frame ? kOwnFrameStep : 0u) | (physics ? kOwnPhysicsStep : 0u);
    } else {
        return 0u;
    }
}

/// Base of everything attached to a scene object.
class Component {
public:
    virtual ~Component() = default;

    /// The object this component is attached to. Valid for the component's whole life.
    SceneObject& Object() const { return *object_; }
    /// The world of the object; null for a template that is not in a world.
    World* GetWorld() const;

    /// Name of the type as data files write it.
    virtual std::string_view TypeName() const = 0;
    /// A copy with the same field values, not attached to any object.
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// Lists the fields that data sets and copies carry (see Fields.h). Default: none.
    virtual void VisitFields(FieldVisitor& visitor) { (void)visitor; }
    /// States the bounds between the fields (lists of one length, references that must be set).
    /// Runs when a scene or template is loaded, after its fields are read; the loader reports
    /// every bound that fails with the file and the field's place in it. Default: none.
    virtual void CheckBounds(BoundsCheck& check) const { (void)check; }
    /// Whether this component takes per-frame and physics steps (only Behaviour does).
    virtual bool IsBehaviour() const { return false; }
    /// Which of a behaviour's per-frame and physics-rate steps its class has of its own
    /// (kOwnFrameStep, kOwnPhysicsStep): the world calls only those. KD_COMPONENT tells it for
    /// its class; without it, every step counts as its own.
    virtual unsigned OwnSteps() const { return kOwnFrameStep | kOwnPhysicsStep; }

    /// Joining: when the object joins a world, live or not, before its first OnCreate; may
    /// run again if it joins anew. For reserving what play will need. Default: nothing.
    virtual void OnJoinWorld() {}
    /// Creation: once, the first time the object is live. Runs before OnActivate.
    virtual void OnCreate() {}
    /// Activation: every time the object becomes live (after OnCreate the first time).
    virtual void OnActivate() {}
    /// Deactivation: every time the object stops being live, including before it is freed.
    virtual void OnDeactivate() {}
    /// Runs once just before the component is freed, whether or not it was ever live.
    virtual void OnDestroy() {}

protected:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool created_ = false;  // creation step has run
};

template <class T>
Ref<T>::Ref(T* component) {
    if (component != nullptr) {
        object_ = ObjectRef(&component->Object());
        component_ = component;
    }
}

template <class T>
ComponentRefField Ref<T>::Field() {
    return ComponentRefField{&object_, &component_, typeid(T),
                             [](const Component* c) { return DownCast<const T>(c) != nullptr; }};
}

}  // namespace kd

/// Declares a concrete component type: its data name, its copy operation and its own steps.
#define KD_COMPONENT(Type)                                    \
public:                                                       \
    static constexpr std::string_view kTypeName = #Type;      \
    std::string_view TypeName() const override {              \
        return kTypeName;                                     \
    }                                                         \
    std::unique_ptr<::kd::Component> Clone() const override { \
        return std::make_unique<Type>(*this);                 \
    }                                                         \
    unsigned OwnSteps() const override {                      \
        return ::kd::OwnStepsOf<Type>();                      \
    }

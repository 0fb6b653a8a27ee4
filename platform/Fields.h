#pragma once
// Field declarations: every component lists its data fields once, by name, in VisitFields. The
// scene loader, template copies and error messages all walk that one list, so no class parses or
// copies its own data.
//
//   void VisitFields(FieldVisitor& v) override {
//       v("speed", speed);
//       v("_camera", _camera);
//       v("Masks", Masks);
//   }

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Component;
class FieldVisitor;

/// Type-erased view of a component reference field (Ref<T>), so visitors can fill any of them.
struct ComponentRefField {
    ObjectRef* object;                  ///< where the referenced object goes
    Component** component;              ///< where the referenced component goes
    const std::type_info& type;         ///< the referenced component type T
    bool (*accepts)(const Component*);  ///< true when a component is a T
};

/// Type-erased view of a reference to a run-wide data object (DataRef<T>).
struct DataRefField {
    void** target;
    const std::type_info& type;
};

/// Type-erased view of a list or fixed array field.
class ListField {
public:
    virtual ~ListField() = default;
    /// Number of elements now.
    virtual std::size_t Size() const = 0;
    /// Makes the list `count` long; false (and unchanged) for a fixed array of another length.
    virtual bool Resize(std::size_t count) = 0;
    /// Element count a fixed array must have; 0 for a growable list.
    virtual std::size_t FixedSize() const = 0;
    /// Visits element `index` as a field named by its index.
    virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;
};

/// A Euler-angle rotation field: stored as a quaternion, written and read in degrees.
struct RotationField {
    Quat* rotation;
};

/// Reference to a run-wide data object of type T (for example the progress record).
template <class T>
struct DataRef {
    T* target = nullptr;
    T* operator->() const { return target; }
    T& operator*() const { return *target; }
    explicit operator bool() const { return target != nullptr; }
};

/// Receives a component's fields. Overloads of Visit() are the kinds of field that exist.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& value) = 0;
    virtual void Visit(std::string_view name, int& value) = 0;
    virtual void Visit(std::string_view name, float& value) = 0;
    virtual void Visit(std::string_view name, std::string& value) = 0;
    virtual void Visit(std::string_view name, Vec2& value) = 0;
    virtual void Visit(std::string_view name, Vec3& value) = 0;
    /// Colours (r, g, b, a) and other 4-vectors.
    virtual void Visit(std::string_view name, Vec4& value) = 0;
    virtual void Visit(std::string_view name, RotationField value) = 0;
    /// A scene object of the same file, or a template.
    virtual void Visit(std::string_view name, ObjectRef& value) = 0;
    virtual void Visit(std::string_view name, ComponentRefField value) = 0;
    virtual void Visit(std::string_view name, DataRefField value) = 0;
    virtual void Visit(std::string_view name, ListField& value) = 0;

    /// Declares a field; picks the Visit overload for its type.
    template <class T>
    void operator()(std::string_view name, T& value);
    /// Declares a quaternion field that data gives as Euler degrees.
    void Rotation(std::string_view name, Quat& value) { Visit(name, RotationField{&value}); }
};

/// A visitor that treats every kind of field alike: each Visit calls `Derived::Field(name, value)`
/// with the field as it comes (a template member function or a set of overloads in Derived).
template <class Derived>
class UniformFieldVisitor : public FieldVisitor {
public:
    void Visit(std::string_view name, bool& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, int& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, float& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, std::string& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, Vec2& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, Vec3& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, Vec4& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, RotationField value) override { Self().Field(name, value); }
    void Visit(std::string_view name, ObjectRef& value) override { Self().Field(name, value); }
    void Visit(std::string_view name, ComponentRefField value) override {
        Self().Field(name, value);
    }
    void Visit(std::string_view name, DataRefField value) override { Self().Field(name, value); }
    void Visit(std::string_view name, ListField& value) override { Self().Field(name, value); }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// ---- implementation of the dispatch -------------------------------------------------------

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsDataRef : std::false_type {};
template <class T>
struct IsDataRef<DataRef<T>> : std::true_type {};

template <class Container>
class ContainerField final : public ListField {
public:
    explicit ContainerField(Container& container) : container_(container) {}
    std::size_t Size() const override { return container_.size(); }
    bool Resize(std::size_t count) override {
        if constexpr (IsVector<Container>::value) {
            container_.resize(count);
            return true;
        } else {
            return count == container_.size();
        }
    }
    std::size_t FixedSize() const override {
        if constexpr (IsVector<Container>::value) {
            return 0;
        } else {
            return container_.size();
        }
    }
    void VisitElement(std::size_t index, FieldVisitor& visitor) override {
        const std::string name = std::to_string(index);
        visitor(name, container_[index]);
    }

private:
    Container& container_;
};

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
    if constexpr (IsVector<T>::value || IsArray<T>::value) {
        ContainerField<T> list(value);
        Visit(name, static_cast<ListField&>(list));
    } else if constexpr (IsRef<T>::value) {
        Visit(name, value.Field());
    } else if constexpr (IsDataRef<T>::value) {
        using Target = std::remove_reference_t<decltype(*value)>;
        Visit(name, DataRefField{reinterpret_cast<void**>(&value.target), typeid(Target)});
    } else {
        Visit(name, value);
    }
}

}  // namespace kd

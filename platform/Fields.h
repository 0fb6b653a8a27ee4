#pragma once
// Field declarations: every component lists its data fields once, by name, in VisitFields, with
// the bounds data must keep on each. The scene loader, template copies and error messages all
// walk that one list, so no class parses, copies or checks its own data field by field.
//
//   void VisitFields(FieldVisitor& v) override {
//       v("speed", speed).Above(0.0f);
//       v("_camera", _camera).Required();
//       v("Masks", Masks).NotEmpty();
//   }
//
// Bounds between fields (lists of one length) are the component's CheckBounds
// (platform/data/BoundsCheck.h).

#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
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

/// One bound that a field's declaration states; made by FieldDeclaration, read by the loader.
struct FieldBound {
    enum class Kind {
        Required,      ///< a reference names something
        StoredActive,  ///< a reference names an object whose own active flag is set
        NotEmpty,      ///< a list has an entry
        Range,         ///< a number lies within `lowest` and `highest`
        AnimationSet,  ///< a string names an animation set that takes every one of `triggers`
    };
    /// The end of a range that has none.
    static constexpr double kNone = std::numeric_limits<double>::infinity();

    Kind kind;
    double lowest = -kNone;
    double highest = kNone;
    bool lowestExcluded = false;                         ///< `lowest` itself is out of range
    std::initializer_list<std::string_view> triggers{};  ///< alive while the bound is judged
};

/// A field just declared, to which the bounds its data must keep are added. On a list, NotEmpty
/// is about the list and every other bound about each entry. Only a visitor that checks bounds
/// (the loader, as it reads the field) looks at them; to any other (template copies, the writer)
/// they cost a test.
template <class T>
class FieldDeclaration {
public:
    FieldDeclaration(FieldVisitor& visitor, std::string_view name, T& value)
        : visitor_(visitor), name_(name), value_(value) {}

    /// The reference (ObjectRef, Ref, DataRef) names something.
    FieldDeclaration& Required();
    /// The reference names an object stored active: a template whose copies are live at once.
    FieldDeclaration& StoredActive();
    /// The list has at least one entry.
    FieldDeclaration& NotEmpty();
    /// The number (each axis of a vector) is from `lowest` to `highest`, both included.
    FieldDeclaration& Within(double lowest, double highest);
    /// The number is `lowest` or more.
    FieldDeclaration& AtLeast(double lowest);
    /// The number is more than `lowest`.
    FieldDeclaration& Above(double lowest);
    /// The number is `highest` or less.
    FieldDeclaration& AtMost(double highest);
    /// The string names an animation set that takes every one of `triggers`.
    FieldDeclaration& AnimationSet(std::initializer_list<std::string_view> triggers);

private:
    FieldDeclaration& Bound(const FieldBound& bound);

    FieldVisitor& visitor_;
    std::string_view name_;
    T& value_;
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

    /// Declares a field; picks the Visit overload for its type. Bounds may follow.
    template <class T>
    FieldDeclaration<T> operator()(std::string_view name, T& value);
    /// Declares a quaternion field that data gives as Euler degrees.
    void Rotation(std::string_view name, Quat& value) { Visit(name, RotationField{&value}); }

protected:
    FieldVisitor() = default;
    /// For a visitor that checks bounds: each bound a declaration states visits its field again,
    /// with Bound() naming it.
    explicit FieldVisitor(bool checksBounds) : checksBounds_(checksBounds) {}
    /// The bound under which the field now visited is visited; null on a plain visit.
    const FieldBound* Bound() const { return bound_; }

private:
    template <class T>
    friend class FieldDeclaration;

    bool checksBounds_ = false;
    const FieldBound* bound_ = nullptr;
};

/// A visitor that treats every kind of field alike: each Visit calls `Derived::Field(name, value)`
/// with the field as it comes (a template member function or a set of overloads in Derived).
template <class Derived>
class UniformFieldVisitor : public FieldVisitor {
public:
    UniformFieldVisitor() = default;
    /// See FieldVisitor(bool).
    explicit UniformFieldVisitor(bool checksBounds) : FieldVisitor(checksBounds) {}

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
FieldDeclaration<T> FieldVisitor::operator()(std::string_view name, T& value) {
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
    return FieldDeclaration<T>(*this, name, value);
}

// What a bound may apply to: the entries of a list, of a list of lists, and so on.
template <class T>
struct EntryOf {
    using Type = T;
};
template <class T>
requires(IsVector<T>::value || IsArray<T>::value) struct EntryOf<T> {
    using Type = typename EntryOf<typename T::value_type>::Type;
};
template <class T>
constexpr bool kIsReference =
    std::is_same_v<typename EntryOf<T>::Type, ObjectRef> ||
    IsRef<typename EntryOf<T>::Type>::value || IsDataRef<typename EntryOf<T>::Type>::value;
// A range on a vector bounds each of its axes.
template <class T>
constexpr bool kIsNumber = std::is_same_v<typename EntryOf<T>::Type, int> ||
                           std::is_same_v<typename EntryOf<T>::Type, float> ||
                           std::is_same_v<typename EntryOf<T>::Type, Vec2> ||
                           std::is_same_v<typename EntryOf<T>::Type, Vec3>;

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::Required() {
    static_assert(kIsReference<T>, "only a reference, or a list of them, can be required");
    return Bound({FieldBound::Kind::Required});
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::StoredActive() {
    static_assert(std::is_same_v<typename EntryOf<T>::Type, ObjectRef>,
                  "only an object reference, or a list of them, names an object stored active");
    return Bound({FieldBound::Kind::StoredActive});
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::NotEmpty() {
    static_assert(IsVector<T>::value, "only a list of any length can be empty");
    return Bound({FieldBound::Kind::NotEmpty});
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::Within(double lowest, double highest) {
    static_assert(kIsNumber<T>, "only a number, or a list of them, has a range");
    return Bound({FieldBound::Kind::Range, lowest, highest});
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::AtLeast(double lowest) {
    return Within(lowest, FieldBound::kNone);
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::Above(double lowest) {
    static_assert(kIsNumber<T>, "only a number, or a list of them, has a range");
    return Bound({FieldBound::Kind::Range, lowest, FieldBound::kNone, true});
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::AtMost(double highest) {
    return Within(-FieldBound::kNone, highest);
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::AnimationSet(
    std::initializer_list<std::string_view> triggers) {
    static_assert(std::is_same_v<T, std::string>, "only a string names an animation set");
    return Bound(
        {FieldBound::Kind::AnimationSet, -FieldBound::kNone, FieldBound::kNone, false, triggers});
}

template <class T>
FieldDeclaration<T>& FieldDeclaration<T>::Bound(const FieldBound& bound) {
    if (visitor_.checksBounds_) {
        visitor_.bound_ = &bound;
        visitor_(name_, value_);
        visitor_.bound_ = nullptr;
    }
    return *this;
}

}  // namespace kd

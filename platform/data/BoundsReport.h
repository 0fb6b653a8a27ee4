#pragma once
// Internal to kd_data: reporting the bounds that what was read breaks, at its field's place in
// the file. The bounds a field's declaration states are judged as the field is read; those of a
// component's CheckBounds once every field of the file is.

#include <string>
#include <string_view>

#include "platform/data/BoundsCheck.h"
#include "platform/data/FieldReading.h"

namespace kd {

/// Reports a broken bound at its field, below the place of a component's or run-wide object's
/// fields in the file.
class BoundsReporter final : public BoundsCheck {
public:
    BoundsReporter(const ReadScope& scope, const std::string& fieldsPath)
        : scope_(scope), fieldsPath_(fieldsPath) {}
    void Fail(std::string_view field, std::string_view what) override;

protected:
    const AnimationNames* Animations() const override;

private:
    const ReadScope& scope_;
    const std::string& fieldsPath_;
};

/// Judges a field by a bound its declaration states (FieldDeclaration). A list's bound but
/// NotEmpty is each entry's.
class DeclaredBounds final : public UniformFieldVisitor<DeclaredBounds> {
public:
    explicit DeclaredBounds(BoundsCheck& check) : check_(check) {}

    /// Reports the field `name` unless its `value` keeps `bound`.
    template <class T>
    void Check(std::string_view name, T& value, const FieldBound& bound) {
        bound_ = &bound;
        Field(name, value);
    }

private:
    friend class UniformFieldVisitor<DeclaredBounds>;

    template <class T>
    void Field(std::string_view name, T& value) {
        Judge(prefix_ + std::string(name), value);
    }
    // Kinds that no bound is declared on (the declarations refuse them).
    template <class T>
    void Judge(const std::string&, T&) {}
    void Judge(const std::string& place, int& value);
    void Judge(const std::string& place, float& value);
    void Judge(const std::string& place, Vec2& value);
    void Judge(const std::string& place, Vec3& value);
    void Judge(const std::string& place, std::string& value);
    void Judge(const std::string& place, ObjectRef& value);
    void Judge(const std::string& place, ComponentRefField& value);
    void Judge(const std::string& place, DataRefField& value);
    void Judge(const std::string& place, ListField& list);

    BoundsCheck& check_;
    const FieldBound* bound_ = nullptr;
    std::string prefix_;  // the place of the list whose entries are judged, with its "/"
};

}  // namespace kd

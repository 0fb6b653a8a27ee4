/*
 * Judges field values against their declared bounds and words the error for those that break them.
 * DeclaredBounds::Check sets the current bound, then the Judge overload for the field's type tests
 * the value and reports through a BoundsCheck. BoundsReporter is the one that turns such a report
 * into an error at the field's place in the file. The Judge overloads read the current bound, so
 * they must run only through Check.
 */
#include "platform/data/BoundsReport.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace kd {
namespace {

// Integers need their own overload, since to_chars takes a chars_format only for floating-point
// values.
std::string Shown(int value) {
    return std::to_string(value);
}

// Without an exponent and without digits a reader would not write ("0.1", "1000000000").
template <class Number>
std::string Shown(Number value) {
    std::array<char, 330> text{};  // the widest double written in full
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    return std::string(text.data(), end.ptr);
}

// Bounds are shown in the field's own precision (`BoundNumber`): a float's 0.1 as "0.1".
template <class BoundNumber, class Number>
void JudgeRange(BoundsCheck& check, const std::string& place, Number value,
                const FieldBound& bound) {
    const bool below = bound.lowestExcluded ? value <= bound.lowest : value < bound.lowest;
    // A NaN fails this comparison and is therefore reported as well.
    if (!below && value <= bound.highest) {
        return;
    }
    const std::string lowest = Shown(static_cast<BoundNumber>(bound.lowest));
    const std::string highest = Shown(static_cast<BoundNumber>(bound.highest));
    std::string range;
    // kNone marks an open end, which is left out of the text. With bounds 0 and 10, a value of 12
    // reads "is 12; it must be from 0 to 10".
    if (bound.lowest == -FieldBound::kNone) {
        range = "at most " + highest;
    } else if (bound.highest < FieldBound::kNone) {
        range = "from " + lowest + " to " + highest;
    } else {
        range = bound.lowestExcluded ? "above " + lowest : lowest + " or more";
    }
    check.Fail(place, "is " + Shown(value) + "; it must be " + range);
}

// Each axis is judged at its own place: "size/1" for the second.
template <class Vector>
void JudgeAxes(BoundsCheck& check, const std::string& place, const Vector& value,
               const FieldBound& bound) {
    for (int axis = 0; axis < Vector::length(); ++axis) {
        JudgeRange<float>(check, place + "/" + std::to_string(axis), value[axis], bound);
    }
}

}  // namespace

void BoundsReporter::Fail(std::string_view field, std::string_view what) {
    scope_.Error(fieldsPath_ + "/" + std::string(field), std::string(what));
}

const AnimationNames* BoundsReporter::Animations() const {
    return scope_.registry.GetAnimationNames();
}

void DeclaredBounds::Judge(const std::string& place, int& value) {
    // Bounds are shown as double because a float cannot hold every int: 16777217 would appear as
    // 16777216.
    JudgeRange<double>(check_, place, value, *bound_);
}

void DeclaredBounds::Judge(const std::string& place, float& value) {
    JudgeRange<float>(check_, place, value, *bound_);
}

void DeclaredBounds::Judge(const std::string& place, Vec2& value) {
    JudgeAxes(check_, place, value, *bound_);
}

void DeclaredBounds::Judge(const std::string& place, Vec3& value) {
    JudgeAxes(check_, place, value, *bound_);
}

void DeclaredBounds::Judge(const std::string& place, std::string& value) {
    check_.AnimationSet(place, value, bound_->triggers);
}

void DeclaredBounds::Judge(const std::string& place, ObjectRef& value) {
    // Required asks only that the reference is set; the other kind also wants the object stored
    // active. An unset reference is handled first, before the object is read through it.
    if (bound_->kind == FieldBound::Kind::Required) {
        check_.Expect(bool(value), place, "must be set");
    } else if (!value) {
        check_.Fail(place, "must be set, to an object stored active");
    } else if (!value->ActiveSelf()) {
        check_.Fail(
            place, "must name an object stored active; '" + value->Name() + "' is stored inactive");
    }
}

void DeclaredBounds::Judge(const std::string& place, ComponentRefField& value) {
    check_.Expect(bool(*value.object), place, "must be set");
}

void DeclaredBounds::Judge(const std::string& place, DataRefField& value) {
    check_.Expect(*value.target != nullptr, place, "must be set");
}

void DeclaredBounds::Judge(const std::string& place, ListField& list) {
    // NotEmpty is about the list itself, so its entries are not visited.
    if (bound_->kind == FieldBound::Kind::NotEmpty) {
        check_.Expect(list.Size() > 0, place, "must have at least one entry");
        return;
    }
    // Entries come back through Field, which puts prefix_ before their names. For a list inside
    // another, at "a/1", the prefix becomes "a/1/" and afterwards returns to "a/"; without that,
    // later fields would be reported at the wrong place.
    std::string outer = std::exchange(prefix_, place + "/");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        list.VisitElement(i, *this);
    }
    prefix_ = std::move(outer);
}

}  // namespace kd

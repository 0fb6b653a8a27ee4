#include "platform/data/BoundsReport.h"

#include <array>
#include <charconv>
#include <type_traits>
#include <utility>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/data/BoundsCheck.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataObject.h"

namespace kd {
namespace {

// Reports a broken bound at its field in the file.
class BoundsReporter final : public BoundsCheck {
public:
    BoundsReporter(const ReadScope& scope, const std::string& fieldsPath)
        : scope_(scope), fieldsPath_(fieldsPath) {}
    void Fail(std::string_view field, std::string_view what) override {
        scope_.Error(fieldsPath_ + "/" + std::string(field), std::string(what));
    }

protected:
    const AnimationNames* Animations() const override {
        return scope_.registry.GetAnimationNames();
    }

private:
    const ReadScope& scope_;
    const std::string& fieldsPath_;
};

std::string Shown(int value) {
    return std::to_string(value);
}

// Without an exponent and without digits a reader would not write ("0.1", "1000000000").
template <class Number>
std::string Shown(Number value) {
    std::array<char, 330> text{};  // the widest double written in full
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), end.ptr);
}

// Walks the fields a second time under each bound their declarations state (FieldDeclaration)
// and reports the values that break it. A list's bound (but NotEmpty) is each entry's.
class DeclaredBounds final : public UniformFieldVisitor<DeclaredBounds> {
public:
    explicit DeclaredBounds(BoundsCheck& check) : UniformFieldVisitor(true), check_(check) {}

private:
    friend class UniformFieldVisitor<DeclaredBounds>;

    template <class T>
    void Field(std::string_view name, T& value) {
        if (const FieldBound* bound = Bound()) {
            Check(prefix_ + std::string(name), value, *bound);
        }
    }

    // Kinds that no bound is declared on (the declarations refuse them).
    template <class T>
    void Check(const std::string&, T&, const FieldBound&) {}

    void Check(const std::string& place, int& value, const FieldBound& bound) {
        CheckRange<double>(place, value, bound);
    }
    void Check(const std::string& place, float& value, const FieldBound& bound) {
        CheckRange<float>(place, value, bound);
    }

    // Bounds are shown in the field's own precision: a float's 0.1 as "0.1".
    template <class BoundNumber, class Number>
    void CheckRange(const std::string& place, Number value, const FieldBound& bound) {
        const bool low = bound.lowest > -FieldBound::kNone;
        const bool high = bound.highest < FieldBound::kNone;
        const bool below = bound.lowestExcluded ? value <= bound.lowest : value < bound.lowest;
        if (!below && value <= bound.highest) {
            return;
        }
        const std::string lowest = Shown(static_cast<BoundNumber>(bound.lowest));
        const std::string highest = Shown(static_cast<BoundNumber>(bound.highest));
        const std::string range = low && high            ? "from " + lowest + " to " + highest
                                  : !low                 ? "at most " + highest
                                  : bound.lowestExcluded ? "above " + lowest
                                                         : lowest + " or more";
        check_.Fail(place, "is " + Shown(value) + "; it must be " + range);
    }

    void Check(const std::string& place, std::string& value, const FieldBound& bound) {
        check_.AnimationSet(place, value, bound.triggers);
    }

    void Check(const std::string& place, ObjectRef& value, const FieldBound& bound) {
        if (bound.kind == FieldBound::Kind::Required) {
            check_.Expect(bool(value), place, "must be set");
        } else if (!value) {
            check_.Fail(place, "must be set, to an object stored active");
        } else if (!value->ActiveSelf()) {
            check_.Fail(place, "must name an object stored active; '" + value->Name() +
                                   "' is stored inactive");
        }
    }
    void Check(const std::string& place, ComponentRefField& value, const FieldBound&) {
        check_.Expect(bool(*value.object), place, "must be set");
    }
    void Check(const std::string& place, DataRefField& value, const FieldBound&) {
        check_.Expect(*value.target != nullptr, place, "must be set");
    }

    void Check(const std::string& place, ListField& list, const FieldBound& bound) {
        if (bound.kind == FieldBound::Kind::NotEmpty) {
            check_.Expect(list.Size() > 0, place, "must have at least one entry");
            return;
        }
        std::string outer = std::exchange(prefix_, place + "/");
        for (std::size_t i = 0; i < list.Size(); ++i) {
            list.VisitElement(i, *this);
        }
        prefix_ = std::move(outer);
    }

    BoundsCheck& check_;
    std::string prefix_;  // the place of the list whose entries are visited, with its "/"
};

}  // namespace

void ReportBounds(const ReadScope& scope, const std::string& path, Component& component) {
    BoundsReporter reporter(scope, path);
    DeclaredBounds declared(reporter);
    component.VisitFields(declared);
    component.CheckBounds(reporter);
}

void ReportBounds(const ReadScope& scope, const std::string& path, DataObject& object) {
    BoundsReporter reporter(scope, path);
    DeclaredBounds declared(reporter);
    object.VisitFields(declared);
}

}  // namespace kd

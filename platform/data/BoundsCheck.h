#pragma once
// Bounds between a component's fields, checked when a scene or template is loaded. A bound on
// one field alone goes on its declaration (platform/Fields.h); those that tie a field to another,
// or to the objects it names, a component states in CheckBounds (platform/Component.h). Each one
// that fails is reported like any other data problem, with the file and the field's place in it,
// instead of failing in play:
//
//   void CheckBounds(BoundsCheck& check) const override {
//       check.SameLength("_weapons", _weapons, "_signs", _signs);
//       check.AtLeastAsLong("Masks", Masks, "LevelPrefs", LevelPrefs, 1);
//   }

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kd {

/// The animation sets that data may name, as far as the loader knows them: given to it by whoever
/// holds the animation library (the program), so that data and animation stay separate libraries.
class AnimationNames {
public:
    virtual ~AnimationNames() = default;
    /// True when a set of that name exists.
    virtual bool HasSet(std::string_view set) const = 0;
    /// True when the set exists and one of its transitions takes `trigger`.
    virtual bool HasTrigger(std::string_view set, std::string_view trigger) const = 0;
};

/// What a component's CheckBounds states its bounds to; the loader reports each that fails.
class BoundsCheck {
public:
    virtual ~BoundsCheck() = default;

    /// Reports that `field` (a field name, or "name/index" for one entry of a list) breaks a
    /// bound; `what` says how, in words.
    virtual void Fail(std::string_view field, std::string_view what) = 0;

    /// Reports `what` on `field` unless `holds`.
    void Expect(bool holds, std::string_view field, std::string_view what) {
        if (!holds) {
            Fail(field, what);
        }
    }

    /// The two lists have the same number of entries.
    template <class A, class B>
    void SameLength(std::string_view name, const A& list, std::string_view otherName,
                    const B& other) {
        if (list.size() != other.size()) {
            Fail(name, Entries(list.size()) + " but " + std::string(otherName) + " has " +
                           std::to_string(other.size()) + "; they must be as long as each other");
        }
    }

    /// `list` has at least `extra` more entries than `other` (at least as many when 0).
    template <class A, class B>
    void AtLeastAsLong(std::string_view name, const A& list, std::string_view otherName,
                       const B& other, std::size_t extra = 0) {
        if (list.size() < other.size() + extra) {
            Fail(name, Entries(list.size()) + "; it needs at least " +
                           std::to_string(other.size() + extra) + Than(otherName, other, extra));
        }
    }

    /// `set` names an animation set that takes every one of `triggers`. Where the loader was not
    /// given the animation sets, only that a name is given.
    void AnimationSet(std::string_view name, std::string_view set,
                      std::initializer_list<std::string_view> triggers) {
        if (set.empty()) {
            Fail(name, "must name an animation set");
            return;
        }
        const AnimationNames* known = Animations();
        if (known == nullptr) {
            return;
        }
        if (!known->HasSet(set)) {
            Fail(name, "names the animation set '" + std::string(set) + "', which does not exist");
            return;
        }
        for (const std::string_view trigger : triggers) {
            Expect(known->HasTrigger(set, trigger), name,
                   "names the animation set '" + std::string(set) + "', which has no trigger '" +
                       std::string(trigger) + "'");
        }
    }

protected:
    BoundsCheck() = default;

    /// The animation sets the loader knows; null when it was given none.
    virtual const AnimationNames* Animations() const { return nullptr; }

private:
    static std::string Entries(std::size_t count) {
        return "has " + std::to_string(count) + (count == 1 ? " entry" : " entries");
    }
    template <class B>
    static std::string Than(std::string_view otherName, const B& other, std::size_t extra) {
        const std::string has =
            std::string(otherName) + ", which has " + std::to_string(other.size());
        return extra == 0 ? " (as many as " + has + ")"
                          : " (" + std::to_string(extra) + " more than " + has + ")";
    }
};

}  // namespace kd

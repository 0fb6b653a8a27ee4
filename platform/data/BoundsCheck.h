#pragma once
// Bounds between a component's fields, checked when a scene or template is loaded. A component
// states them in CheckBounds (platform/Component.h); each one that fails is reported like any
// other data problem, with the file and the field's place in it, instead of failing in play:
//
//   void CheckBounds(BoundsCheck& check) const override {
//       check.SameLength("_weapons", _weapons, "_signs", _signs);
//       check.AtLeastAsLong("Masks", Masks, "LevelPrefs", LevelPrefs, 1);
//       check.StoredActive("prefab", prefab);
//   }

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Fields.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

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

    /// `list` has exactly `extra` more entries than `other`.
    template <class A, class B>
    void LongerBy(std::string_view name, const A& list, std::string_view otherName, const B& other,
                  std::size_t extra) {
        if (list.size() != other.size() + extra) {
            Fail(name, Entries(list.size()) + "; it must have " +
                           std::to_string(other.size() + extra) + Than(otherName, other, extra));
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

    /// The list has at least one entry.
    template <class A>
    void NotEmpty(std::string_view name, const A& list) {
        Expect(!list.empty(), name, "must have at least one entry");
    }

    /// Every entry of a list of numbers lies from `lowest` to `highest`.
    template <class A, class T>
    void AllWithin(std::string_view name, const A& list, T lowest, T highest) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] < lowest || list[i] > highest) {
                Fail(Entry(name, i), "is " + std::to_string(list[i]) + "; it must be from " +
                                         std::to_string(lowest) + " to " + std::to_string(highest));
            }
        }
    }

    /// The reference names something.
    void Set(std::string_view name, const ObjectRef& ref) {
        Expect(bool(ref), name, "must be set");
    }
    template <class T>
    void Set(std::string_view name, const Ref<T>& ref) {
        Set(name, ref.Object());
    }
    template <class T>
    void Set(std::string_view name, const DataRef<T>& ref) {
        Expect(ref.target != nullptr, name, "must be set");
    }

    /// Every entry of a list of references names something.
    template <class A>
    void AllSet(std::string_view name, const A& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            Set(Entry(name, i), list[i]);
        }
    }

    /// The reference names an object whose own active flag is set (a template whose copies must
    /// be live as soon as they are made).
    void StoredActive(std::string_view name, const ObjectRef& ref) {
        if (!ref) {
            Fail(name, "must be set, to an object stored active");
        } else if (!ref->ActiveSelf()) {
            Fail(name,
                 "must name an object stored active; '" + ref->Name() + "' is stored inactive");
        }
    }

    /// Every entry of a list of references names an object stored active.
    template <class A>
    void AllStoredActive(std::string_view name, const A& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            StoredActive(Entry(name, i), list[i]);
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
    static std::string Entry(std::string_view name, std::size_t index) {
        return std::string(name) + "/" + std::to_string(index);
    }
};

}  // namespace kd

#pragma once
// The enemy selector: with its own trigger volume it keeps the list of enemies within reach, and
// its combo dashes the hero to three of them in turn, 0.15 s apart, the last one to come within
// reach first. Its operation is the scene's to invoke ("EnemySelectorController.ComboAttack");
// the strikes themselves are the hero's contacts. The selector's own object never moves.
//
// The lists hold live enemies only, each once: an enemy that dies (its volume goes off), goes
// back to its pool or comes out of it in a new life leaves them at the next frame, and one that
// is listed already is not listed again.

#include <cstdint>
#include <vector>

#include "platform/Behaviour.h"

namespace kd {

class EnemySelectorController final : public Behaviour {
    KD_COMPONENT(EnemySelectorController)

public:
    /// The most recently made selector.
    static inline Ref<EnemySelectorController> instance;

    /// Appends `enemy` to `Enemies` unless it is listed already in this life.
    void AddEnemies(SceneObject& enemy);
    /// Removes `obj` from `Enemies`, if it is listed.
    void RemoveFromList(const SceneObject& obj);
    /// With four enemies or more listed, moves the last three to `CurrentEnemies` (the last
    /// one first) and dashes the hero to each in turn; with fewer, does nothing.
    void ComboAttack();

    /// Becomes the instance, reserves its lists and counts the scene's entries in their
    /// enemies' present lives.
    void OnCreate() override;
    /// Takes the hero.
    void OnFirstFrame() override;
    /// Keeps the trail at the hero and drops the enemies that are no longer live and whole.
    void OnFrame() override;
    /// "Enemy0", "Enemy1", "Enemy2" are listed.
    void OnTriggerEnter(Collider& other) override;
    /// Those leaving are dropped from both lists.
    void OnTriggerLeave(Collider& other) override;

    void VisitFields(FieldVisitor& v) override;

    /// A trail kept at the hero and shown while the combo runs.
    ObjectRef _heroTrailPart;
    /// The enemies within reach, in the order they came.
    std::vector<ObjectRef> Enemies;
    /// The enemies picked for the running combo, in striking order.
    std::vector<ObjectRef> CurrentEnemies;
    /// The hero's object.
    ObjectRef player;

private:
    // What an entry's enemy was when it was listed: its life, and its first collider, kept so
    // that the check of every entry each frame need not search the enemy's components for it
    // (components stay until their object goes, and a later one never comes first).
    struct Listing {
        std::uint32_t life = 0;
        const Collider* volume = nullptr;
    };
    // An entry list with its listings, index for index.
    struct Listed {
        std::vector<ObjectRef>* list;
        std::vector<Listing>* listings;
    };
    Listed EnemiesList() { return {&Enemies, &_enemyListings}; }
    Listed PickedList() { return {&CurrentEnemies, &_pickedListings}; }
    static void Append(Listed listed, const SceneObject& enemy);
    static void RemoveFirst(Listed listed, const SceneObject& enemy);
    static Listing ListingOf(const SceneObject& enemy);
    static bool Whole(const ObjectRef& entry, const Listing& listing);
    static void DropGone(Listed listed);
    Routine ComboAttacking();

    std::vector<Listing> _enemyListings;
    std::vector<Listing> _pickedListings;
};

/// Registers "EnemySelectorController.ComboAttack".
void RegisterSelectorOperations();

}  // namespace kd

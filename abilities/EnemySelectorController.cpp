/*
 * Keeps the enemies in reach and spends them on combos. Trigger contacts add and remove entries,
 * OnFrame drops those that have died or been reused, and ComboAttack moves three to a second list
 * that its routine empties from the front. Each list has a parallel vector of listings, so every
 * change must be made to both at the same index.
 */
#include "abilities/EnemySelectorController.h"

#include <algorithm>

#include "gamebase/HeroPlace.h"
#include "gamebase/Tags.h"
#include "platform/Operations.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"

namespace kd {

namespace {
constexpr std::size_t kNeeded = 4;  // four must be within reach, although three are taken
constexpr int kTaken = 3;
constexpr float kDashSeconds = 0.1f;
constexpr double kStrikeSeconds = 0.15;
constexpr std::size_t kReserved = 64;

bool IsEnemy(const SceneObject& object) {
    return object.CompareTag(tags::kSoldier) || object.CompareTag(tags::kArcher) ||
           object.CompareTag(tags::kTroll);
}
}  // namespace

void EnemySelectorController::VisitFields(FieldVisitor& v) {
    v("_heroTrailPart", _heroTrailPart);
    v("Enemies", Enemies);
    v("CurrentEnemies", CurrentEnemies);
}

void EnemySelectorController::OnCreate() {
    instance = this;
    Enemies.reserve(kReserved);
    CurrentEnemies.reserve(kReserved);
    _enemyListings.reserve(kReserved);
    _pickedListings.reserve(kReserved);
    // Entries the scene lists count in the life their enemies have now.
    for (auto [list, listings] : {EnemiesList(), PickedList()}) {
        listings->clear();
        for (const ObjectRef& entry : *list) {
            // An empty entry still gets a listing, which keeps the indexes aligned; DropGone later
            // removes the pair, because Whole refuses a null enemy.
            listings->push_back(entry ? ListingOf(*entry.Get()) : Listing{});
        }
    }
}

void EnemySelectorController::OnFirstFrame() {
    player = HeroPlace::hero;
}

EnemySelectorController::Listing EnemySelectorController::ListingOf(const SceneObject& enemy) {
    return {enemy.LifeCount(), enemy.GetComponent<Collider>()};
}

// Live, in the life it was listed in, and not dead: a dying enemy's volume is off.
bool EnemySelectorController::Whole(const ObjectRef& entry, const Listing& listing) {
    const SceneObject* enemy = entry.Get();
    // The life count tells a reused object from the enemy that was listed: an entry made in life 3
    // is refused once the same object is in life 4.
    if (enemy == nullptr || !enemy->IsLive() || enemy->LifeCount() != listing.life) {
        return false;
    }
    // An enemy that had no collider when listed is searched again at each check; one that still
    // has none counts as whole.
    const Collider* volume =
        listing.volume != nullptr ? listing.volume : enemy->GetComponent<Collider>();
    return volume == nullptr || volume->IsEnabled();
}

void EnemySelectorController::Append(Listed listed, const SceneObject& enemy) {
    listed.list->push_back(ObjectRef(&enemy));
    listed.listings->push_back(ListingOf(enemy));
}

void EnemySelectorController::RemoveFirst(Listed listed, const SceneObject& enemy) {
    const auto at = std::find(listed.list->begin(), listed.list->end(), ObjectRef(&enemy));
    if (at != listed.list->end()) {
        // Worked out before the erase, which invalidates the iterator.
        const auto index = at - listed.list->begin();
        listed.list->erase(at);
        listed.listings->erase(listed.listings->begin() + index);
    }
}

// Compacts both vectors in place and keeps their order, which ComboAttack relies on when it takes
// from the back. With A, a dead B and C, C is copied into slot 1 and both are cut to 2.
void EnemySelectorController::DropGone(Listed listed) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < listed.list->size(); ++i) {
        if (Whole((*listed.list)[i], (*listed.listings)[i])) {
            (*listed.list)[kept] = (*listed.list)[i];
            (*listed.listings)[kept] = (*listed.listings)[i];
            ++kept;
        }
    }
    listed.list->resize(kept);
    listed.listings->resize(kept);
}

void EnemySelectorController::AddEnemies(SceneObject& enemy) {
    // An entry from an earlier life goes; one from this life stays the only one.
    DropGone(EnemiesList());
    // The search compares objects and not lives, so a stale entry still here would keep the
    // enemy's new life off the list.
    if (std::find(Enemies.begin(), Enemies.end(), ObjectRef(&enemy)) == Enemies.end()) {
        Append(EnemiesList(), enemy);
    }
}

void EnemySelectorController::RemoveFromList(const SceneObject& obj) {
    RemoveFirst(EnemiesList(), obj);
}

void EnemySelectorController::OnTriggerEnter(Collider& other) {
    if (IsEnemy(other.Object())) {
        AddEnemies(other.Object());
    }
}

void EnemySelectorController::OnTriggerLeave(Collider& other) {
    if (IsEnemy(other.Object())) {
        RemoveFirst(EnemiesList(), other.Object());
        // An enemy picked but not yet dashed to is passed over once it leaves.
        RemoveFirst(PickedList(), other.Object());
    }
}

void EnemySelectorController::OnFrame() {
    if (SceneObject* trail = _heroTrailPart.Get(); trail != nullptr && player) {
        trail->SetPosition(player->Position());
    }
    DropGone(EnemiesList());
    DropGone(PickedList());
}

void EnemySelectorController::ComboAttack() {
    if (Enemies.size() < kNeeded) {
        return;
    }
    // With A, B, C, D listed in that order, D, C and B are picked and A stays. The test above also
    // keeps back() from meeting an empty list.
    for (int i = 0; i < kTaken; ++i) {
        CurrentEnemies.push_back(Enemies.back());
        _pickedListings.push_back(_enemyListings.back());
        Enemies.pop_back();
        _enemyListings.pop_back();
    }
    StartRoutine(ComboAttacking());
}

Routine EnemySelectorController::ComboAttacking() {
    SetActive(_heroTrailPart, true);
    // The list is read afresh on each pass, because OnFrame and OnTriggerLeave may shorten it
    // during the wait. Three targets start at about 0, 0.15 and 0.3 s, and the trail goes off at
    // about 0.45 s.
    while (!CurrentEnemies.empty()) {
        const SceneObject* target = CurrentEnemies.front().Get();
        SceneObject* hero = player.Get();
        if (target != nullptr && hero != nullptr) {
            const Vec3 at = target->Position();
            GetWorld()->Tweens().MoveLocalTo(*hero, at, kDashSeconds);
            hero->LookAt(at);
        }
        // Erased even when there was nothing to dash to, so the loop always moves on.
        CurrentEnemies.erase(CurrentEnemies.begin());
        _pickedListings.erase(_pickedListings.begin());
        co_await Wait(kStrikeSeconds);
    }
    SetActive(_heroTrailPart, false);
}

void RegisterSelectorOperations() {
    Operations::Register<&EnemySelectorController::ComboAttack>("ComboAttack");
}

}  // namespace kd

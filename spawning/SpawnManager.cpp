/*
 * Runs a level's enemy waves and places its pooled objects: enemies, projectiles, coins and
 * slashes. The first frame builds one pool per prefab and then starts the wave routines, which add
 * enemies at random spawn points. The Add methods take a copy, place it and then set it going; the
 * matching Remove methods put it back in the pool it came from. The prefabs, the pools and the
 * table of kinds share one index order, so a change to one must be made in all. Rewards are
 * outside this cycle: they are handed out and not pooled.
 */
#include "spawning/SpawnManager.h"

#include "castle/ArrowController.h"
#include "castle/CannonBallController.h"
#include "enemies/EnemyArcherController.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyTrollController.h"
#include "enemies/MarchingEnemy.h"
#include "gamebase/PreferenceKeys.h"
#include "gamebase/RunLog.h"
#include "pickups/CoinManager.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"

namespace kd {
namespace {

// A pool's template field and the component its copies are used by (none for the slash, whose
// particles are optional).
struct PoolKind {
    const char* field;
    std::string_view component;
    bool (*carries)(const SceneObject&);
};

template <class T>
constexpr PoolKind KindOf(const char* field) {
    // The lambda captures nothing, so it converts to a plain function pointer and the table of
    // kinds can be constexpr.
    return {field, T::kTypeName,
            [](const SceneObject& object) { return object.GetComponent<T>() != nullptr; }};
}

// In the order of SpawnManager::Pool.
constexpr std::array<PoolKind, 8> kPoolKinds{
    KindOf<EnemyController>("prefab"),  KindOf<EnemyArcherController>("prefab1"),
    KindOf<ArrowController>("prefab2"), KindOf<EnemyTrollController>("prefab3"),
    PoolKind{"prefab4", {}, nullptr},   KindOf<CoinManager>("prefab5"),
    KindOf<ArrowController>("prefab6"), KindOf<CannonBallController>("prefab7")};

}  // namespace

void SpawnManager::VisitFields(FieldVisitor& v) {
    v("_spawnRefParent", _spawnRefParent).Required();
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        v(kPoolKinds[i].field, prefabs[i]).Required();  // each is pooled at the first frame
    }
}

// A copy without its kind's component is never given back (a coin that is a troll never lands,
// so the level never ends), and a random spawn point needs one to draw from.
void SpawnManager::CheckBounds(BoundsCheck& check) const {
    // An unset parent is passed over here, as is an unset prefab below; VisitFields marks those
    // fields as required.
    if (const SceneObject* parent = _spawnRefParent.Get()) {
        check.Expect(
            parent->ChildCount() > 0, "_spawnRefParent",
            "names '" + parent->Name() + "', which has no children: each is a spawn point");
    }
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        const PoolKind& kind = kPoolKinds[i];
        const SceneObject* prefab = prefabs[i].Get();
        // The slash entry has a null `carries`, so its prefab is not tested for a component.
        if (prefab != nullptr && kind.carries != nullptr) {
            check.Expect(kind.carries(*prefab), kind.field,
                         "names '" + prefab->Name() + "', which has no " +
                             std::string(kind.component) + ": this pool's copies need one");
        }
    }
}

void SpawnManager::OnCreate() {
    // The table is sized from the children, so that every random draw finds a spawn point.
    SpawnRefs.clear();
    if (const SceneObject* parent = _spawnRefParent.Get()) {
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            // Keeps a reference to the child rather than its position, so a spawn point that moves
            // is followed at the next draw.
            SpawnRefs.emplace_back(&parent->Child(i));
        }
    }
    instance = this;
}

void SpawnManager::OnFirstFrame() {
    for (std::size_t i = 0; i < pools_.size(); ++i) {
        // Every prefab must be set by now, since it is dereferenced to build its pool.
        pools_[i].emplace(*GetWorld(), *prefabs[i].Get());
        pools_[i]->HavuzuDoldur(kPoolFill);
        // Spares come after the fill because HavuzuDoldur also draws its copies from the spare
        // stock; made first, they would be used up by the fill instead of waiting for growth in
        // play.
        pools_[i]->MakeSpares(kPoolSpares);
    }
    if (const SceneObject* reward = RewardTemplate()) {
        rewards_.emplace(*GetWorld(), *reward).MakeAhead(kRewardStock);
    }
    // The pools must exist before this point: FirstAttack takes a soldier before its first wait.
    StartRoutine(FirstAttack());
    StartRoutine(FirstAttack1());
    StartRoutine(SecondAttack());
    StartRoutine(SecondAttack1());
    // Trolls come only when the stored level value is above 1; at level 1 neither troll routine
    // starts.
    if (GetWorld()->Preferences()->GetInt(keys::kLevelValue) > 1) {
        StartRoutine(FirstAttack2());
        StartRoutine(SecondAttack2());
    }
}

// ---- waves ------------------------------------------------------------------------------

Routine SpawnManager::FirstAttack() {
    // Adds before waiting, so soldiers come at about 0, 3, 6 seconds after the routine starts.
    while (true) {
        AddEnemy();
        co_await Wait(3.0);
    }
}

Routine SpawnManager::FirstAttack1() {
    // Waits before adding, so the first archer comes about 3 seconds in, not at once.
    while (true) {
        co_await Wait(3.0);
        AddEnemy1();
    }
}

Routine SpawnManager::FirstAttack2() {
    while (true) {
        co_await Wait(12.0);
        AddEnemy3();
    }
}

Routine SpawnManager::SecondAttack() {
    // Starts a further endless soldier loop while the first keeps running, so after about 30
    // seconds two soldiers come every 3 seconds instead of one.
    co_await Wait(30.0);
    StartRoutine(FirstAttack());
}

Routine SpawnManager::SecondAttack1() {
    // The added loop waits first as well, so its first archer comes at about 63 seconds.
    co_await Wait(60.0);
    StartRoutine(FirstAttack1());
}

Routine SpawnManager::SecondAttack2() {
    // The second troll loop starts at 45 seconds and adds its first troll at about 57, between
    // those the first loop adds at 48 and 60.
    co_await Wait(45.0);
    StartRoutine(FirstAttack2());
}

// ---- placing ----------------------------------------------------------------------------

Vec3 SpawnManager::RandomSpawnPoint() {
    const int index = GetWorld()->Rng().Range(0, static_cast<int>(SpawnRefs.size()));
    const SceneObject* point = SpawnRefs.empty() ? nullptr : SpawnRefs[index].Get();
    // With no spawn points, or when the drawn one no longer exists, the world origin is used.
    return point != nullptr ? point->Position() : Vec3{0.0f};
}

SceneObject& SpawnManager::PlaceAtRandomSpawnPoint(Pool pool, EnemyKind kind) {
    const Vec3 point = RandomSpawnPoint();
    SceneObject& enemy = PoolOf(pool).HavuzdanObjeCek();
    // Only x and z come from the spawn point; the height is fixed. The pool has already traced the
    // take, so its poolTake event holds the copy's position before this move, while the run log
    // below gets the new one.
    enemy.SetPosition({point.x, kEnemyHeight, point.z});
    const auto* troll = enemy.GetComponent<EnemyTrollController>();
    // Soldiers and archers without a troll component are logged with the king flag false.
    RunLog::Spawned(kind, enemy.Position(), troll != nullptr && troll->_kingTroll);
    return enemy;
}

void SpawnManager::AddEnemy() {
    PlaceAtRandomSpawnPoint(kSoldier, EnemyKind::Soldier);
}
void SpawnManager::AddEnemy1() {
    PlaceAtRandomSpawnPoint(kArcher, EnemyKind::Archer);
}
void SpawnManager::AddEnemy3() {
    PlaceAtRandomSpawnPoint(kTroll, EnemyKind::Troll);
}

void SpawnManager::AddEnemy2(Vec3 konum, const SceneObject*) {
    // Despite the method's name this takes an arrow, from the same pool as AddArrow. It is shot
    // with Direct, which is given no target, and the second parameter is ignored.
    SceneObject& arrow = PoolOf(kArrow).HavuzdanObjeCek();
    arrow.SetPosition(konum);
    arrow.GetComponent<ArrowController>()->Direct();
}

void SpawnManager::AddArrow(Vec3 konum, const SceneObject& target) {
    SceneObject& arrow = PoolOf(kArrow).HavuzdanObjeCek();
    arrow.SetPosition(konum);
    // Passes the target's position at this moment, not the object. The component is used unchecked
    // because CheckBounds expects one on the arrow prefab.
    arrow.GetComponent<ArrowController>()->Direct2(target.Position());
}

void SpawnManager::AddArrow_2(Vec3 konum, const SceneObject& target) {
    // Bolts use the same component as arrows but have their own pool, so they must go back through
    // RemoveBolt.
    SceneObject& bolt = PoolOf(kBolt).HavuzdanObjeCek();
    bolt.SetPosition(konum);
    bolt.GetComponent<ArrowController>()->Direct2(target.Position());
}

void SpawnManager::AddBall(Vec3 konum, const SceneObject& target) {
    SceneObject& ball = PoolOf(kBall).HavuzdanObjeCek();
    ball.SetPosition(konum);
    // Unlike the arrows, the ball is handed the target object itself.
    ball.GetComponent<CannonBallController>()->Direct(target);
}

void SpawnManager::AddCoin(Vec3 konum, const SceneObject*) {
    SceneObject& coin = PoolOf(kCoin).HavuzdanObjeCek();
    coin.SetPosition(konum);
    if (auto* manager = coin.GetComponent<CoinManager>()) {
        manager->Jump();
    }
}

void SpawnManager::SpawnSlash(Vec3 konum, Quat quaternion) {
    SceneObject& slash = PoolOf(kSlash).HavuzdanObjeCek();
    slash.SetPosition(konum);
    slash.SetRotation(quaternion);
    // The particles are looked for on the first child only; a slash without them is still placed
    // and removed after a second.
    if (slash.ChildCount() > 0) {
        if (auto* particles = slash.Child(0).GetComponent<ParticleSystem>()) {
            particles->Play();
        }
    }
    StartRoutine(Removing(slash, 1.0));
}

SceneObject& SpawnManager::DropReward(const SceneObject& templ, Vec3 konum) {
    // Compares addresses, not contents: only the very template the stock was built from draws on
    // it, and other rewards are instantiated directly.
    if (rewards_ && &rewards_->Template() == &templ) {
        return rewards_->Take(konum, IdentityRotation());
    }
    return GetWorld()->Instantiate(templ, konum, IdentityRotation());
}

const SceneObject* SpawnManager::RewardTemplate() const {
    // Null when the soldier prefab, its MarchingEnemy or its reward is absent; no stock is then
    // built, and DropReward instantiates each reward.
    const SceneObject* soldier = prefabs[kSoldier].Get();
    const auto* enemy = soldier != nullptr ? soldier->GetComponent<MarchingEnemy>() : nullptr;
    return enemy != nullptr ? enemy->_rewardPrefab.Get() : nullptr;
}

Routine SpawnManager::Removing(SceneObject& obj, double t) {
    // The routine outlives the call, and the slash may be destroyed during the wait. The plain
    // reference would then dangle, whereas the ObjectRef gives null and the return is skipped.
    const ObjectRef slash = &obj;
    co_await Wait(t);
    if (SceneObject* still = slash.Get()) {
        RemoveSlash(*still);
    }
}

// ---- giving back ------------------------------------------------------------------------

void SpawnManager::RemoveEnemy(SceneObject& obj) {
    // A pool accepts whatever object it is given, so each Remove method must get its own kind: an
    // archer returned here would later be handed out as a soldier.
    PoolOf(kSoldier).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveEnemy1(SceneObject& obj) {
    PoolOf(kArcher).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveEnemy2(SceneObject& obj) {
    // Takes back arrows, whether shot by AddEnemy2 or by AddArrow.
    PoolOf(kArrow).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveEnemy3(SceneObject& obj) {
    PoolOf(kTroll).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveBolt(SceneObject& obj) {
    PoolOf(kBolt).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveBall(SceneObject& obj) {
    PoolOf(kBall).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveSlash(SceneObject& obj) {
    PoolOf(kSlash).HavuzaObjeEkle(obj);
}

void SpawnManager::RemoveCoin(SceneObject& obj) {
    // The collider is disabled before the coin is stacked; a coin without one is still given back.
    if (auto* collider = obj.GetComponent<Collider>()) {
        collider->SetEnabled(false);
    }
    PoolOf(kCoin).HavuzaObjeEkle(obj);
}

}  // namespace kd

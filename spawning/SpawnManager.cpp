#include "spawning/SpawnManager.h"

#include "castle/ArrowController.h"
#include "castle/CannonBallController.h"
#include "enemies/EnemyTrollController.h"
#include "gamebase/PreferenceKeys.h"
#include "gamebase/RunLog.h"
#include "pickups/CoinManager.h"
#include "platform/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"

namespace kd {

void SpawnManager::VisitFields(FieldVisitor& v) {
    v("_spawnRefParent", _spawnRefParent).Required();
    static constexpr std::array<const char*, 8> kNames{"prefab",  "prefab1", "prefab2", "prefab3",
                                                       "prefab4", "prefab5", "prefab6", "prefab7"};
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        v(kNames[i], prefabs[i]).Required();  // each is pooled at the first frame
    }
}

void SpawnManager::OnCreate() {
    // The table is sized from the children, so that every random draw finds a spawn point.
    SpawnRefs.clear();
    if (const SceneObject* parent = _spawnRefParent.Get()) {
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            SpawnRefs.emplace_back(&parent->Child(i));
        }
    }
    instance = this;
}

void SpawnManager::OnFirstFrame() {
    for (std::size_t i = 0; i < pools_.size(); ++i) {
        pools_[i].emplace(*GetWorld(), *prefabs[i].Get());
        pools_[i]->HavuzuDoldur(kPoolFill);
    }
    StartRoutine(FirstAttack());
    StartRoutine(FirstAttack1());
    StartRoutine(SecondAttack());
    StartRoutine(SecondAttack1());
    if (GetWorld()->Preferences()->GetInt(keys::kLevelValue) > 1) {
        StartRoutine(FirstAttack2());
        StartRoutine(SecondAttack2());
    }
}

// ---- waves ------------------------------------------------------------------------------

Routine SpawnManager::FirstAttack() {
    while (true) {
        AddEnemy();
        co_await Wait(3.0);
    }
}

Routine SpawnManager::FirstAttack1() {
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
    co_await Wait(30.0);
    StartRoutine(FirstAttack());
}

Routine SpawnManager::SecondAttack1() {
    co_await Wait(60.0);
    StartRoutine(FirstAttack1());
}

Routine SpawnManager::SecondAttack2() {
    co_await Wait(45.0);
    StartRoutine(FirstAttack2());
}

// ---- placing ----------------------------------------------------------------------------

Vec3 SpawnManager::RandomSpawnPoint() {
    const int index = GetWorld()->Rng().Range(0, static_cast<int>(SpawnRefs.size()));
    const SceneObject* point = SpawnRefs.empty() ? nullptr : SpawnRefs[index].Get();
    return point != nullptr ? point->Position() : Vec3{0.0f};
}

SceneObject& SpawnManager::PlaceAtRandomSpawnPoint(Pool pool, EnemyKind kind) {
    const Vec3 point = RandomSpawnPoint();
    SceneObject& enemy = PoolOf(pool).HavuzdanObjeCek();
    enemy.SetPosition({point.x, kEnemyHeight, point.z});
    const auto* troll = enemy.GetComponent<EnemyTrollController>();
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
    SceneObject& arrow = PoolOf(kArrow).HavuzdanObjeCek();
    arrow.SetPosition(konum);
    arrow.GetComponent<ArrowController>()->Direct();
}

void SpawnManager::AddArrow(Vec3 konum, const SceneObject& target) {
    SceneObject& arrow = PoolOf(kArrow).HavuzdanObjeCek();
    arrow.SetPosition(konum);
    arrow.GetComponent<ArrowController>()->Direct2(target.Position());
}

void SpawnManager::AddArrow_2(Vec3 konum, const SceneObject& target) {
    SceneObject& bolt = PoolOf(kBolt).HavuzdanObjeCek();
    bolt.SetPosition(konum);
    bolt.GetComponent<ArrowController>()->Direct2(target.Position());
}

void SpawnManager::AddBall(Vec3 konum, const SceneObject& target) {
    SceneObject& ball = PoolOf(kBall).HavuzdanObjeCek();
    ball.SetPosition(konum);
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
    if (slash.ChildCount() > 0) {
        if (auto* particles = slash.Child(0).GetComponent<ParticleSystem>()) {
            particles->Play();
        }
    }
    StartRoutine(Removing(slash, 1.0));
}

Routine SpawnManager::Removing(SceneObject& obj, double t) {
    const ObjectRef slash = &obj;
    co_await Wait(t);
    if (SceneObject* still = slash.Get()) {
        RemoveSlash(*still);
    }
}

// ---- giving back ------------------------------------------------------------------------

void SpawnManager::RemoveEnemy(SceneObject& obj) {
    PoolOf(kSoldier).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveEnemy1(SceneObject& obj) {
    PoolOf(kArcher).HavuzaObjeEkle(obj);
}
void SpawnManager::RemoveEnemy2(SceneObject& obj) {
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
    if (auto* collider = obj.GetComponent<Collider>()) {
        collider->SetEnabled(false);
    }
    PoolOf(kCoin).HavuzaObjeEkle(obj);
}

}  // namespace kd

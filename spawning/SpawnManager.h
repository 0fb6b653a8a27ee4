#pragma once
// The spawn manager: the single owner of everything that comes onto the field and leaves it. It
// holds the spawn points, one pool per kind of pooled object, and the timed attack waves, and
// offers the placing and giving-back operations that every other class uses.

#include <array>
#include <optional>
#include <vector>

#include "gamebase/RunLog.h"
#include "platform/Behaviour.h"
#include "spawning/CopyStock.h"
#include "spawning/ObjectPoolingClass.h"

namespace kd {

class SpawnManager final : public Behaviour {
    KD_COMPONENT(SpawnManager)

public:
    /// The single spawn manager; the latest one made replaces any earlier one.
    static inline Ref<SpawnManager> instance;

    /// Enemy height on the field, whatever the spawn point's own height.
    static constexpr float kEnemyHeight = 0.981f;
    /// Copies made per pool at the start of a level.
    static constexpr int kPoolFill = 10;
    /// Spare copies made per pool at the start of a level, for its growth in play.
    static constexpr std::size_t kPoolSpares = 16;
    /// Reward copies made ahead at the start of a level: more than a long level drops.
    static constexpr std::size_t kRewardStock = 160;

    // ---- placing: each takes one object from its pool (activating it), then places it -------

    /// A foot soldier at a random spawn point.
    void AddEnemy();
    /// An enemy archer at a random spawn point.
    void AddEnemy1();
    /// A troll at a random spawn point.
    void AddEnemy3();
    /// An enemy arrow at `konum`, launched toward the castle. `parent` is not used.
    void AddEnemy2(Vec3 konum, const SceneObject* parent);
    /// A defender's arrow at `konum`, launched at `target`'s current position.
    void AddArrow(Vec3 konum, const SceneObject& target);
    /// A ballista bolt at `konum`, launched at `target`'s current position.
    void AddArrow_2(Vec3 konum, const SceneObject& target);
    /// A cannon ball at `konum`, launched along `target`'s parent-to-target line.
    void AddBall(Vec3 konum, const SceneObject& target);
    /// A coin at `konum`, thrown up (CoinManager::Jump). `parent` is not used.
    void AddCoin(Vec3 konum, const SceneObject* parent);
    /// A slash effect at a pose; its first child's particles play; back in its pool 1 s later.
    void SpawnSlash(Vec3 konum, Quat quaternion);
    /// A copy of the reward template `templ` at `konum`: one made ahead when `templ` is the
    /// enemies' reward, else (or once those have run out) a new one.
    SceneObject& DropReward(const SceneObject& templ, Vec3 konum);

    // ---- giving back: each deactivates the object into its pool ------------------------------

    void RemoveEnemy(SceneObject& obj);
    void RemoveEnemy1(SceneObject& obj);
    void RemoveEnemy2(SceneObject& obj);
    void RemoveEnemy3(SceneObject& obj);
    void RemoveBolt(SceneObject& obj);
    void RemoveBall(SceneObject& obj);
    void RemoveSlash(SceneObject& obj);
    /// Switches the coin's own collider off first; the coin switches it on after it is placed.
    void RemoveCoin(SceneObject& obj);

    // ---- steps ---------------------------------------------------------------------------

    /// Collects the spawn points and registers the instance.
    void OnCreate() override;
    /// Fills the eight pools, makes the reward copies ahead and starts the waves.
    void OnFirstFrame() override;

    void VisitFields(FieldVisitor& v) override;
    /// Each pool's template carries its kind's component; the spawn points' parent has children.
    void CheckBounds(BoundsCheck& check) const override;

    /// The spawn points, one per child of `_spawnRefParent`.
    std::vector<ObjectRef> SpawnRefs;
    ObjectRef _spawnRefParent;
    /// The templates of the eight pools: soldier, archer, arrow, troll, slash, coin, bolt, ball.
    std::array<ObjectRef, 8> prefabs;

private:
    enum Pool { kSoldier, kArcher, kArrow, kTroll, kSlash, kCoin, kBolt, kBall };

    ObjectPoolingClass& PoolOf(Pool pool) { return *pools_[pool]; }
    SceneObject& PlaceAtRandomSpawnPoint(Pool pool, EnemyKind kind);
    Vec3 RandomSpawnPoint();
    /// The reward template that the foot soldiers' template names; null without one.
    const SceneObject* RewardTemplate() const;

    Routine FirstAttack();
    Routine FirstAttack1();
    Routine FirstAttack2();
    Routine SecondAttack();
    Routine SecondAttack1();
    Routine SecondAttack2();
    Routine Removing(SceneObject& obj, double t);

    std::array<std::optional<ObjectPoolingClass>, 8> pools_;
    std::optional<CopyStock> rewards_;
};

}  // namespace kd

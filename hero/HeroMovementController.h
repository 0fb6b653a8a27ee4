#pragma once
// The hero: thrown across the field by the player's drag, followed by the camera, cutting down
// what he touches and building a kill streak that slows time, carrying one weapon of a list and
// wearing the level's mask.
//
// Its sides live in four files: HeroMovementController.cpp (input, dash, camera, reverse
// control), HeroCombat.cpp (hits, streak, slow motion, combo, border, winning),
// HeroEquipment.cpp (weapons, signs, masks, combo points) and HeroPickups.cpp (rewards, coins,
// water, the dropped mask).
//
// The hero's object carries two trigger volumes: the first is his ordinary one (hits and
// pickups), the second his combo volume, a sphere switched on only while a combo runs. However
// many of his volumes meet an enemy in one physics step, that is one hit.

#include <vector>

#include "gamebase/SaveScript.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace kd {

class AbilityManager;
class Animator;
class Camera;
class Collider;
class ComboRefsManager;
class Label;
class ParticleSystem;
class RigidBody;
class SpawnManager;

class HeroMovementController final : public Behaviour {
    KD_COMPONENT(HeroMovementController)

public:
    /// The first live hero; a later one does not replace it while it lives.
    static inline Ref<HeroMovementController> instance;

    /// Squared speed at or above which the hero cannot be thrown again.
    static constexpr float kMovingSquaredSpeed = 2.0f;
    /// Longest drag, in pixels after doubling, that still adds force.
    static constexpr float kMaxDragForce = 1000.0f;

    // ---- input and movement ------------------------------------------------------------

    void ReverseControlOn();
    void ReverseControlOff();
    /// Ignores releases for 0.2 s, so a release on a button does not throw the hero.
    void ClickButton();
    /// Throws made in this scene (the HUD's first hint goes with the first).
    int Throws() const { return _throws; }

    // ---- combat ------------------------------------------------------------------------

    /// Holds the slow motion for this frame: time scale 0.2, physics step to match.
    void SlowMotionD();
    /// Switches the combo points on and dashes through `ComboRefs` in order, 0.1 s to each
    /// point and 0.15 s per point, with the second trail shown and the combo volume on; at the
    /// end turns the points to a new heading and closes the combo button. A combo started while
    /// one runs replaces it and runs whole.
    void ComboAttack();

    // ---- equipment ---------------------------------------------------------------------

    /// Moves to the next weapon and pays for it, while one remains; then sets `maxUpgrade`
    /// when the level's weapon limit is reached.
    void UpgradeWeapon();
    /// Copies `weaponValue` into the progress record without writing the store.
    void Save();
    /// Puts on the next level's mask and wins the level 2 s of scaled time later.
    void MaskUpgrade();

    // ---- steps -------------------------------------------------------------------------

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    /// Leaving water hides the splash at once.
    void OnTriggerLeave(Collider& other) override;
    void OnContactBegin(const Contact& contact) override;

    void VisitFields(FieldVisitor& v) override;
    void CheckBounds(BoundsCheck& check) const override;

    // Input and movement.
    ObjectRef _strikeCanvas;
    bool alterMove = false;
    ObjectRef _currentChar;
    ObjectRef _heroTrailPart;
    ObjectRef _heroTrailPart2;
    Ref<Camera> _camera;
    float speed = 1.0f;
    Ref<RigidBody> rb;
    Vec3 clickDownPos{0.0f};
    Vec3 clickUpPos{0.0f};
    Ref<Animator> _currentAnimator;
    ObjectRef _swordImage;
    bool shockWave = false;
    bool _buttonClick = false;

    // Combat.
    Ref<Label> _streakText;
    float _streakTimeLimit = 3.0f;
    float _streakTime = 0.0f;
    int _killStreak = 0;
    bool _slowM = false;
    float _slowMoT0 = 1.0f;
    float _slowMoT1 = 1.5f;
    Ref<SpawnManager> spawnManager;
    /// The combo's reference points, in visiting order; filled from `comboRefsManager.Refs`
    /// before the first frame. 5 slots unless the scene sets another length.
    std::vector<ObjectRef> ComboRefs = std::vector<ObjectRef>(5);
    Ref<ComboRefsManager> comboRefsManager;
    /// The ability buttons: the AbilityManager on the hero's own object.
    Ref<AbilityManager> ability;

    // Equipment.
    std::vector<ObjectRef> Masks;
    DataRef<SaveScript> SaveGame;
    std::vector<ObjectRef> Signs;
    std::vector<float> weaponPowers;
    Ref<ParticleSystem> _upParticle;
    std::vector<ObjectRef> Weapons;
    ObjectRef _currentWeapon;
    int weaponValue = 0;
    ObjectRef _waterSplash;
    bool maxUpgrade = false;

private:
    // Input and movement.
    SceneObject& Model() const;
    void FaceCamera();
    void ReadPointer();
    void FollowWithCamera();
    void Movement();
    void SetAimPose(bool reverse);
    Routine ClickingButton();

    // Combat.
    void UpdateStreak();
    /// One hit on a soldier, an archer or a troll; a slow motion of `slowMotion` s from the third.
    void Hit(SceneObject& enemy, float slowMotion);
    void TurnAtBorder(const SceneObject& border);
    Routine SlowMotion(float t);
    Routine InflateAndShake(ObjectRef obj);
    Routine Attacking();
    Routine ComboAttacking();
    Routine Winning();
    bool HitOnceThisStep(const SceneObject& enemy);
    void SwitchComboVolume(bool on);

    // Equipment.
    void Load();
    void ShowWeapon(bool shown);

    // Pickups.
    void Pickup(SceneObject& pickup);
    void OpenAbility(const SceneObject& reward);
    void SplashInWater();
    Routine CloseSplash();

    Vec3 _posCam{0.0f};
    bool _moving = false;
    ObjectRef _currentSign;
    ObjectRef _currentMask;
    float _currentWeaponPower = 1.0f;
    RoutineId _closeSplash = 0;
    RoutineId _comboAttacking = 0;
    Ref<Collider> _comboVolume;
    std::vector<ObjectRef> _hitThisStep;  // enemies hit since the last physics step began
    int _throws = 0;
};

/// Registers "HeroMovementController.UpgradeWeapon" and "HeroMovementController.ClickButton".
void RegisterHeroOperations();

}  // namespace kd

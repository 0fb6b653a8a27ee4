/*
 * Turns the player's drag into one push on the hero's rigid body and eases the camera after him. A
 * press stores its start point, holding the pointer turns the hero and stretches the aim image,
 * and a release stores the end point and throws along the difference. Each frame first works out
 * whether the hero is still sliding, since both aiming and throwing depend on that answer.
 * Equipment and the rigid body are set up in the first-frame step, which the frame code relies on
 * without checking. The reverse-control flag flips the throw, and the model and aim image are
 * turned to match it.
 */
#include "hero/HeroMovementController.h"

#include <algorithm>
#include <cmath>

#include "abilities/AbilityManager.h"
#include "abilities/ComboRefsManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/HeroPlace.h"
#include "platform/Camera.h"
#include "platform/Operations.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/data/BoundsCheck.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/maths/Maths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Label.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr float kAimLengthPerPixel = 0.008f;
// The image reaches this length at 250 pixels of drag (250 * 0.008 = 2), while the force goes on
// growing up to 500 pixels.
constexpr float kAimFullLength = 2.0f;
constexpr float kCameraFollowRate = 3.0f;
constexpr double kButtonLockSeconds = 0.2;
}  // namespace

void HeroMovementController::VisitFields(FieldVisitor& v) {
    v("_strikeCanvas", _strikeCanvas);
    v("alterMove", alterMove);
    v("_currentChar", _currentChar).Required();
    v("_heroTrailPart", _heroTrailPart);
    v("_heroTrailPart2", _heroTrailPart2);
    v("_camera", _camera).Required();
    v("speed", speed).Above(0.0f).AtMost(1e5f);  // scales every throw's force
    v("_currentAnimator", _currentAnimator).Required();
    v("_swordImage", _swordImage).Required();
    v("shockWave", shockWave);
    v("_streakText", _streakText);
    v("_streakTimeLimit", _streakTimeLimit);
    v("_streakTime", _streakTime);
    v("_slowM", _slowM);
    v("_slowMoT0", _slowMoT0);
    v("_slowMoT1", _slowMoT1);
    v("spawnManager", spawnManager).Required();
    v("ComboRefs", ComboRefs);
    v("comboRefsManager", comboRefsManager);
    v("Masks", Masks);
    v("SaveGame", SaveGame).Required();
    v("Signs", Signs);
    v("weaponPowers", weaponPowers);
    v("_upParticle", _upParticle);
    // Load clamps the stored level to 0..size - 1. An empty list would make the upper bound -1,
    // below the lower one, which std::clamp does not allow.
    v("Weapons", Weapons).NotEmpty();
    v("_waterSplash", _waterSplash);
}

// One index, weaponValue, reads Weapons, Signs and weaponPowers, so a shorter list would be read
// past its end. The manager must offer a reference for each combo slot, or Load would leave the
// last slots unfilled.
void HeroMovementController::CheckBounds(BoundsCheck& check) const {
    check.SameLength("Signs", Signs, "Weapons", Weapons);
    check.SameLength("weaponPowers", weaponPowers, "Weapons", Weapons);
    if (const ComboRefsManager* refs = comboRefsManager.Get()) {
        check.AtLeastAsLong("comboRefsManager", refs->Refs, "ComboRefs", ComboRefs);
    }
}

void HeroMovementController::OnCreate() {
    // A hero that is still live keeps the place; one that is gone is replaced. The shared hero
    // pointer changes together with the instance, so both name the same object.
    if (!instance || !instance->Object().IsLive()) {
        instance = this;
        HeroPlace::hero = &Object();
    }
    ability = Object().GetComponent<AbilityManager>();
    int triggers = 0;
    for (const auto& component : Object().Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        // The count rises only for trigger colliders, because the tests before it short-circuit.
        // The combo volume is therefore the second trigger in component order, and reordering the
        // components would change which one is picked.
        if (collider != nullptr && collider->isTrigger && ++triggers == 2) {
            _comboVolume = collider;
        }
    }
    _hitThisStep.reserve(16);
}

void HeroMovementController::OnFirstFrame() {
    Load();
    // OnFrame reads the velocity through rb without a check, so rb has to be set before that runs.
    rb = Object().GetComponent<RigidBody>();
}

void HeroMovementController::OnFrame() {
    FaceCamera();
    UpdateStreak();
    if (_slowM) {
        SlowMotionD();
    }
    // Compares squares, which saves a root. The limit of 2 is a speed of about 1.41: at 1.4 (1.96)
    // the hero may be thrown, at 1.5 (2.25) he may not.
    _moving = glm::dot(rb->Velocity(), rb->Velocity()) >= kMovingSquaredSpeed;
    // Set before the pointer is read, so in a frame with a throw the attack trigger comes after
    // the idle one.
    _currentAnimator->SetTrigger("Idle");
    ReadPointer();
    FollowWithCamera();
}

void HeroMovementController::OnPhysicsStep() {
    _hitThisStep.clear();
    const Vec3 position = Object().Position();
    for (const ObjectRef& trail : {_heroTrailPart, _heroTrailPart2}) {
        if (SceneObject* t = trail.Get()) {
            t->SetPosition(position);
        }
    }
}

SceneObject& HeroMovementController::Model() const {
    return _currentChar->Child(0);
}

void HeroMovementController::FaceCamera() {
    SceneObject* canvas = _strikeCanvas.Get();
    Camera* main = Camera::Main(*GetWorld());
    if (canvas != nullptr && main != nullptr) {
        canvas->LookAt(main->Object().Position());
    }
}

void HeroMovementController::ReadPointer() {
    const Pointer& pointer = GetWorld()->Input();
    const Vec3 at{pointer.Position(), 0.0f};
    if (pointer.WentDown()) {
        clickDownPos = Vec3{pointer.PressPosition(), 0.0f};
    }
    if (pointer.CameUp() && (_buttonClick || _moving)) {
        // If both reasons hold, the trace names the sliding.
        TraceEvent("throwRefused").Field("why", _moving ? "sliding" : "button");
    }
    if (pointer.CameUp() && !_buttonClick && !_moving) {
        _swordImage->SetActive(false);
        // Movement reads the end point from this field, so it is stored before the call.
        clickUpPos = Vec3{pointer.ReleasePosition(), 0.0f};
        Movement();
    }
    if (!pointer.Held()) {
        return;
    }
    if (!_moving) {
        SceneObject& image = *_swordImage.Get();
        image.SetActive(true);
        Vec3 scale = image.LocalScale();
        // The length follows the distance from the press: 100 pixels give 0.8, and 250 or more
        // give 2.
        scale.y = std::min(glm::distance(clickDownPos, at) * kAimLengthPerPixel, kAimFullLength);
        image.SetLocalScale(scale);
    }
    // Runs while the pointer is held, even if the hero is sliding. The angle points from the
    // pointer back to the press: a pointer 100 below it in y gives atan2(100, 0) = 90 and so no
    // turn, and one 100 to the right gives 180 and so 90 degrees about the down axis.
    const Vec3 drag = clickDownPos - at;
    const float a = glm::degrees(maths::Atan2(drag.y, drag.x));
    Object().SetRotation(AngleAxis(a - 90.0f, kDown));
}

void HeroMovementController::FollowWithCamera() {
    SceneObject& camera = _camera->Object();
    const Vec3 hero = Object().Position();
    const Vec3 from = camera.Position();
    // The camera follows only part of the hero's travel and keeps its own height: a hero at x 10,
    // z 20 puts the target at x 8, z -7.
    _posCam = Vec3{hero.x * 0.8f, from.y, hero.z * 0.3f - 13.0f};
    if (!shockWave) {
        // The share of the remaining way covered this frame: 0.05 at 1/60 s. Frames longer than a
        // third of a second would give more than 1 and overshoot the target, hence the cap.
        const float f = std::clamp(GetWorld()->DeltaTime() * kCameraFollowRate, 0.0f, 1.0f);
        camera.SetPosition(from + (_posCam - from) * f);
    }
}

void HeroMovementController::Movement() {
    _currentAnimator->SetTrigger("Attack0");
    const Vec3 drag = alterMove ? clickDownPos - clickUpPos : clickUpPos - clickDownPos;
    // Screen y becomes world z, so the push stays level.
    Vec3 force{2.0f * drag.x, 0.0f, 2.0f * drag.y};
    // Shortens a long drag but keeps its direction: 600 pixels double to 1200 and are cut to 1000,
    // while 300 pixels stay at 600. A zero drag never gets to normalize, which would divide by
    // zero.
    if (glm::dot(force, force) > kMaxDragForce * kMaxDragForce) {
        force = glm::normalize(force) * kMaxDragForce;
    }
    // Speed and weapon power multiply after the cap, so the cap limits the drag and not the final
    // force.
    rb->AddForce(force * speed * _currentWeaponPower);
    ++_throws;
    TraceEvent("throw")
        .Field("force", force * speed * _currentWeaponPower)
        .Field("position", Object().Position());
    SoundSystem::Play(*GetWorld(), sounds::kThrow);
}

// The model faces the way the hero will be thrown: along the drag in normal control, against
// it in reverse control, while the hero's own transform always faces back toward the press.
void HeroMovementController::SetAimPose(bool reverse) {
    SceneObject& image = *_swordImage.Get();
    image.SetLocalEulerAngles({90.0f, reverse ? 0.0f : 180.0f, 0.0f});
    image.SetLocalPosition({0.01f, -0.7f, reverse ? 0.84f : -0.84f});
}

void HeroMovementController::ReverseControlOn() {
    alterMove = true;
    Model().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    SetAimPose(true);
}

void HeroMovementController::ReverseControlOff() {
    alterMove = false;
    Model().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    SetAimPose(false);
}

void HeroMovementController::ClickButton() {
    SoundSystem::Play(*GetWorld(), sounds::kTap);
    StartRoutine(ClickingButton());
}

Routine HeroMovementController::ClickingButton() {
    // While this is set, ReadPointer refuses releases but still records presses and shows the aim.
    _buttonClick = true;
    co_await Wait(kButtonLockSeconds);
    _buttonClick = false;
}

void RegisterHeroOperations() {
    Operations::Register<&HeroMovementController::UpgradeWeapon>("UpgradeWeapon");
    Operations::Register<&HeroMovementController::ClickButton>("ClickButton");
}

}  // namespace kd

/*
 * Turns trigger contacts into castle hits and keeps the count of built parts. OnCreate claims the
 * shared instance and loads that count from the progress record; UpgradeCastle raises it in
 * memory, and Save copies it back. Contacts are sorted by tag: marching enemies and enemy arrows
 * go through Hit at once, while a troll is passed the castle to act on.
 */
#include "castle/CastleManager.h"

#include <algorithm>
#include <string>

#include "castle/ArrowController.h"
#include "enemies/EnemyTrollController.h"
#include "enemies/MarchingEnemy.h"
#include "game/GameManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/Pop.h"
#include "gamebase/Tags.h"
#include "hero/CircleController.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "spawning/SpawnManager.h"

namespace kd {

namespace {
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kEnemyHit = 0.9f;
constexpr float kArrowHit = 0.98f;
constexpr float kPartPopSize = 2.0f;  // a new part swells more than a button

void Play(const Ref<ParticleSystem>& effect) {
    if (ParticleSystem* particles = effect.Get()) {
        particles->Play();
    }
}

void ScaleCircle(float value) {
    if (CircleController* circle = CircleController::instance.Get()) {
        circle->Scaling(value, kRed);
    }
}
}  // namespace

void CastleManager::OnCreate() {
    if (!instance || !instance->Object().IsLive()) {
        instance = this;
    }
    Load();
}

void CastleManager::Load() {
    const int stored = SaveGame->_partValue;
    const int last = static_cast<int>(Parts.size());
    // The result bounds the loop over `Parts`: with 5 parts, a stored 7 becomes 5 and a stored -1
    // becomes 0. The record itself is left as it was.
    _partValue = std::clamp(stored, 0, last);
    if (_partValue != stored) {
        LogLine("keepdash: stored castle level " + std::to_string(stored) + " is outside 0.." +
                std::to_string(last) + "; using " + std::to_string(_partValue));
    }
    // Ascending order matters, since a part that replaces an earlier one hides it on activation.
    for (int i = 0; i < _partValue; ++i) {
        if (SceneObject* part = Parts[static_cast<std::size_t>(i)].Get()) {
            part->SetActive(true);
            part->SetLocalScale(Vec3{1.0f});
        }
    }
}

void CastleManager::Save() {
    SaveGame->_partValue = _partValue;
}

void CastleManager::UpgradeCastle() {
    if (_partValue < static_cast<int>(Parts.size())) {
        GameManager::instance->CPriceUp();
        // `_partValue` counts the built parts and so indexes the next one: with 2 built, Parts[2]
        // is shown and the count becomes 3.
        _currentPart = Parts[static_cast<std::size_t>(_partValue)];
        if (SceneObject* part = _currentPart.Get()) {
            part->SetActive(true);
        }
        Play(_partParticle);
        StartRoutine(Pop(GetWorld()->Tweens(), _currentPart, kPartPopSize, 1));
        ++_partValue;
    }
    // Tested after the increment, so the purchase that reaches the limit sets the flag at once;
    // the test also runs when no part was left to build.
    if (_partValue >= GameManager::instance->currentLevelCLimit) {
        maxUpgrade = true;
    }
}

void CastleManager::Damage() {
    Hit(kEnemyHit);
}

// The explosion and the circle come before the level-over check, so a hit still shows them once
// the level has ended.
void CastleManager::Hit(float circleScale) {
    Play(_explosionPart);
    ScaleCircle(circleScale);
    if (GameManager::instance && GameManager::instance->LevelOver()) {
        return;  // nothing is heard or felt behind the end screen
    }
    SoundSystem::Play(*GetWorld(), sounds::kCastleHit);
    HapticSystem::Pulse(*GetWorld(), haptics::kCastleHit);
}

void CastleManager::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Object();
    if (object.CompareTag(tags::kSoldier) || object.CompareTag(tags::kArcher)) {
        Damage();
        object.GetComponent<MarchingEnemy>()->Death("castle");
    }
    if (object.CompareTag(tags::kTroll)) {
        if (auto* troll = object.GetComponent<EnemyTrollController>()) {
            troll->ReachCastle(*this);
        }
    }
    if (object.CompareTag(tags::kArrow)) {
        auto* arrow = object.GetComponent<ArrowController>();
        // The tag alone does not tell whose arrow it is; `heroArrow` lets a defender's shot pass
        // without a hit.
        if (arrow != nullptr && !arrow->heroArrow) {
            Hit(kArrowHit);
            SpawnManager::instance->RemoveEnemy2(object);
        }
    }
}

void RegisterCastleOperations() {
    Operations::Register<&CastleManager::UpgradeCastle>("UpgradeCastle");
}

void CastleManager::VisitFields(FieldVisitor& v) {
    v("SaveGame", SaveGame).Required();
    v("Parts", Parts).NotEmpty().Required();
    v("_partParticle", _partParticle);
    v("_explosionPart", _explosionPart);
}

}  // namespace kd

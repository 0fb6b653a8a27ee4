// The game manager's fields, its reach into the hero and the castle (the only side that knows
// them), its level flow (the level's start, the win and the loss, the next level, the mask) and
// its operations.

#include "game/GameManager.h"

#include <string>

#include "castle/CastleManager.h"
#include "game/StoredValues.h"
#include "gamebase/GameSounds.h"
#include "gamebase/Launch.h"
#include "gamebase/PreferenceKeys.h"
#include "hero/HeroMovementController.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"

namespace kd {

namespace {

// A level's upgrade limit beyond the last upgrade is never reached, so the level is never won.
void ExpectReachable(BoundsCheck& check, const std::string& name, const std::vector<int>& limits,
                     int highest, const std::string& why) {
    for (std::size_t i = 0; i < limits.size(); ++i) {
        check.Expect(limits[i] <= highest, name + "/" + std::to_string(i),
                     "is " + std::to_string(limits[i]) + "; it must be at most " +
                         std::to_string(highest) + " (" + why + ")");
    }
}

constexpr float kMaskLift = 400.0f;
constexpr float kMaskSideways = 150.0f;
constexpr float kSlowedTimeScale = 0.1f;
constexpr float kCoinRefHeight = 17.0f;
// Far above any price of the game, far below where sums of money and prices stop fitting in int.
constexpr int kHighestPrice = 1'000'000'000;

}  // namespace

void GameManager::VisitFields(FieldVisitor& v) {
    v("Masks", Masks);
    v("LevelCLimits", LevelCLimits).AtLeast(0);
    v("LevelWLimit", LevelWLimit).AtLeast(0);
    v("SaveGame", SaveGame).Required();
    v("LevelPrefs", LevelPrefs).NotEmpty().Required();
    v("_tapNext", _tapNext);
    v("_hero", _hero);
    v("_castle", _castle);
    v("coinRef", coinRef);
    v("_loseGameTab", _loseGameTab);
    v("_saveFailed", _saveFailed);
    // Paying negates a price and the built-in player adds to one: neither may leave 32 bits.
    v("PricesW", PricesW).NotEmpty().Within(0, kHighestPrice);
    v("PricesC", PricesC).NotEmpty().Within(0, kHighestPrice);
    v("upWButton", upWButton);
    v("upCButton", upCButton);
    v("upgradeTab", upgradeTab);
    v("upgradeButton", upgradeButton);
    v("_moneyText", _moneyText);
    v("_priceWText", _priceWText);
    v("_priceWText2", _priceWText2);
    v("_priceCText", _priceCText);
    v("_priceCText2", _priceCText2);
    v("_lvlWText", _lvlWText);
    v("_lvlWText2", _lvlWText2);
    v("_lvlCText", _lvlCText);
    v("_lvlCText2", _lvlCText2);
    v("_settingTab", _settingTab);
    v("_rOnButton", _rOnButton);
    v("_rOffButton", _rOffButton);
}

void GameManager::CheckBounds(BoundsCheck& check) const {
    check.AtLeastAsLong("LevelCLimits", LevelCLimits, "LevelPrefs", LevelPrefs);
    check.AtLeastAsLong("LevelWLimit", LevelWLimit, "LevelPrefs", LevelPrefs);
    check.AtLeastAsLong("Masks", Masks, "LevelPrefs", LevelPrefs, 1);
    if (const HeroMovementController* hero = _hero.Get()) {
        ExpectReachable(check, "LevelWLimit", LevelWLimit,
                        static_cast<int>(hero->Weapons.size()) - 1, "the hero's last weapon");
    }
    if (const CastleManager* castle = _castle.Get()) {
        ExpectReachable(check, "LevelCLimits", LevelCLimits, static_cast<int>(castle->Parts.size()),
                        "the castle's parts");
    }
}

int GameManager::LevelValue() const {
    return GetWorld()->Preferences()->GetInt(keys::kLevelValue);
}

bool GameManager::WeaponAtLimit() const {
    return _hero && _hero->maxUpgrade;
}

bool GameManager::CastleAtLimit() const {
    return _castle && _castle->maxUpgrade;
}

void GameManager::RecordUpgrades() {
    if (HeroMovementController* hero = _hero.Get()) {
        hero->SaveGame->weaponValue = hero->weaponValue;
    }
    if (CastleManager* castle = _castle.Get()) {
        castle->SaveGame->_partValue = castle->_partValue;
    }
}

void GameManager::ReverseHeroControls(bool reversed) {
    if (!HeroMovementController::instance) {
        return;
    }
    if (reversed) {
        HeroMovementController::instance->ReverseControlOn();
    } else {
        HeroMovementController::instance->ReverseControlOff();
    }
}

// ---- level flow ---------------------------------------------------------------------------

void GameManager::OnCreate() {
    World& world = *GetWorld();
    world.SetTimeScale(1.0f);
    world.SetPhysicsStep(kNormalPhysicsStep);
    instance = this;
    PreferenceStore& prefs = *world.Preferences();
    const int stored = LevelValue();
    const int level = ClampStoredIndex(stored, LevelPrefs.size(), "level");
    if (level != stored) {
        prefs.SetInt(keys::kLevelValue, level);  // the hero, the waves and the trolls read it too
    }
    LogLine("keepdash: level " + std::to_string(level) + " begins");
    _currentLevelPref = LevelPrefs[level];
    SetActive(_currentLevelPref, true);
    currentLevelCLimit = LevelCLimits[level];
    currentLevelWLimit = LevelWLimit[level];
}

void GameManager::OnFirstFrame() {
    Load();
    World& world = *GetWorld();
    world.SetTimeScale(1.0f);
    y = kCoinRefHeight;
    x = kCoinRefHeight * world.ScreenSize().x / world.ScreenSize().y;
    if (SceneObject* anchor = coinRef.Get()) {
        anchor->SetLocalPosition({x, kCoinRefHeight, 0.0f});
    }
}

void GameManager::OnFrame() {
    ShowWinAndLoss();
    UpdateLabels();
    EaseMoneyCounter();
    UpdateShopVisibility();
}

void GameManager::ShowWinAndLoss() {
    if (LevelOver() && !_ended) {
        EndLevel();
    }
    World& world = *GetWorld();
    if (Win) {
        world.SetTimeScale(kSlowedTimeScale);
        world.SetPhysicsStep(kSlowedTimeScale * kNormalPhysicsStep);
        SetActive(_tapNext, true);
    }
    if (Lost) {
        world.SetTimeScale(kSlowedTimeScale);
        SetActive(_loseGameTab, true);
    }
}

// The end screen is the only panel left, over the level's true final money: what is still on its
// way to the counter is counted now, and the counter stops easing at an amount it never had.
void GameManager::EndLevel() {
    _ended = true;
    ShowUpgradeTab(false);
    CloseSetting();
    if (_promisedMoney != 0) {
        const int promised = _promisedMoney;
        _promisedMoney = 0;
        AddMoney(promised, "coin");
    }
    currentMoney = money;
}

bool GameManager::Raise(bool& flag, std::string_view name) {
    if (flag) {
        return false;
    }
    flag = true;
    TraceEvent("flag").Field("name", name);
    return true;
}

void GameManager::NextGame() {
    PreferenceStore& prefs = *GetWorld()->Preferences();
    SaveScript& record = *SaveGame;
    const SaveScript::Values before = record.Current();
    // Progress and level move on together or not at all: a kill midway leaves the old progress,
    // never a mix that could pay twice or lose a purchase.
    PreferenceGroup group(prefs);
    Save();
    prefs.SetInt(keys::kLevelIndex, SaturatingAdd(prefs.GetInt(keys::kLevelIndex), 1));
    const int level = LevelValue();
    const int lastLevel = static_cast<int>(LevelPrefs.size()) - 1;
    prefs.SetInt(keys::kLevelValue, level < lastLevel ? level + 1 : 0);
    if (!group.Commit()) {
        // Reloading now would start the next scene from progress the store does not hold.
        // The store's line says why, once per try; the win screen waits for another tap.
        record.Restore(before);
        SetActive(_saveFailed, true);
        return;
    }
    SetActive(_tapNext, false);
    RestartGame();
}

void GameManager::RestartGame() {
    GetWorld()->RequestSceneLoad(GetWorld()->ActiveSceneIndex());
}

void GameManager::Finished() {
    if (MaskDrop) {
        return;
    }
    Raise(MaskDrop, "MaskDrop");
    SoundSystem::Play(*GetWorld(), sounds::kMaskDrop);
    const std::size_t next = static_cast<std::size_t>(LevelValue()) + 1;
    if (next >= Masks.size() || !Masks[next] || !_castle) {
        return;
    }
    const Vec3 at = _castle->Object().Position() + kUp * 2.0f;
    SceneObject& mask = GetWorld()->Instantiate(*Masks[next].Get(), at, IdentityRotation());
    if (auto* body = mask.GetComponent<RigidBody>()) {
        // Launched, not pushed: a streak's slow motion, even one that begins in the same step,
        // cuts the step to a fifth, and a force over it would leave the mask on the castle,
        // out of the hero's reach.
        Launch(*body, kUp * kMaskLift + kRight * kMaskSideways);
    }
}

void RegisterGameManagerOperations() {
    Operations::Register<&GameManager::OpenSetting>("OpenSetting");
    Operations::Register<&GameManager::CloseSetting>("CloseSetting");
    Operations::Register<&GameManager::RControlOn>("RControlOn");
    Operations::Register<&GameManager::RControlOff>("RControlOff");
    Operations::Register<&GameManager::UpgradeOpen>("UpgradeOpen");
    Operations::Register<&GameManager::UpgradeClose>("UpgradeClose");
    Operations::Register<&GameManager::UpdateShop>("UpdateShop");
    Operations::Register<&GameManager::NextGame>("NextGame");
    Operations::Register<&GameManager::RestartGame>("RestartGame");
}

}  // namespace kd

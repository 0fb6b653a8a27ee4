#include "game/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "castle/CastleManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/Launch.h"
#include "hero/HeroMovementController.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/PreferenceStore.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/data/BoundsCheck.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Label.h"

namespace kd {

namespace {

constexpr float kMaskLift = 400.0f;
constexpr float kMaskSideways = 150.0f;
constexpr float kSlowedTimeScale = 0.1f;
constexpr float kCoinRefHeight = 17.0f;
// Far above any price of the game, far below where sums of money and prices stop fitting in int.
constexpr int kHighestPrice = 1'000'000'000;

// A label's text from a prefix and a number, built without the heap.
// Nine labels at every frame: to_chars, not snprintf, which parsed its format each time.
void ShowNumber(const Ref<Label>& label, std::string_view prefix, int value) {
    if (Label* l = label.Get()) {
        char text[32];
        char* const digits = std::copy(prefix.begin(), prefix.end(), text);
        const char* const end = std::to_chars(digits, std::end(text), value).ptr;
        l->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
}

// A stored index outside the installed game's list is brought into range, with a log line.
int ClampStoredIndex(int value, std::size_t count, const char* what) {
    const int last = std::max(0, static_cast<int>(count) - 1);
    const int clamped = std::clamp(value, 0, last);
    if (clamped != value) {
        LogLine("keepdash: stored " + std::string(what) + " " + std::to_string(value) +
                " is outside 0.." + std::to_string(last) + "; using " + std::to_string(clamped));
    }
    return clamped;
}

// Money is never below 0 in play: a negative stored amount was made outside the game.
int ClampStoredMoney(int value) {
    if (value >= 0) {
        return value;
    }
    LogLine("keepdash: stored money " + std::to_string(value) + " is below 0; using 0");
    return 0;
}

// A stored price index may be in range yet ahead of the stored level, so that the purchases
// left step it past the list's end; from there on the last price holds.
int PriceAt(const std::vector<int>& prices, int index) {
    const int last = static_cast<int>(prices.size()) - 1;
    return prices[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// Stored counters are outside input: at the ends of their range they hold instead of wrapping
// round (a player's money gone, "LevelIndex" gone backward).
int SaturatingAdd(int value, int amount) {
    const std::int64_t sum = std::int64_t{value} + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

void GameManager::VisitFields(FieldVisitor& v) {
    v("Masks", Masks);
    v("LevelCLimits", LevelCLimits);
    v("LevelWLimit", LevelWLimit);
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
}

int GameManager::LevelValue() const {
    return GetWorld()->Preferences()->GetInt("LevelValue");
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
        prefs.SetInt("LevelValue", level);  // the hero, the waves and the trolls read it too
    }
    LogLine(std::to_string(level));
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

void GameManager::Load() {
    SaveScript& record = *SaveGame;
    record.Load();
    _pricesWValue = ClampStoredIndex(record._pricesWValue, PricesW.size(), "weapon price index");
    _pricesCValue = ClampStoredIndex(record._pricesCValue, PricesC.size(), "castle price index");
    _currentPricesW = PricesW[_pricesWValue];
    _currentPricesC = PricesC[_pricesCValue];
    money = ClampStoredMoney(record.money);
    currentMoney = money;
    _loaded = true;
}

void GameManager::OnFrame() {
    ShowWinAndLoss();
    UpdateLabels();
    EaseMoneyCounter();
    UpdateShopVisibility();
}

void GameManager::ShowWinAndLoss() {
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

bool GameManager::Raise(bool& flag, std::string_view name) {
    if (flag) {
        return false;
    }
    flag = true;
    TraceEvent("flag").Field("name", name);
    return true;
}

bool GameManager::Save() {
    if (!_loaded) {
        return true;  // the store still holds the progress this scene would have loaded
    }
    SaveScript& record = *SaveGame;
    const SaveScript::Values before = record.Current();
    record._pricesCValue = _pricesCValue;
    record._pricesWValue = _pricesWValue;
    record.money = SaturatingAdd(money, _promisedMoney);
    if (HeroMovementController* hero = _hero.Get()) {
        hero->SaveGame->weaponValue = hero->weaponValue;
    }
    if (CastleManager* castle = _castle.Get()) {
        castle->SaveGame->_partValue = castle->_partValue;
    }
    if (!record.Save()) {
        // The record is what every scene starts from: it must stay what the store holds.
        record.Restore(before);
        return false;
    }
    return true;
}

void GameManager::OnQuit() {
    Save();
}

void GameManager::OnApplicationBackground() {
    Save();
}

void GameManager::NextGame() {
    PreferenceStore& prefs = *GetWorld()->Preferences();
    SaveScript& record = *SaveGame;
    const SaveScript::Values before = record.Current();
    // Progress and level move on together or not at all: a kill midway leaves the old progress,
    // never a mix that could pay twice or lose a purchase.
    PreferenceGroup group(prefs);
    Save();
    prefs.SetInt("LevelIndex", SaturatingAdd(prefs.GetInt("LevelIndex"), 1));
    const int level = LevelValue();
    const int lastLevel = static_cast<int>(LevelPrefs.size()) - 1;
    prefs.SetInt("LevelValue", level < lastLevel ? level + 1 : 0);
    if (!group.Commit()) {
        // Reloading now would start the next scene from progress the store does not hold.
        record.Restore(before);
        LogLine("keepdash: the progress could not be saved; the next level waits for another try");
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

// ---- shop -----------------------------------------------------------------------------------

void GameManager::UpdateLabels() {
    ShowNumber(_priceWText, "$", _currentPricesW);
    ShowNumber(_priceWText2, "$", _currentPricesW);
    ShowNumber(_priceCText, "$", _currentPricesC);
    ShowNumber(_priceCText2, "$", _currentPricesC);
    ShowNumber(_lvlWText, "Lv.", _pricesWValue + 1);
    ShowNumber(_lvlWText2, "Lv.", _pricesWValue + 1);
    ShowNumber(_lvlCText, "Lv.", _pricesCValue + 1);
    ShowNumber(_lvlCText2, "Lv.", _pricesCValue + 1);
}

void GameManager::EaseMoneyCounter() {
    const float f = std::clamp(GetWorld()->DeltaTime() * 100.0f, 0.0f, 1.0f);
    // In double: exact for every amount, and the eased value lies between the two, so it fits.
    const double shown = currentMoney;
    currentMoney = static_cast<int>(shown + (static_cast<double>(money) - shown) * f);
    ShowNumber(_moneyText, "", currentMoney);
}

void GameManager::UpdateShopVisibility() {
    const bool heroAtLimit = _hero && _hero->maxUpgrade;
    const bool castleAtLimit = _castle && _castle->maxUpgrade;
    if (heroAtLimit && castleAtLimit) {
        SetActive(upgradeTab, false);
        SetActive(upgradeButton, false);
        if (money > kFinishMoney) {
            Raise(Finish, "Finish");
        }
        return;
    }
    if (money < _currentPricesW && money < _currentPricesC) {
        SetActive(upgradeTab, false);
        SetActive(upgradeButton, false);
    }
    SetActive(upWButton, !heroAtLimit && money >= _currentPricesW);
    SetActive(upCButton, !castleAtLimit && money >= _currentPricesC);
}

void GameManager::UpgradeOpen() {
    SetActive(upgradeTab, true);
}
void GameManager::UpgradeClose() {
    SetActive(upgradeTab, false);
}

void GameManager::UpgradeButtonOpen() {
    const bool castleAffordable = !(_castle && _castle->maxUpgrade) && money >= _currentPricesC;
    const bool weaponAffordable = !(_hero && _hero->maxUpgrade) && money >= _currentPricesW;
    for (const bool open : {castleAffordable, weaponAffordable}) {
        if (open) {
            SetActive(upgradeButton, true);
            StartRoutine(Inflate(upgradeButton));
        }
    }
}

Routine GameManager::Inflate(ObjectRef obj) {
    TweenSystem& tweens = GetWorld()->Tweens();
    for (int pulse = 0; pulse < 2; ++pulse) {
        if (SceneObject* o = obj.Get()) {
            tweens.ScaleTo(*o, Vec3{1.4f}, 0.2f);
        }
        co_await Wait(0.2);
        if (SceneObject* o = obj.Get()) {
            tweens.ScaleTo(*o, Vec3{1.0f}, 0.1f);
        }
        co_await Wait(0.1);
    }
}

void GameManager::AddMoney(int amount, std::string_view reason) {
    money = SaturatingAdd(money, amount);
    TraceEvent("money").Field("change", amount).Field("money", money).Field("reason", reason);
}

void GameManager::PromiseMoney(int amount) {
    _promisedMoney = SaturatingAdd(_promisedMoney, amount);
}

void GameManager::ReceivePromised(int amount, std::string_view reason) {
    _promisedMoney = SaturatingAdd(_promisedMoney, -amount);
    AddMoney(amount, reason);
}

void GameManager::WPriceUp() {
    SetActive(upgradeTab, false);
    const int price = PriceAt(PricesW, _pricesWValue);
    ++_pricesWValue;
    _currentPricesW = PriceAt(PricesW, _pricesWValue);
    TraceEvent("purchase")
        .Field("kind", "weapon")
        .Field("price", price)
        .Field("level", _pricesWValue);
    AddMoney(-price, "weapon");
    SoundSystem::Play(*GetWorld(), sounds::kPurchase);
}

void GameManager::CPriceUp() {
    SetActive(upgradeTab, false);
    const int price = PriceAt(PricesC, _pricesCValue);
    ++_pricesCValue;
    _currentPricesC = PriceAt(PricesC, _pricesCValue);
    TraceEvent("purchase")
        .Field("kind", "castle")
        .Field("price", price)
        .Field("level", _pricesCValue);
    AddMoney(-price, "castle");
    SoundSystem::Play(*GetWorld(), sounds::kPurchase);
}

// ---- settings -------------------------------------------------------------------------------

void GameManager::OpenSetting() {
    SetActive(_settingTab, true);
}
void GameManager::CloseSetting() {
    SetActive(_settingTab, false);
}

void GameManager::RControlOn() {
    SetActive(_rOnButton, false);
    SetActive(_rOffButton, true);
    if (HeroMovementController::instance) {
        HeroMovementController::instance->ReverseControlOn();
    }
}

void GameManager::RControlOff() {
    SetActive(_rOnButton, true);
    SetActive(_rOffButton, false);
    if (HeroMovementController::instance) {
        HeroMovementController::instance->ReverseControlOff();
    }
}

void RegisterGameManagerOperations() {
    Operations::Register<&GameManager::OpenSetting>("OpenSetting");
    Operations::Register<&GameManager::CloseSetting>("CloseSetting");
    Operations::Register<&GameManager::RControlOn>("RControlOn");
    Operations::Register<&GameManager::RControlOff>("RControlOff");
    Operations::Register<&GameManager::UpgradeOpen>("UpgradeOpen");
    Operations::Register<&GameManager::UpgradeClose>("UpgradeClose");
    Operations::Register<&GameManager::NextGame>("NextGame");
    Operations::Register<&GameManager::RestartGame>("RestartGame");
}

}  // namespace kd

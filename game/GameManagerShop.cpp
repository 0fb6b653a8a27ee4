// The game manager's shop: its labels and buttons, which upgrades show, and the purchases.

#include <algorithm>

#include "game/GameManager.h"
#include "game/NumberLabel.h"
#include "gamebase/GameSounds.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace kd {

namespace {

// A stored price index may be in range yet ahead of the stored level, so that the purchases
// left step it past the list's end; from there on the last price holds.
int PriceAt(const std::vector<int>& prices, int index) {
    const int last = static_cast<int>(prices.size()) - 1;
    return prices[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

}  // namespace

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

void GameManager::UpdateShopVisibility() {
    const bool heroAtLimit = WeaponAtLimit();
    const bool castleAtLimit = CastleAtLimit();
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
    const bool castleAffordable = !CastleAtLimit() && money >= _currentPricesC;
    const bool weaponAffordable = !WeaponAtLimit() && money >= _currentPricesW;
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

}  // namespace kd

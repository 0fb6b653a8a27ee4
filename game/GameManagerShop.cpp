// The game manager's shop: its labels and buttons, which upgrades show, and the purchases.

#include <algorithm>

#include "game/GameManager.h"
#include "game/NumberLabel.h"
#include "game/PauseController.h"
#include "gamebase/GameSounds.h"
#include "gamebase/Pop.h"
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
        ShowUpgradeTab(false);
        SetActive(upgradeButton, false);
        if (money > kFinishMoney) {
            Raise(Finish, "Finish");
        }
        return;
    }
    if (money < _currentPricesW && money < _currentPricesC) {
        ShowUpgradeTab(false);
        SetActive(upgradeButton, false);
    }
    SetActive(upWButton, !heroAtLimit && money >= _currentPricesW);
    SetActive(upCButton, !castleAtLimit && money >= _currentPricesC);
}

void GameManager::UpgradeOpen() {
    if (LevelOver()) {
        return;  // the end screen is the last panel of the level
    }
    ShowUpgradeTab(true);
}
void GameManager::UpgradeClose() {
    ShowUpgradeTab(false);
}

void GameManager::ShowUpgradeTab(bool shown) {
    SetActive(upgradeTab, shown);
    HoldPause(PauseReason::Shop, shown);
}

void GameManager::UpdateShop() {
    UpdateLabels();
    UpdateShopVisibility();
}

void GameManager::UpgradeButtonOpen() {
    const bool castleAffordable = !CastleAtLimit() && money >= _currentPricesC;
    const bool weaponAffordable = !WeaponAtLimit() && money >= _currentPricesW;
    for (const bool open : {castleAffordable, weaponAffordable}) {
        if (open) {
            SetActive(upgradeButton, true);
            StartRoutine(Pop(GetWorld()->Tweens(), upgradeButton, kPopSize, 2));
        }
    }
}

void GameManager::WPriceUp() {
    Buy(PricesW, _pricesWValue, _currentPricesW, "weapon");
}

void GameManager::CPriceUp() {
    Buy(PricesC, _pricesCValue, _currentPricesC, "castle");
}

void GameManager::Buy(const std::vector<int>& prices, int& index, int& current,
                      std::string_view kind) {
    ShowUpgradeTab(false);
    const int price = PriceAt(prices, index);
    ++index;
    current = PriceAt(prices, index);
    TraceEvent("purchase").Field("kind", kind).Field("price", price).Field("level", index);
    AddMoney(-price, kind);
    SoundSystem::Play(*GetWorld(), sounds::kPurchase);
}

}  // namespace kd

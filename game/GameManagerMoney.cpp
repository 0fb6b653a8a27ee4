// The game manager's money: what the player has, what coins in flight have promised, and the
// counter that eases toward the amount.

#include <algorithm>

#include "game/GameManager.h"
#include "game/NumberLabel.h"
#include "game/StoredValues.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace kd {

void GameManager::EaseMoneyCounter() {
    const float f = std::clamp(GetWorld()->DeltaTime() * 100.0f, 0.0f, 1.0f);
    // In double: exact for every amount, and the eased value lies between the two, so it fits.
    const double shown = currentMoney;
    currentMoney = static_cast<int>(shown + (static_cast<double>(money) - shown) * f);
    ShowNumber(_moneyText, "", currentMoney);
}

void GameManager::AddMoney(int amount, std::string_view reason) {
    money = SaturatingAdd(money, amount);
    TraceEvent("money").Field("change", amount).Field("money", money).Field("reason", reason);
}

void GameManager::PromiseMoney(int amount) {
    if (_ended) {
        return;
    }
    ++_coinsCollected;
    _promisedMoney = SaturatingAdd(_promisedMoney, amount);
}

void GameManager::ReceivePromised(int amount, std::string_view reason) {
    if (_ended) {
        return;
    }
    _promisedMoney = SaturatingAdd(_promisedMoney, -amount);
    AddMoney(amount, reason);
}

}  // namespace kd

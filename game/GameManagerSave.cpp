// The game manager's side of the progress record: loading it with its values brought into
// range, and saving it at a quit, a move to the background and a level's end.

#include "game/GameManager.h"
#include "game/StoredValues.h"

namespace kd {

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

bool GameManager::Save() {
    if (!_loaded) {
        return true;  // the store still holds the progress this scene would have loaded
    }
    SaveScript& record = *SaveGame;
    const SaveScript::Values before = record.Current();
    record._pricesCValue = _pricesCValue;
    record._pricesWValue = _pricesWValue;
    record.money = SaturatingAdd(money, _promisedMoney);
    RecordUpgrades();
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

}  // namespace kd

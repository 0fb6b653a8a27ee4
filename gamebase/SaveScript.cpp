#include "gamebase/SaveScript.h"

#include "gamebase/PreferenceKeys.h"
#include "platform/store/PreferenceStore.h"

namespace kd {

// The castle level is stored without its field's leading underscore; the price indices keep
// theirs. Stored files rely on these keys.
bool SaveScript::Save() {
    if (store_ == nullptr) {
        return true;
    }
    PreferenceGroup group(*store_);
    store_->SetInt(keys::kWeaponValue, weaponValue);
    store_->SetInt(keys::kPricesWValue, _pricesWValue);
    store_->SetInt(keys::kPricesCValue, _pricesCValue);
    store_->SetInt(keys::kMoney, money);
    store_->SetInt(keys::kPartValue, _partValue);
    return group.Commit();
}

void SaveScript::Restore(const Values& values) {
    weaponValue = values.weaponValue;
    _pricesWValue = values._pricesWValue;
    _pricesCValue = values._pricesCValue;
    money = values.money;
    _partValue = values._partValue;
}

void SaveScript::Load() {
    if (store_ == nullptr) {
        return;
    }
    weaponValue = store_->GetInt(keys::kWeaponValue);
    _pricesWValue = store_->GetInt(keys::kPricesWValue);
    _pricesCValue = store_->GetInt(keys::kPricesCValue);
    money = store_->GetInt(keys::kMoney);
    _partValue = store_->GetInt(keys::kPartValue);
}

}  // namespace kd

#include "gamebase/SaveScript.h"

#include "platform/store/PreferenceStore.h"

namespace kd {

// The castle level is stored without its field's leading underscore; the price indices keep
// theirs. Stored files rely on these keys.
bool SaveScript::Save() {
    if (store_ == nullptr) {
        return true;
    }
    PreferenceGroup group(*store_);
    store_->SetInt("weaponValue", weaponValue);
    store_->SetInt("_pricesWValue", _pricesWValue);
    store_->SetInt("_pricesCValue", _pricesCValue);
    store_->SetInt("money", money);
    store_->SetInt("partValue", _partValue);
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
    weaponValue = store_->GetInt("weaponValue");
    _pricesWValue = store_->GetInt("_pricesWValue");
    _pricesCValue = store_->GetInt("_pricesCValue");
    money = store_->GetInt("money");
    _partValue = store_->GetInt("partValue");
}

}  // namespace kd

#pragma once
// The progress record: the five progress values that go to and from the preference store
// together. One record exists for the whole run and survives scene reloads; GameManager, the
// hero and the castle reach it through their SaveGame fields.

#include <cstdint>

#include "platform/data/DataObject.h"

namespace kd {

class PreferenceStore;

class SaveScript final : public DataObject {
    KD_DATA_OBJECT(SaveScript)

public:
    /// Makes the record read and write `store`, which must outlive it. The program binds it
    /// and loads it once when the run begins, before the first scene's objects are made.
    void Bind(PreferenceStore& store) { store_ = &store; }

    /// The five fields, to put back when a save does not commit.
    struct Values {
        std::int32_t weaponValue, _pricesWValue, _pricesCValue, money, _partValue;
        bool operator==(const Values&) const = default;
    };

    /// Writes the five fields under their keys in one group: all reach the file or none. False
    /// when they did not (within an outer group: when a write of it has failed so far). Without
    /// a bound store nothing is written, and that is no failure.
    bool Save();
    /// The fields as they are now.
    Values Current() const {
        return {weaponValue, _pricesWValue, _pricesCValue, money, _partValue};
    }
    /// Puts the fields back as `values` holds them.
    void Restore(const Values& values);
    /// Reads the five keys into the fields; a missing key gives 0.
    void Load();

    void VisitFields(FieldVisitor& v) override {
        v("weaponValue", weaponValue);
        v("_pricesWValue", _pricesWValue);
        v("_pricesCValue", _pricesCValue);
        v("money", money);
        v("_partValue", _partValue);
    }

    std::int32_t weaponValue = 0;
    std::int32_t _pricesWValue = 0;
    std::int32_t _pricesCValue = 0;
    std::int32_t money = 0;
    std::int32_t _partValue = 0;

private:
    PreferenceStore* store_ = nullptr;
};

}  // namespace kd

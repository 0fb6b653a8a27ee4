#pragma once
// Run-wide data objects: plain records that live for the whole run of the application and
// survive every scene load (the progress record is one). Scene fields reach them through
// DataRef<T> (platform/Fields.h); the data folder's game.json lists them with their starting
// values.
//
//   class SaveScript final : public DataObject {
//       KD_DATA_OBJECT(SaveScript)
//   public:
//       void VisitFields(FieldVisitor& v) override { v("money", money); }
//       int money = 0;
//   };

#include <string_view>

#include "platform/Fields.h"

namespace kd {

/// Base of every run-wide data object.
class DataObject {
public:
    virtual ~DataObject() = default;
    /// Name of the type as data files write it.
    virtual std::string_view TypeName() const = 0;
    /// Lists the fields that data sets (see Fields.h). Default: none.
    virtual void VisitFields(FieldVisitor& visitor) { (void)visitor; }

protected:
    DataObject() = default;
    DataObject(const DataObject&) = default;
    DataObject& operator=(const DataObject&) = default;
};

}  // namespace kd

/// Declares a concrete run-wide data type: its data name.
#define KD_DATA_OBJECT(Type)                             \
public:                                                  \
    static constexpr std::string_view kTypeName = #Type; \
    std::string_view TypeName() const override {         \
        return kTypeName;                                \
    }

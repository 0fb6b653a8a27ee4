#pragma once
// Internal to kd_data: checking the bounds of what was read, once every field of a file is, and
// reporting each broken one at its field's place in the file.

#include <string>

#include "platform/data/FieldReading.h"

namespace kd {

class Component;
class DataObject;

/// Reports every bound that `component`'s field declarations state and its values break, then
/// those of its CheckBounds; `path` is the place of its fields in the file.
void ReportBounds(const ReadScope& scope, const std::string& path, Component& component);
/// The same for a run-wide object's field declarations.
void ReportBounds(const ReadScope& scope, const std::string& path, DataObject& object);

}  // namespace kd

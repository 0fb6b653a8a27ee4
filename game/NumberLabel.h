#pragma once
// The HUD's numbers (prices, levels, the money counter) written into their labels.

#include <string_view>

#include "platform/Handle.h"

namespace kd {

class Label;

/// Sets `label`'s text to `prefix` followed by `value` in decimal, without the heap; nothing
/// when the label is gone.
void ShowNumber(const Ref<Label>& label, std::string_view prefix, int value);

}  // namespace kd

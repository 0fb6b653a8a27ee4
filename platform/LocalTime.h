#pragma once
// Local date and time as text.

#include <string>
#include <string_view>

namespace kd {

/// The local date and time now, formatted with `pattern`: yyyy (year), MM (month), dd (day),
/// HH (hour, 0-23), mm (minute), ss (second), fff (milliseconds); other characters stay as they
/// are. For example "yyyy-MM-dd_HH-mm-ss.fff" gives "2026-12-23_06-41-02.117".
std::string FormatLocalTime(std::string_view pattern);

/// The same for a given moment: seconds and milliseconds since the epoch, in local time.
std::string FormatLocalTime(std::string_view pattern, long long epochSeconds, int milliseconds);

}  // namespace kd

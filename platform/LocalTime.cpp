/*
 * Expands a date pattern from left to right, replacing each known token with a zero-padded local
 * time field and copying other characters through. The overload without a time reads the clock
 * once and splits that reading, so seconds and milliseconds belong to the same moment.
 */
#include "platform/LocalTime.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kd {
namespace {

std::string Digits(int value, int width) {
    // The width is a minimum: 7 at width 3 gives "007", while a longer value is not cut.
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%0*d", width, value);
    return buffer.data();
}

}  // namespace

std::string FormatLocalTime(std::string_view pattern, long long epochSeconds, int milliseconds) {
    const std::time_t seconds = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::array<std::pair<std::string_view, int>, 7> fields{{
        {"yyyy", local.tm_year + 1900},
        {"MM", local.tm_mon + 1},
        {"dd", local.tm_mday},
        {"HH", local.tm_hour},
        {"mm", local.tm_min},
        {"ss", local.tm_sec},
        {"fff", milliseconds},
    }};
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        bool matched = false;
        for (const auto& [token, value] : fields) {
            // Near the end substr returns fewer characters, so a partial token does not match and
            // is copied as it stands.
            if (pattern.substr(i, token.size()) == token) {
                out += Digits(value, static_cast<int>(token.size()));
                i += token.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += pattern[i++];
        }
    }
    return out;
}

std::string FormatLocalTime(std::string_view pattern) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return FormatLocalTime(pattern, ms / 1000, static_cast<int>(ms % 1000));
}

}  // namespace kd

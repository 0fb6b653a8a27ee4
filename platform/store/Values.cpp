/*
 * Runs the prepared select and upsert for one key at a time. Lookup and Write both bind the key,
 * step once and let StatementUse reset the statement on the way out, which also ends SQLite's use
 * of the caller's key text. Lookup passes a found row through InRange, so its caller gets a 32-bit
 * value whatever type is stored.
 */
#include "platform/store/Values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Log.h"

namespace kd::store {
namespace {

// A value the game never writes (a store made or edited by hand) is brought to the nearest 32-bit
// whole number, or 0, and said so, as the game's readers do with values out of their range.
std::int32_t InRange(sqlite3_stmt* select, std::string_view key) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // Taken before the text is read below, since converting a column to text can leave its
    // reported type undefined.
    const int type = sqlite3_column_type(select, 0);
    double value = 0.0;
    if (type == SQLITE_INTEGER) {
        const std::int64_t stored = sqlite3_column_int64(select, 0);
        if (stored >= static_cast<std::int64_t>(kLowest) &&
            stored <= static_cast<std::int64_t>(kHighest)) {
            return static_cast<std::int32_t>(stored);
        }
        value = static_cast<double>(stored);
    } else if (type == SQLITE_FLOAT) {
        value = sqlite3_column_double(select, 0);
        // An infinity has no whole number near it and becomes 0; 2.5 becomes 3.
        value = std::isfinite(value) ? std::round(value) : 0.0;
    }
    // Clamped before the cast, which is undefined for a double out of range: 3000000000 gives
    // 2147483647. Text, blobs and NULL arrive here as 0.
    const auto result = static_cast<std::int32_t>(std::clamp(value, kLowest, kHighest));
    const unsigned char* text = sqlite3_column_text(select, 0);
    LogLine("preferences: stored " + std::string(key) + " (" +
            (text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : "NULL") +
            ") is not a 32-bit whole number; using " + std::to_string(result));
    return result;
}

}  // namespace

std::optional<std::int32_t> Lookup(sqlite3_stmt* select, std::string_view key) {
    if (select == nullptr) {
        return std::nullopt;
    }
    const StatementUse use(select);
    BindKey(select, key);
    const int code = sqlite3_step(select);
    if (code == SQLITE_ROW) {
        return InRange(select, key);
    }
    if (code != SQLITE_DONE) {
        LogLine("preferences: cannot read " + std::string(key) + ": " +
                Message(sqlite3_db_handle(select)));
    }
    return std::nullopt;
}

std::string Write(sqlite3_stmt* upsert, std::string_view key, std::int32_t value) {
    if (upsert == nullptr) {
        return "no store, " + std::string(key) + " not written";
    }
    const StatementUse use(upsert);
    BindKey(upsert, key);
    sqlite3_bind_int64(upsert, 2, value);
    if (sqlite3_step(upsert) == SQLITE_DONE) {
        return {};
    }
    // The message is built before `use` is destroyed, so it is read ahead of the reset.
    return "cannot write " + std::string(key) + ": " + Message(sqlite3_db_handle(upsert));
}

}  // namespace kd::store

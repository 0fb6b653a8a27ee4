#pragma once
// Reading and writing one key's value through the store's prepared statements. Internal to the
// preference store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/Sqlite.h"

namespace kd::store {

/// The value under `key`, brought into 32 bits when the file holds something the game never
/// writes (logged); none when the key is missing, or unreadable (logged), or without a store.
std::optional<std::int32_t> Lookup(sqlite3_stmt* select, std::string_view key);
/// Writes `value` under `key`; "" when written, else why not (it failed, or there is no store).
std::string Write(sqlite3_stmt* upsert, std::string_view key, std::int32_t value);

}  // namespace kd::store

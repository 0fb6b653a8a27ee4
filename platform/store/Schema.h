#pragma once
// The store's table, the marks that make a file ours, how its commits reach the disk, and what
// opening one yields. Internal to the preference store.

#include <array>
#include <string>
#include <string_view>

#include "platform/store/Sqlite.h"

namespace kd::store {

/// What became of opening the file at a path.
enum class Verdict {
    Ready,        // a connection to a sound store
    Damaged,      // one of our stores, damaged: move it aside and start anew
    Refused,      // not one of our stores: leave it alone
    Unreachable,  // the place cannot be used (no folder, busy, out of memory)
};

/// A connection ready for use with its two statements, or why there is none.
struct Opening {
    Connection connection;
    Statement select;  // ?1 key -> value
    Statement upsert;  // ?1 key, ?2 value
    std::string problem;
    Verdict verdict = Verdict::Ready;
};

/// Marks a file as ours, so that another program's database handed to us by mistake is never
/// taken for a store and written into.
constexpr int kApplicationId = 0x4B445052;  // "KDPR"
constexpr int kSchemaVersion = 1;
/// Long enough to wait out another running copy's commit, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 1000;
/// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanions{"-wal", "-shm", "-journal"};

/// No connection, for `problem`.
Opening Failed(Verdict verdict, std::string problem);
/// True for SQLite's codes that say the bytes read are not a sound database (corrupt, not a
/// database); never for a fault of the disk or the system.
bool IsDamage(int code);
/// The verdict a failed SQLite call on one of our stores gives: damaged for IsDamage's codes,
/// unreachable for every other (full, I/O, permissions, busy, locked, out of memory).
Opening FromCode(int code, sqlite3* db);
/// Sets the busy timeout and the durable journal; SQLite's code.
int Configure(sqlite3* db);
/// Writes the table and the marks into an empty database in one transaction; SQLite's code.
int Initialise(sqlite3* db);
/// Prepares the store's statements on `connection`; damaged or unreachable without its table.
Opening Prepare(Connection connection);
/// A fresh store that lives in memory only.
Opening OpenInMemory();

}  // namespace kd::store

#include "platform/store/Schema.h"

#include <utility>

#include "platform/Log.h"

namespace kd::store {
namespace {

// The checks let the integrity check at open catch values that no write of ours could make.
std::string CreateSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "CREATE TABLE prefs ("
           " key TEXT PRIMARY KEY NOT NULL CHECK (typeof(key) = 'text'),"
           " value INTEGER NOT NULL CHECK (typeof(value) = 'integer'"
           "  AND value BETWEEN -2147483648 AND 2147483647)"
           ") WITHOUT ROWID;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) +
           ";"
           "PRAGMA user_version = " +
           std::to_string(kSchemaVersion) +
           ";"
           "COMMIT;";
}

}  // namespace

Opening Failed(Verdict verdict, std::string problem) {
    return {nullptr, nullptr, nullptr, std::move(problem), verdict};
}

// Only what SQLite found in the bytes it read is damage. A full disk, a failing drive, a denied
// permission, a lock held by another running copy or a lack of memory says nothing about the
// file, and moving a sound store aside for one of them would lose the player's progress.
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

Opening FromCode(int code, sqlite3* db) {
    return Failed(IsDamage(code) ? Verdict::Damaged : Verdict::Unreachable, Message(db));
}

// Durability: in WAL mode with synchronous=FULL every commit fsyncs the log before it returns, so a
// committed write survives a power cut; NORMAL would only fsync at checkpoints and could lose the
// last commits. A rollback journal with FULL would be as durable but costs more syncs per commit,
// and the saves write a handful of keys at a time. A file system that cannot do WAL keeps its
// rollback journal, which FULL still makes durable.
int Configure(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const Row mode = FirstRow(db, "PRAGMA journal_mode = WAL");
    if (mode.code != SQLITE_OK) {
        return mode.code;
    }
    if (mode.text != "wal" && mode.text != "memory") {
        LogLine("preferences: write-ahead log unavailable, using journal mode " + mode.text);
    }
    return FirstRow(db, "PRAGMA synchronous = FULL").code;
}

int Initialise(sqlite3* db) {
    const int code = sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        RollBackOpenTransaction(db);
    }
    return code;
}

// Keys are bound as parameters, never spliced into the text.
Opening Prepare(Connection connection) {
    sqlite3* db = connection.get();
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int code =
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
                                  -1, &upsert, nullptr);
    }
    Opening opening{std::move(connection), Statement(select), Statement(upsert), {}};
    if (code != SQLITE_OK) {
        // A store of ours, read whole, without its table is damaged; a fault reading it is not.
        const bool missing = (code & 0xff) == SQLITE_ERROR;
        return Failed(missing || IsDamage(code) ? Verdict::Damaged : Verdict::Unreachable,
                      "no usable preference table: " + Message(db));
    }
    return opening;
}

Opening OpenInMemory() {
    int code = SQLITE_OK;
    Connection connection =
        OpenConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, code);
    if (code != SQLITE_OK || Initialise(connection.get()) != SQLITE_OK) {
        return Failed(Verdict::Unreachable, Message(connection.get()));
    }
    return Prepare(std::move(connection));
}

}  // namespace kd::store

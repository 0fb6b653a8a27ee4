/*
 * Wraps raw SQLite calls so that handles get an owner at once and failures come back as a code, a
 * flag or a message. Exec logs its own failures, while FirstRow and OpenConnection leave judging
 * the code to their caller.
 */
#include "platform/store/Sqlite.h"

#include "platform/Log.h"

namespace kd::store {

std::string Message(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

Row FirstRow(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    Row row{sqlite3_prepare_v2(db, sql, -1, &raw, nullptr), {}};
    // Owned before the code is checked, so both returns finalize it; row.text is a copy, since
    // SQLite's text goes with the statement.
    const Statement statement(raw);
    if (row.code != SQLITE_OK) {
        return row;
    }
    const int step = sqlite3_step(raw);
    if (step == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        row.text = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    row.code = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    return row;
}

bool Exec(sqlite3* db, const char* sql, std::string_view what) {
    if (db == nullptr) {
        return false;
    }
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    LogLine("preferences: cannot " + std::string(what) + ": " + Message(db));
    return false;
}

void RollBackOpenTransaction(sqlite3* db) {
    // Autocommit is off only inside a transaction. SQLite rolls back by itself after some errors,
    // and a further ROLLBACK would then fail.
    if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
        Exec(db, "ROLLBACK", "roll back");
    }
}

Connection OpenConnection(const std::string& name, int flags, int& code) {
    sqlite3* raw = nullptr;
    code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    return Connection(raw);
}

// A null destructor: SQLite uses the caller's text in place.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), nullptr);
}

}  // namespace kd::store

#pragma once
// The store's thin layer over SQLite's C interface: owning handles, one-row queries, statements
// reset after each use. Internal to the preference store.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace kd::store {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// The first column of the first row of a one-statement query, as text.
struct Row {
    int code = SQLITE_OK;
    std::string text;
};

/// SQLite's last error on `db`; "out of memory" when there is no connection at all.
std::string Message(sqlite3* db);
/// Runs a one-statement query; its code is SQLITE_OK for a row or for none ("" then).
Row FirstRow(sqlite3* db, const char* sql);
/// Runs `sql`; false, with a log line naming `what` could not be done, on failure or without a
/// connection.
bool Exec(sqlite3* db, const char* sql, std::string_view what);
/// Rolls back the transaction open on `db`, if any.
void RollBackOpenTransaction(sqlite3* db);
/// Opens `name` with `flags`; SQLite's result in `code`. The connection may be set even when
/// `code` is an error (it then holds the message).
Connection OpenConnection(const std::string& name, int flags, int& code);
/// Binds `key` as the statement's first parameter, without a copy: the statement must be reset
/// (StatementUse) before the key's text goes.
void BindKey(sqlite3_stmt* statement, std::string_view key);

/// Resets a statement when a call is done with it, so that it holds no read lock between calls.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace kd::store

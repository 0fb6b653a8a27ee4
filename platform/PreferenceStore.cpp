#include "platform/PreferenceStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so that another program's database handed to us by mistake is never
// taken for a store and written into.
constexpr int kApplicationId = 0x4B445052;  // "KDPR"
constexpr int kSchemaVersion = 1;
// Long enough to wait out another running copy's commit, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 1000;
// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanions{"-wal", "-shm", "-journal"};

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

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A connection ready for use, or why there is none.
struct Opening {
    Connection connection;
    Statement select;
    Statement upsert;
    std::string problem;
    // The thing at the path is at fault (move it aside), rather than the path being unreachable.
    bool fileAtFault = false;
};

Opening Fault(std::string problem) {
    return {nullptr, nullptr, nullptr, std::move(problem), true};
}

Opening Unreachable(std::string problem) {
    return {nullptr, nullptr, nullptr, std::move(problem), false};
}

std::string Message(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Busy or out of memory says nothing about the file: another running copy may be holding it.
Opening FromCode(int code, sqlite3* db) {
    const int primary = code & 0xff;
    const bool transient =
        primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
    return {nullptr, nullptr, nullptr, Message(db), !transient};
}

// The first column of the first row of a one-statement query, as text.
struct Row {
    int code = SQLITE_OK;
    std::string text;
};

Row FirstRow(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    Row row{sqlite3_prepare_v2(db, sql, -1, &raw, nullptr), {}};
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
    if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
        Exec(db, "ROLLBACK", "roll back");
    }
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
    Opening opening{std::move(connection), Statement(select), Statement(upsert), {}, false};
    if (code != SQLITE_OK) {
        Opening failed = FromCode(code, db);
        failed.problem = "no usable preference table: " + failed.problem;
        return failed;
    }
    return opening;
}

Opening OpenInMemory() {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open(":memory:", &raw);
    Connection connection(raw);
    if (code != SQLITE_OK || Initialise(raw) != SQLITE_OK) {
        return Unreachable(Message(raw));
    }
    return Prepare(std::move(connection));
}

Opening CreateFresh(const std::string& path) {
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, error);
        if (error) {
            return Unreachable("cannot make its folder: " + error.message());
        }
    }
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection connection(raw);
    if (code != SQLITE_OK || Configure(raw) != SQLITE_OK || Initialise(raw) != SQLITE_OK) {
        return Unreachable(Message(raw));
    }
    return Prepare(std::move(connection));
}

// Judges an existing database without changing it: only a sound file or a blank one (a store
// whose creation was cut short) is taken on.
Opening OpenExisting(const std::string& path) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(raw);
    if (code != SQLITE_OK) {
        return FromCode(code, raw);
    }
    // Until the file is known sound, closing must not fold its log into it: evidence stays as
    // found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    const Row check = FirstRow(raw, "PRAGMA integrity_check");
    if (check.code != SQLITE_OK) {
        return FromCode(check.code, raw);
    }
    if (check.text != "ok") {
        return Fault("integrity check failed: " + check.text);
    }
    const Row id = FirstRow(raw, "PRAGMA application_id");
    const Row version = FirstRow(raw, "PRAGMA user_version");
    const Row tables = FirstRow(raw, "SELECT count(*) FROM sqlite_master");
    for (const Row* row : {&id, &version, &tables}) {
        if (row->code != SQLITE_OK) {
            return FromCode(row->code, raw);
        }
    }
    const bool blank = id.text == "0" && tables.text == "0";
    if (!blank && (id.text != std::to_string(kApplicationId) ||
                   version.text != std::to_string(kSchemaVersion))) {
        return Fault("a database of another kind, application id " + id.text + ", version " +
                     version.text);
    }
    if (sqlite3_db_readonly(raw, "main") == 1) {
        LogLine("preferences: " + path + " is read-only; changes will not be kept");
    }
    const int ready = Configure(raw);
    if (ready != SQLITE_OK || (blank && Initialise(raw) != SQLITE_OK)) {
        return FromCode(ready != SQLITE_OK ? ready : sqlite3_errcode(raw), raw);
    }
    Opening opening = Prepare(std::move(connection));
    if (opening.connection != nullptr) {
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    }
    return opening;
}

Opening OpenFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return CreateFresh(path);
    }
    if (error) {
        return Unreachable(error.message());
    }
    if (status.type() != fs::file_type::regular) {
        return Fault("not a regular file");
    }
    // Opening writes a database's first page at once, so an empty file was cut off or emptied by
    // something else: worth a report, though it holds nothing.
    if (fs::file_size(path, error) == 0 && !error) {
        return Fault("the file is empty");
    }
    return OpenExisting(path);
}

bool Occupied(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Renames the damaged file (and SQLite's files beside it, so that a stale log can never be
// replayed into the new store) to a free name beside it. "" when it cannot be moved.
std::string MoveAside(const std::string& path) {
    const std::string stem = path + ".damaged-" + FormatLocalTime("yyyy-MM-dd_HH-mm-ss");
    std::string target = stem;
    for (int n = 2; Occupied(target); ++n) {
        target = stem + "-" + std::to_string(n);
    }
    std::error_code error;
    fs::rename(path, target, error);
    if (error) {
        LogLine("preferences: cannot move " + path + " aside: " + error.message());
        return {};
    }
    for (const std::string_view suffix : kCompanions) {
        const std::string companion = path + std::string(suffix);
        if (Occupied(companion)) {
            fs::rename(companion, target + std::string(suffix), error);
            if (error) {
                LogLine("preferences: cannot move " + companion + " aside: " + error.message());
            }
        }
    }
    return target;
}

// Resets a statement when a call is done with it, so that it holds no read lock between calls.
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

// The key's text is bound without a copy (a null destructor): the statement is reset before the
// call returns.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), nullptr);
}

std::optional<std::int32_t> Lookup(sqlite3_stmt* select, std::string_view key) {
    if (select == nullptr) {
        return std::nullopt;
    }
    const StatementUse use(select);
    BindKey(select, key);
    const int code = sqlite3_step(select);
    if (code == SQLITE_ROW) {
        return static_cast<std::int32_t>(sqlite3_column_int64(select, 0));
    }
    if (code != SQLITE_DONE) {
        LogLine("preferences: cannot read " + std::string(key) + ": " +
                Message(sqlite3_db_handle(select)));
    }
    return std::nullopt;
}

bool Write(sqlite3_stmt* upsert, std::string_view key, std::int32_t value) {
    if (upsert == nullptr) {
        LogLine("preferences: no store, " + std::string(key) + " not written");
        return false;
    }
    const StatementUse use(upsert);
    BindKey(upsert, key);
    sqlite3_bind_int64(upsert, 2, value);
    if (sqlite3_step(upsert) == SQLITE_DONE) {
        return true;
    }
    LogLine("preferences: cannot write " + std::string(key) + ": " +
            Message(sqlite3_db_handle(upsert)));
    return false;
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string HomeFolder() {
    if (const char* home = NonEmptyEnv("HOME")) {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

struct PreferenceStore::Database {
    Opening opened;
    // A write of the open group failed or its transaction could not begin: the group is dropped.
    bool groupFailed = false;

    sqlite3* Db() const { return opened.connection.get(); }
};

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    Opening opening = path_.empty() ? OpenInMemory() : OpenFile(path_);
    if (opening.fileAtFault) {
        quarantined_ = MoveAside(path_);
        if (!quarantined_.empty()) {
            LogLine("preferences: cannot read " + path_ + " as a store (" + opening.problem +
                    "); moved it to " + quarantined_ + " and started an empty store");
            opening = OpenFile(path_);
        }
    }
    if (opening.connection == nullptr) {
        LogLine("preferences: cannot use " + path_ + " (" + opening.problem +
                "); this run's preferences are kept in memory only");
        opening = OpenInMemory();
    }
    db_ = std::make_unique<Database>(Database{std::move(opening), false});
}

PreferenceStore::~PreferenceStore() {
    if (groupDepth_ > 0) {
        LogLine("preferences: a group was still open at close; none of its writes are kept");
        RollBackOpenTransaction(db_->Db());
    }
}

std::int32_t PreferenceStore::GetInt(std::string_view key) const {
    return Lookup(db_->opened.select.get(), key).value_or(0);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    if (groupDepth_ > 0 && db_->groupFailed) {
        LogLine("preferences: " + std::string(key) + " not written: its group already failed");
        return;
    }
    const bool written = Write(db_->opened.upsert.get(), key, value);
    if (!written && groupDepth_ > 0) {
        db_->groupFailed = true;
    }
    TraceEvent("storeWrite").Field("key", key).Field("value", value).Field("ok", written);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Lookup(db_->opened.select.get(), key).has_value();
}

void PreferenceStore::BeginGroup() {
    if (groupDepth_++ == 0) {
        db_->groupFailed = !Exec(db_->Db(), "BEGIN IMMEDIATE", "begin a group of writes");
    }
}

void PreferenceStore::EndGroup() {
    if (groupDepth_ == 0) {
        LogLine("preferences: EndGroup without BeginGroup ignored");
        return;
    }
    if (--groupDepth_ > 0) {
        return;
    }
    const bool committed =
        !db_->groupFailed && Exec(db_->Db(), "COMMIT", "commit a group of writes");
    if (!committed) {
        RollBackOpenTransaction(db_->Db());
        LogLine("preferences: a group of writes failed; none of them are kept");
    }
    db_->groupFailed = false;
}

std::string PreferenceStore::DefaultPath() {
    if (const char* chosen = NonEmptyEnv("KEEPDASH_PREFS")) {
        return chosen;
    }
    // The XDG rules say a relative value is invalid and to be ignored.
    const char* data = NonEmptyEnv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/keepdash/prefs.sqlite3";
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        LogLine("preferences: no home folder; this run's preferences are kept in memory only");
        return {};
    }
    return home + "/.local/share/keepdash/prefs.sqlite3";
}

}  // namespace kd

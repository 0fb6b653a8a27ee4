#include "platform/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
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

// What became of opening the file at a path.
enum class Verdict {
    Ready,        // a connection to a sound store
    Damaged,      // one of our stores, damaged: move it aside and start anew
    Refused,      // not one of our stores: leave it alone
    Unreachable,  // the place cannot be used (no folder, busy, out of memory)
};

// A connection ready for use, or why there is none.
struct Opening {
    Connection connection;
    Statement select;
    Statement upsert;
    std::string problem;
    Verdict verdict = Verdict::Ready;
};

Opening Failed(Verdict verdict, std::string problem) {
    return {nullptr, nullptr, nullptr, std::move(problem), verdict};
}

std::string Message(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Busy or out of memory says nothing about the file: another running copy may be holding it.
// Anything else SQLite says about one of our stores is damage.
Opening FromCode(int code, sqlite3* db) {
    const int primary = code & 0xff;
    const bool transient = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
                           primary == SQLITE_NOMEM || primary == SQLITE_CANTOPEN;
    return Failed(transient ? Verdict::Unreachable : Verdict::Damaged, Message(db));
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
    Opening opening{std::move(connection), Statement(select), Statement(upsert), {}};
    if (code != SQLITE_OK) {
        Opening failed = FromCode(code, db);
        failed.problem = "no usable preference table: " + failed.problem;
        return failed;
    }
    return opening;
}

Connection OpenConnection(const std::string& name, int flags, int& code) {
    sqlite3* raw = nullptr;
    code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    return Connection(raw);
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

// ---- telling our stores from everything else --------------------------------------------------

// What the first bytes of a file say it is.
enum class Kind { Ours, Undecided, Foreign };

struct Identity {
    Kind kind = Kind::Foreign;
    std::string why;  // for a foreign file
};

constexpr std::size_t kHeaderSize = 100;
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Up to `count` bytes from `offset`; fewer at the end of the file or on an error. Opening a
// regular file for reading changes nothing in it.
std::string ReadBytes(const std::string& path, std::size_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    const ssize_t got = ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// The header of a database (from the file, or from a write-ahead log's copy of the first page)
// names its owner: our application id, none yet (0), or another's.
Identity FromHeader(std::string_view header) {
    if (header.size() < kHeaderSize || !header.starts_with(kSqliteMagic)) {
        return {Kind::Foreign, "not a SQLite database"};
    }
    const std::uint32_t id =
        BigEndian32(reinterpret_cast<const unsigned char*>(header.data()) + 68);
    if (id == static_cast<std::uint32_t>(kApplicationId)) {
        return {Kind::Ours, {}};
    }
    if (id == 0) {
        return {Kind::Undecided, {}};
    }
    return {Kind::Foreign,
            "another program's database (application id " + std::to_string(id) + ")"};
}

// True when a write-ahead log lies beside an emptied file: a database was cut off there, its
// last commits still in the log. (The log does not say whose; at the place named for the store,
// it is taken for the store, as moving it aside keeps everything as it was.)
bool LogBeside(const std::string& path) {
    const std::string magic = ReadBytes(path + "-wal", 0, 4);
    if (magic.size() < 4) {
        return false;
    }
    const std::uint32_t word = BigEndian32(reinterpret_cast<const unsigned char*>(magic.data()));
    return word == 0x377f0682u || word == 0x377f0683u;
}

Identity Identify(const std::string& path) {
    const std::string header = ReadBytes(path, 0, kHeaderSize);
    if (header.empty()) {
        return LogBeside(path) ? Identity{Kind::Ours, {}}
                               : Identity{Kind::Foreign, "an empty file"};
    }
    return FromHeader(header);
}

// ---- opening ----------------------------------------------------------------------------------

// Both the file and its folder: SQLite's log and index files are made beside it.
bool Writable(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return ::access(path.c_str(), W_OK) == 0 &&
           ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// A URI that opens the file read-only even where SQLite cannot make its index file beside it
// (a read-only folder); "immutable" also promises that nobody writes it meanwhile.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    const std::string absolute = fs::absolute(path).string();
    for (const char c : absolute) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool Occupied(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A read-only connection for judging the file, which neither changes it nor makes anything
// beside it. Without a log beside it the file alone holds the database, which "immutable" reads
// as it is; with one, SQLite must read the log too, unless the folder lets it make no index.
Connection OpenForJudging(const std::string& path, int& code) {
    Connection connection;
    if (Occupied(path + "-wal")) {
        connection = OpenConnection(path, SQLITE_OPEN_READONLY, code);
        if (code == SQLITE_OK &&
            FirstRow(connection.get(), "PRAGMA schema_version").code == SQLITE_OK) {
            sqlite3_busy_timeout(connection.get(), kBusyTimeoutMs);
            return connection;
        }
    }
    connection = OpenConnection(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, code);
    return connection;
}

// Judges a database without changing it: one of our stores (sound or damaged), a blank database
// (a store whose creation an older copy of the game cut short), or someone else's.
Opening Judge(const std::string& path, Kind kind, bool& blank) {
    int code = SQLITE_OK;
    const Connection connection = OpenForJudging(path, code);
    sqlite3* db = connection.get();
    if (code != SQLITE_OK) {
        return kind == Kind::Ours ? FromCode(code, db) : Failed(Verdict::Refused, Message(db));
    }
    const Row id = FirstRow(db, "PRAGMA application_id");
    const Row version = FirstRow(db, "PRAGMA user_version");
    const Row tables = FirstRow(db, "SELECT count(*) FROM sqlite_master");
    for (const Row* row : {&id, &version, &tables}) {
        if (row->code != SQLITE_OK) {
            return kind == Kind::Ours ? FromCode(row->code, db)
                                      : Failed(Verdict::Refused, Message(db));
        }
    }
    blank = id.text == "0" && tables.text == "0";
    if (!blank && id.text != std::to_string(kApplicationId)) {
        return Failed(Verdict::Refused,
                      "another program's database (application id " + id.text + ")");
    }
    if (!blank && version.text != std::to_string(kSchemaVersion)) {
        return Failed(Verdict::Refused,
                      "a store of another version of the game (" + version.text + ")");
    }
    const Row check = FirstRow(db, "PRAGMA integrity_check");
    if (check.code != SQLITE_OK) {
        return FromCode(check.code, db);
    }
    if (check.text != "ok") {
        return Failed(Verdict::Damaged, "integrity check failed: " + check.text);
    }
    return {};
}

// The values of a store that cannot be written, copied into a store in memory.
Opening CopyIntoMemory(const std::string& path) {
    int code = SQLITE_OK;
    const Connection source = OpenForJudging(path, code);
    if (code != SQLITE_OK) {
        return FromCode(code, source.get());
    }
    Connection memory =
        OpenConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, code);
    sqlite3_backup* backup = code == SQLITE_OK
                                 ? sqlite3_backup_init(memory.get(), "main", source.get(), "main")
                                 : nullptr;
    const int done = backup != nullptr ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    if (done != SQLITE_DONE) {
        return FromCode(done, memory.get());
    }
    return Prepare(std::move(memory));
}

Opening OpenExisting(const std::string& path, Kind kind, bool& readOnly) {
    bool blank = false;
    Opening judged = Judge(path, kind, blank);
    if (judged.verdict != Verdict::Ready) {
        return judged;
    }
    readOnly = !Writable(path);
    if (readOnly) {
        return blank ? Failed(Verdict::Unreachable, "an empty database that cannot be written")
                     : CopyIntoMemory(path);
    }
    int code = SQLITE_OK;
    Connection connection = OpenConnection(path, SQLITE_OPEN_READWRITE, code);
    sqlite3* raw = connection.get();
    if (code != SQLITE_OK || Configure(raw) != SQLITE_OK ||
        (blank && Initialise(raw) != SQLITE_OK)) {
        return FromCode(code != SQLITE_OK ? code : sqlite3_errcode(raw), raw);
    }
    return Prepare(std::move(connection));
}

// Syncs a folder, so that a name just made in it survives a power cut.
void SyncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts `from` at `to` only when nothing is there yet, in one step that a second process cannot
// come between; false with errno EEXIST when something is.
bool PlaceIfFree(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
#endif
    // A C library or file system without the no-replace rename: a hard link is as safe.
    const bool linked = ::link(from.c_str(), to.c_str()) == 0;
    const int linkError = errno;
    ::unlink(from.c_str());
    errno = linkError;
    return linked;
}

// A new store is made whole under a name of its own and then put in place in one step, so that a
// second copy of the game starting at the same moment finds either nothing or a complete store,
// never a file half made.
Opening CreateFresh(const std::string& path, bool& readOnly) {
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, error);
        if (error) {
            return Failed(Verdict::Unreachable, "cannot make its folder: " + error.message());
        }
    }
    static int made = 0;
    const std::string draft =
        path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    {
        int code = SQLITE_OK;
        const Connection connection =
            OpenConnection(draft, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, code);
        if (code != SQLITE_OK || Configure(connection.get()) != SQLITE_OK ||
            Initialise(connection.get()) != SQLITE_OK) {
            const std::string problem = "cannot make a store: " + Message(connection.get());
            fs::remove(draft, error);
            return Failed(Verdict::Unreachable, problem);
        }
    }  // closed: the log is folded in and removed, the draft is one whole file
    const bool placed = PlaceIfFree(draft, path);
    const int placeError = errno;
    fs::remove(draft, error);
    if (!placed && placeError != EEXIST) {
        return Failed(Verdict::Unreachable,
                      "cannot put a new store in place: " + std::string(std::strerror(placeError)));
    }
    SyncFolder(folder);
    return OpenExisting(path, Kind::Ours, readOnly);
}

Opening OpenFile(const std::string& path, bool& readOnly) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return CreateFresh(path, readOnly);
    }
    if (error) {
        return Failed(Verdict::Unreachable, error.message());
    }
    if (status.type() == fs::file_type::directory) {
        return Failed(Verdict::Refused, "a folder");
    }
    if (status.type() != fs::file_type::regular) {
        return Failed(Verdict::Refused, "not a regular file (a device, FIFO or socket)");
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return Failed(Verdict::Unreachable, "cannot be read: " + std::string(std::strerror(errno)));
    }
    const Identity identity = Identify(path);
    if (identity.kind == Kind::Foreign) {
        // Damage within our own header cannot be told from a file that was never ours.
        return Failed(Verdict::Refused, identity.why);
    }
    if (fs::file_size(path, error) == 0) {
        // Emptied with its log still beside it: SQLite would silently delete that log.
        return Failed(Verdict::Damaged, "the file is empty");
    }
    return OpenExisting(path, identity.kind, readOnly);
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

// A value the game never writes (a store made or edited by hand) is brought to the nearest 32-bit
// whole number, or 0, and said so, as the game's readers do with values out of their range.
std::int32_t InRange(sqlite3_stmt* select, std::string_view key) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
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
        value = std::isfinite(value) ? std::round(value) : 0.0;
    }
    const auto result = static_cast<std::int32_t>(std::clamp(value, kLowest, kHighest));
    const unsigned char* text = sqlite3_column_text(select, 0);
    LogLine("preferences: stored " + std::string(key) + " (" +
            (text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : "NULL") +
            ") is not a 32-bit whole number; using " + std::to_string(result));
    return result;
}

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
    Opening opening = path_.empty() ? OpenInMemory() : OpenFile(path_, readOnly_);
    if (opening.verdict == Verdict::Damaged) {
        quarantined_ = MoveAside(path_);
        if (!quarantined_.empty()) {
            LogLine("preferences: cannot read " + path_ + " as a store (" + opening.problem +
                    "); moved it to " + quarantined_ + " and started an empty store");
            opening = OpenFile(path_, readOnly_);
        }
    }
    if (opening.connection == nullptr) {
        problem_ = opening.verdict == Verdict::Refused
                       ? path_ + " is " + opening.problem +
                             ": not a Keep Dash preference store, so it was left untouched"
                       : "cannot use " + path_ + " (" + opening.problem + ")";
        LogLine("preferences: " + problem_ + "; this run's preferences are kept in memory only");
        readOnly_ = false;
        opening = OpenInMemory();
    } else if (readOnly_) {
        LogLine("preferences: " + path_ +
                " can be read but not written; using its values, this run's changes are not kept");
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

std::vector<std::pair<std::string, std::int32_t>> PreferenceStore::Entries() const {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    sqlite3_stmt* raw = nullptr;
    if (db_->Db() == nullptr ||
        sqlite3_prepare_v2(db_->Db(), "SELECT key, value FROM prefs ORDER BY key", -1, &raw,
                           nullptr) != SQLITE_OK) {
        LogLine("preferences: cannot list the keys: " + Message(db_->Db()));
        return entries;
    }
    const Statement select(raw);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        entries.emplace_back(key != nullptr ? key : "",
                             static_cast<std::int32_t>(sqlite3_column_int64(raw, 1)));
    }
    if (code != SQLITE_DONE) {
        LogLine("preferences: cannot list every key: " + Message(db_->Db()));
    }
    return entries;
}

void PreferenceStore::BeginGroup() {
    if (groupDepth_++ == 0) {
        db_->groupFailed = !Exec(db_->Db(), "BEGIN IMMEDIATE", "begin a group of writes");
    }
}

bool PreferenceStore::EndGroup() {
    if (groupDepth_ == 0) {
        LogLine("preferences: EndGroup without BeginGroup ignored");
        return false;
    }
    if (--groupDepth_ > 0) {
        return !db_->groupFailed;
    }
    const bool committed =
        !db_->groupFailed && Exec(db_->Db(), "COMMIT", "commit a group of writes");
    if (!committed) {
        RollBackOpenTransaction(db_->Db());
        LogLine("preferences: a group of writes failed; none of them are kept");
    }
    db_->groupFailed = false;
    return committed;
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

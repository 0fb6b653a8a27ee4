#include <filesystem>

#include "platform/store/StoreFile.h"

namespace kd::store {
namespace {

// A URI that opens the file read-only even where SQLite cannot make its index file beside it
// (a read-only folder); "immutable" also promises that nobody writes it meanwhile.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    const std::string absolute = std::filesystem::absolute(path).string();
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

// Someone else's file that SQLite cannot read: refused, with SQLite's reason.
Opening Unreadable(sqlite3* db) {
    return Failed(Verdict::Refused, "unreadable as a database (" + Message(db) + ")");
}

}  // namespace

// Without a log beside it the file alone holds the database, which "immutable" reads as it is;
// with one, SQLite must read the log too, unless the folder lets it make no index.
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

Opening Judge(const std::string& path, Kind kind, bool& blank) {
    int code = SQLITE_OK;
    const Connection connection = OpenForJudging(path, code);
    sqlite3* db = connection.get();
    if (code != SQLITE_OK) {
        return kind == Kind::Ours ? FromCode(code, db) : Unreadable(db);
    }
    const Row id = FirstRow(db, "PRAGMA application_id");
    const Row version = FirstRow(db, "PRAGMA user_version");
    const Row tables = FirstRow(db, "SELECT count(*) FROM sqlite_master");
    for (const Row* row : {&id, &version, &tables}) {
        if (row->code != SQLITE_OK) {
            return kind == Kind::Ours ? FromCode(row->code, db) : Unreadable(db);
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

}  // namespace kd::store

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/store/StoreFile.h"

namespace kd::store {
namespace {

namespace fs = std::filesystem;

// Both the file and its folder: SQLite's log and index files are made beside it.
bool Writable(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return ::access(path.c_str(), W_OK) == 0 &&
           ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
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

}  // namespace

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

}  // namespace kd::store

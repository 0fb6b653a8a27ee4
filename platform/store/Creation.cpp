#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/store/StoreFile.h"

namespace kd::store {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

// A second copy of the game starting at the same moment finds either nothing or a complete
// store, never a file half made.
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

}  // namespace kd::store

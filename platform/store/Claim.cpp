#include "platform/store/Claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kd::store {

Claim::~Claim() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// A side file rather than the store itself: SQLite's own locks on the store are POSIX record
// locks, which a lock on another descriptor of the same file could be merged with (or dropped
// with) where flock is emulated by them. The side file is never removed: removing it while a
// second copy waits on it would let two copies hold two different files.
std::string Claim::Take(const std::string& path) {
    if (fd_ >= 0) {
        return {};
    }
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return "cannot make its lock file " + lockPath + ": " + std::strerror(errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? "another copy of the game is using it"
                                    : "cannot lock " + lockPath + ": " + std::strerror(error);
    }
    fd_ = fd;
    return {};
}

}  // namespace kd::store

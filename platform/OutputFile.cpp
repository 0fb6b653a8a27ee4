#include "platform/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kd {

std::FILE* OpenOutputFile(const std::string& path, bool append) {
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) {
        return nullptr;
    }
    // Only the open must not wait: a full pipe's write waits for its reader, as it should.
    std::FILE* file = nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        file = ::fdopen(fd, append ? "a" : "w");
    }
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

std::string OutputOpenError(int error) {
    return error == ENXIO ? "nothing reads the FIFO" : std::strerror(error);
}

}  // namespace kd

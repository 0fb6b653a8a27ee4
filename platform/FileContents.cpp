#include "platform/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kd {

bool ReadFileContents(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    // Straight into the string, sized by the file: one copy, and one read for most files (the
    // byte to spare shows the end without a second call when the size was right).
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t have = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, bytes.data() + have, bytes.size() - have)) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = "cannot be read: " + std::string(std::strerror(errno));
            ::close(fd);
            bytes.clear();
            return false;
        }
        have += static_cast<std::size_t>(got);
        if (have == bytes.size()) {
            bytes.resize(bytes.size() * 2);  // the file grew since it was measured
        }
    }
    bytes.resize(have);
    ::close(fd);
    return true;
}

std::string TextPlace(std::string_view text, std::size_t offset) {
    const std::size_t end = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column 5:
// syntax error while parsing ..."; the place is given separately, so only the last part stays.
std::string JsonSyntaxReason(std::string_view what) {
    const std::size_t column = what.find("column ");
    const std::size_t colon =
        column == std::string_view::npos ? what.find(": ") : what.find(": ", column);
    return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
}

std::string JsonSyntaxError(std::string_view text, std::size_t byte, std::string_view what) {
    return TextPlace(text, byte > 0 ? byte - 1 : 0) + ": " + JsonSyntaxReason(what);
}

}  // namespace kd

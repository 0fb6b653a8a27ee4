#include "platform/store/Recognition.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/store/Schema.h"

namespace kd::store {
namespace {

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

}  // namespace

Identity Identify(const std::string& path) {
    const std::string header = ReadBytes(path, 0, kHeaderSize);
    if (header.empty()) {
        return LogBeside(path) ? Identity{Kind::Ours, {}}
                               : Identity{Kind::Foreign, "an empty file"};
    }
    return FromHeader(header);
}

bool Occupied(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace kd::store

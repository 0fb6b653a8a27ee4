#include "app/OutputCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Renderer.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// A file by where it lives, whatever its spelling: its device and inode, or, for a name with
// nothing there yet, its folder's device and inode and the name in it.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // "" for a file that exists
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        return FileId{st.st_dev, st.st_ino, {}};
    }
    const fs::path folder = fs::path(path).parent_path();
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) == 0) {
        return FileId{st.st_dev, st.st_ino, fs::path(path).filename().string()};
    }
    return std::nullopt;
}

struct Named {
    std::optional<FileId> id;
    std::string what;
};

// What the run reads or keeps, that no output may overwrite.
std::vector<Named> Kept(const Options& options, const std::string& storePath,
                        const std::string& dataDir) {
    std::vector<Named> kept;
    if (!storePath.empty()) {
        for (const std::string_view suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
            kept.push_back(
                {IdOf(storePath + std::string(suffix)), "the preference store " + storePath});
        }
    }
    if (!options.inputPath.empty()) {
        kept.push_back({IdOf(options.inputPath), "the input script"});
    }
    kept.push_back({IdOf(options.fontPath.empty() ? RendererOptions{}.fontPath : options.fontPath),
                    "the font"});
    std::error_code error;
    for (fs::recursive_directory_iterator it(dataDir, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            kept.push_back({IdOf(it->path().string()), "a file of the data folder " + dataDir});
        }
    }
    return kept;
}

// Why one output cannot be written, "" when it can.
std::string Unwritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const fs::path folder = fs::path(path).parent_path();
        const char* place = folder.empty() ? "." : folder.c_str();
        if (::access(place, W_OK) != 0) {
            return "its folder cannot be written: " + std::string(std::strerror(errno));
        }
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return errno == ENXIO ? std::string("it is a FIFO that nothing reads")
                                  : std::string(std::strerror(errno));
        }
        // Not closed: a reader takes the last writer's close for the end of the stream (cat
        // leaves), so this writer stays open, unused, to the process's end, and the reader is
        // still there when the output itself is opened.
        return {};
    }
    if (::access(path.c_str(), W_OK) != 0) {
        return std::string(std::strerror(errno));
    }
    return {};
}

}  // namespace

std::string OutputProblem(const Options& options, const std::string& storePath,
                          const std::string& dataDir) {
    const std::vector<std::pair<const char*, const std::string*>> outputs{
        {"--record", &options.recordPath},
        {"--trace", &options.tracePath},
        {"--log", &options.logPath},
        {"--screenshot", &options.screenshotPath}};
    std::vector<Named> taken = Kept(options, storePath, dataDir);
    for (const auto& [option, path] : outputs) {
        if (path->empty()) {
            continue;
        }
        const std::string said = std::string(option) + " " + *path;
        if (const std::string why = Unwritable(*path); !why.empty()) {
            return said + " cannot be written: " + why;
        }
        const std::optional<FileId> id = IdOf(*path);
        for (const Named& other : taken) {
            if (id && other.id == id) {
                return said + " is " + other.what + ": choose another file";
            }
        }
        struct stat st {};
        // Two outputs may share a terminal or a pipe, never a file.
        if (::stat(path->c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
            taken.push_back({id, "also the file of another output"});
        }
    }
    return {};
}

}  // namespace kd

/*
 * Remembers on disk that a set of data files passed its check under a given build. The constructor
 * names the record after the folder's place and hashes the build id and all file paths and texts
 * into a key; KeepPassed writes that key and Passed compares it. A changed build or file gives
 * another key, so the old record stops matching. Without a cache folder or build id the file name
 * stays empty, Passed returns false and KeepPassed writes nothing.
 */
#include "platform/data/CheckRecord.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/CacheFile.h"

namespace kd {
namespace {

constexpr std::uint64_t kHashStart = 0x6b64646174610001ull;

// The whole record, in the machine's own byte order (it never leaves the machine).
struct RecordBytes {
    char magic[4] = {'K', 'D', 'C', 'R'};
    // Passed refuses any other version, so raise it when the layout changes.
    std::uint32_t version = 1;
    std::uint64_t key = 0;
    std::uint64_t checksum = 0;  // of the bytes before it
};
static_assert(sizeof(RecordBytes) == 24, "no padding: every byte of the record is checked");

std::uint64_t Checksum(const RecordBytes& record) {
    return HashBytes(kHashStart, std::string_view(reinterpret_cast<const char*>(&record),
                                                  offsetof(RecordBytes, checksum)));
}

std::string_view BytesOf(const std::uint64_t& value) {
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

}  // namespace

// One record per data folder, named by its place: a new build or a changed file overwrites the
// folder's record rather than leaving another beside it.
CheckRecord::CheckRecord(const std::string& cacheDir, const std::string& folder,
                         const DataFiles& files) {
    const std::string build = ProgramBuildId();
    if (cacheDir.empty() || build.empty()) {
        return;
    }
    std::error_code error;
    // Made absolute and normalized, so that "data" and "x/../data" share one record.
    const std::filesystem::path place = std::filesystem::absolute(folder, error);
    const std::uint64_t placeHash = HashBytes(kHashStart, place.lexically_normal().string());
    char name[40];
    std::snprintf(name, sizeof name, "data-%016llx.checked",
                  static_cast<unsigned long long>(placeHash));
    dir_ = cacheDir;
    file_ = cacheDir + "/" + name;
    key_ = HashBytes(kHashStart, build);
    for (const auto& [path, text] : files) {
        const std::uint64_t size = text.size();
        // The size marks where the path ends and the text begins: without it, path "a" with text
        // "bc" could hash like path "ab" with text "c".
        key_ = HashBytes(HashBytes(HashBytes(key_, path), BytesOf(size)), text);
    }
}

bool CheckRecord::Passed() const {
    if (file_.empty()) {
        return false;
    }
    std::ifstream in(file_, std::ios::binary);
    RecordBytes record;
    const RecordBytes expected;
    // A short file fails the read and a longer one the peek, so the fields are compared only when
    // the size is exact.
    return in && in.read(reinterpret_cast<char*>(&record), sizeof record) &&
           in.peek() == std::ifstream::traits_type::eof() &&
           std::memcmp(record.magic, expected.magic, sizeof record.magic) == 0 &&
           record.version == expected.version && record.key == key_ &&
           record.checksum == Checksum(record);
}

void CheckRecord::KeepPassed() const {
    if (file_.empty()) {
        return;
    }
    RecordBytes record;
    record.key = key_;
    // Must follow the key, which the checksum covers.
    record.checksum = Checksum(record);
    WriteCacheEntry(dir_, file_, [&record](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    });
}

}  // namespace kd

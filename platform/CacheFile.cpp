/*
 * Locates the cache folder, identifies the running build, hashes bytes and writes entries to disk.
 * The functions share no state and report failure by an empty string or false. The build id is
 * read from the note segments mapped in memory, so no file is opened for it. An entry goes to a
 * temporary file first, and only a complete one is renamed into place.
 */
#include "platform/CacheFile.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kd {
namespace {

// Rounds up to a multiple of four, as note names and descriptions are padded: 5 becomes 8, 4 stays
// 4.
constexpr std::size_t Padded(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

// The build id among the notes of one loaded segment, or "".
std::string BuildIdNote(const char* notes, std::size_t size) {
    std::size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        // Copied out rather than cast, so the read needs no alignment.
        std::memcpy(&header, notes + at, sizeof header);
        const std::size_t name = at + sizeof header;
        const std::size_t desc = name + Padded(header.n_namesz);
        // A note that would run past the segment ends the search before its bytes are touched.
        if (desc + header.n_descsz > size) {
            return {};
        }
        // The name size of 4 counts the terminating null, which the comparison covers too.
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
            std::memcmp(notes + name, "GNU", 4) == 0) {
            std::string hex;
            for (std::size_t i = 0; i < header.n_descsz; ++i) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x",
                              static_cast<unsigned char>(notes[desc + i]));
                hex += digits;
            }
            return hex;
        }
        at = desc + Padded(header.n_descsz);
    }
    return {};
}

// dl_iterate_phdr's first object is the program itself: its notes are read, then the walk ends.
int ReadProgramBuildId(dl_phdr_info* info, std::size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    // A program may have several note segments, so the loop goes on until one yields an id.
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE) {
            id = BuildIdNote(reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr),
                             segment.p_memsz);
        }
    }
    return 1;
}

}  // namespace

std::string DefaultCacheDir() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != '\0') {
        return std::string(cache) + "/keepdash";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.cache/keepdash";
    }
    return {};
}

std::string ProgramBuildId() {
    std::string id;
    dl_iterate_phdr(ReadProgramBuildId, &id);
    return id;
}

// Each step is a bijection of the running hash for a given word (an odd multiplier, then a
// shift folding the high half down), so a word that differs leaves a different hash behind.
std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes) {
    constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ull;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kOdd;
        hash ^= hash >> 32;
    };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        mix(word);
    }
    std::uint64_t tail = 0;
    if (at < bytes.size()) {
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    }
    // The tail is zero-padded, so the length is mixed in last to tell trailing zero bytes from
    // padding. For 20 bytes that makes two full words, a four-byte tail, then 20.
    mix(tail);
    mix(bytes.size());
    return hash;
}

bool WriteCacheEntry(const std::string& dir, const std::string& file,
                     const std::function<void(std::ostream&)>& write) {
    std::error_code failed;
    std::filesystem::create_directories(dir, failed);
    // The process id keeps two running programs from writing the same partial file, and staying
    // beside the target keeps the rename within one folder.
    const std::string partial = file + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out) {
            write(out);
        }
        // Flushing forces buffered bytes out, so a full disk shows up before the rename. A file
        // that never opened fails here as well.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(partial, failed);
            return false;
        }
    }
    std::filesystem::rename(partial, file, failed);
    if (failed) {
        std::filesystem::remove(partial, failed);
        return false;
    }
    return true;
}

}  // namespace kd

// libFuzzer target for the store file: the input becomes the file at the store's path, which is
// then opened as keepdash opens its store. The first byte chooses how: even, the rest is the
// whole file; odd, the rest patches an intact store that holds a few hundred values, as a list of
// (3-byte offset, 1-byte length, bytes) records, so that damage reaches past the header into
// the pages SQLite and the store's checks read.
//
// Whatever the bytes, the store is either opened, or moved aside as damaged (the file kept
// exactly as found) and started anew, or refused with the file left untouched; and in every
// case its whole interface keeps working: a write reads back, and, when the file is in use,
// reaches it for the next open.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/FileContents.h"
#include "platform/store/PreferenceStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPristineValues = 300;
constexpr std::int32_t kWritten = 7;

std::string StorePath() {
    return kd::fuzz::ScratchFolder("store") + "/prefs.sqlite3";
}

void ClearFolder() {
    for (const auto& entry : fs::directory_iterator(kd::fuzz::ScratchFolder("store"))) {
        fs::remove_all(entry.path());
    }
}

std::string ContentsOf(const std::string& path) {
    std::string text;
    std::string error;
    kd::ReadFileContents(path, text, error);
    return text;
}

// A store written by the store itself, with keys long enough to need several pages.
const std::string& PristineStore() {
    static const std::string bytes = [] {
        ClearFolder();
        {
            kd::PreferenceStore store(StorePath());
            kd::PreferenceGroup group(store);
            for (int i = 0; i < kPristineValues; ++i) {
                store.SetInt("level" + std::to_string(i) + "-of-a-long-enough-key", i * 37 - 500);
            }
            group.Commit();
        }
        std::string made = ContentsOf(StorePath());
        ClearFolder();
        return made;
    }();
    return bytes;
}

std::string Patched(std::string file, std::string_view patches) {
    while (patches.size() >= 4 && !file.empty()) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(patches[i]); };
        const std::size_t offset =
            ((std::size_t{byte(0)} << 16) | (std::size_t{byte(1)} << 8) | byte(2)) % file.size();
        const std::size_t length = std::min<std::size_t>(byte(3), patches.size() - 4);
        file.replace(offset, std::min(length, file.size() - offset), patches.substr(4, length));
        patches.remove_prefix(4 + length);
    }
    return file;
}

std::string FileOf(std::string_view input) {
    if (input.empty() || (static_cast<unsigned char>(input[0]) & 1) == 0) {
        return std::string(input.empty() ? input : input.substr(1));
    }
    return Patched(PristineStore(), input.substr(1));
}

// The interface answers whatever became of the file: a write reads back unless it was reported
// unsaved, and a group's writes come together. True when the first write was kept.
bool CheckInterface(kd::PreferenceStore& store) {
    (void)store.Entries();
    (void)store.GetInt("level7-of-a-long-enough-key");
    store.SetInt("fuzz", kWritten);
    const bool kept = !store.Unsaved();
    if (kept && store.GetInt("fuzz") != kWritten) {
        kd::fuzz::Fail("a write that was kept does not read back", store.Path());
    }
    kd::PreferenceGroup group(store);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    if (group.Commit() && (store.GetInt("a") != 1 || store.GetInt("b") != 2)) {
        kd::fuzz::Fail("a committed group does not read back", store.Path());
    }
    return kept;
}

void CheckOpened(const kd::PreferenceStore& store, const std::string& file) {
    const std::string& quarantined = store.QuarantinedPath();
    if (!quarantined.empty() && ContentsOf(quarantined) != file) {
        kd::fuzz::Fail("a damaged store was not kept as found", quarantined);
    }
    if (!quarantined.empty() && !store.Entries().empty()) {
        kd::fuzz::Fail("the store that replaced a damaged one is not empty", store.Path());
    }
    if (!store.Problem().empty() && quarantined.empty() && ContentsOf(store.Path()) != file) {
        kd::fuzz::Fail("a refused file was changed", store.Problem());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    kd::fuzz::QuietLog();
    const std::string file = FileOf(kd::fuzz::TextOf(bytes, size));
    ClearFolder();
    const std::string path = StorePath();
    kd::fuzz::WriteWholeFile(path, file);

    bool kept = false;
    {
        kd::PreferenceStore store(path);
        CheckOpened(store, file);
        const bool usable = store.Problem().empty() && !store.ReadOnly() && store.Claim();
        kept = CheckInterface(store) && usable;
    }
    if (kept) {
        kd::PreferenceStore again(path);
        if (!again.Problem().empty() || again.GetInt("fuzz") != kWritten) {
            kd::fuzz::Fail("a kept write was lost at the next open", again.Problem());
        }
    }
    return 0;
}

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/Log.h"
#include "platform/store/StoreFile.h"

namespace kd::store {
namespace {

namespace fs = std::filesystem;

// A whole number as std::to_string writes it (no sign, no leading zero), taken off the front of
// `text`; nothing when `text` does not start with one.
std::optional<long long> TakeNumber(std::string_view& text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const auto length = static_cast<std::size_t>(end - text.data());
    if (error != std::errc{} || length == 0 || text.front() == '0' || text.front() == '-') {
        return std::nullopt;
    }
    text.remove_prefix(length);
    return value;
}

// The process that made the draft named `name` of the store named `store`, when `name` is
// exactly what CreateFresh makes: "<store>.new-<pid>-<n>", or that with a companion's suffix.
std::optional<pid_t> DraftMaker(std::string_view name, std::string_view store) {
    const std::string prefix = std::string(store) + ".new-";
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const std::optional<long long> pid = TakeNumber(name);
    if (!pid || *pid > std::numeric_limits<pid_t>::max() || !name.starts_with('-')) {
        return std::nullopt;
    }
    name.remove_prefix(1);
    if (!TakeNumber(name)) {
        return std::nullopt;
    }
    for (const std::string_view suffix : kCompanions) {
        if (name == suffix) {
            name = {};
        }
    }
    return name.empty() ? std::optional<pid_t>(static_cast<pid_t>(*pid)) : std::nullopt;
}

// Only a process that surely no longer exists: one of another user answers EPERM and is kept.
bool Gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void RemoveStaleDrafts(const std::string& path) {
    const fs::path store(path);
    const fs::path folder = store.parent_path().empty() ? fs::path(".") : store.parent_path();
    const std::string storeName = store.filename().string();
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<pid_t> maker = DraftMaker(entry->path().filename().string(), storeName);
        std::error_code ignored;
        if (maker && entry->symlink_status(ignored).type() == fs::file_type::regular &&
            Gone(*maker) && fs::remove(entry->path(), ignored)) {
            ++removed;
        }
    }
    if (removed > 0) {
        LogLine("preferences: removed " + std::to_string(removed) +
                " file(s) of stores whose making was cut short beside " + path);
    }
}

}  // namespace kd::store

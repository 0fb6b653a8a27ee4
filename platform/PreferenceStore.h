#pragma once
// The preference store: string keys to signed 32-bit integers, kept in one SQLite file.
//
// Every write reaches the file durably before SetInt returns (it survives a crash or a power cut);
// a group makes several writes reach it all together or not at all. A file that cannot be read as
// a store (not a database, corrupt pages, another program's database, a folder in its place) is
// reported on the log, moved aside beside it as "<path>.damaged-<local time>" (kept as evidence,
// never deleted) and replaced by an empty store. Nothing here throws or stops the game: a failure
// is a log line and, for a read, the value 0. Game thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kd {

class PreferenceStore {
public:
    /// Opens or creates the store at `path` (its folder is made if missing); a damaged file is
    /// moved aside as above. When the path cannot be used at all (no folder can be made, the
    /// damaged file cannot be moved) it says so on the log and keeps this run's values in memory.
    /// An empty path gives a store kept in memory only.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value under `key`, including writes of this store's open group; 0 when the key was never
    /// written (or cannot be read, which is logged).
    std::int32_t GetInt(std::string_view key) const;
    /// Writes `value` under `key`; durable on return, or at the end of the open group. A failed
    /// write is logged and fails its whole group.
    void SetInt(std::string_view key, std::int32_t value);
    /// True when the key has been written.
    bool HasKey(std::string_view key) const;

    /// Starts a group: the writes until EndGroup reach the file together, and no other connection
    /// sees them before. Groups nest; only the outermost one commits.
    void BeginGroup();
    /// Commits the group's writes in one transaction; when any of them failed, or the process dies
    /// first, none is kept. An EndGroup without a BeginGroup is logged and ignored; a group still
    /// open when the store is destroyed is discarded.
    void EndGroup();

    /// The path given at construction ("" for a store kept in memory).
    const std::string& Path() const { return path_; }
    /// Where a damaged file was moved at open, or "" when the file was sound or new. Its companion
    /// files (-wal, -shm, -journal) are moved with it under the same name.
    const std::string& QuarantinedPath() const { return quarantined_; }

    /// The default location: $KEEPDASH_PREFS if set, else $XDG_DATA_HOME/keepdash/prefs.sqlite3
    /// (when absolute, as XDG asks), else $HOME/.local/share/keepdash/prefs.sqlite3; "" (memory,
    /// logged) with no home folder. Computes only: the constructor makes the folder.
    static std::string DefaultPath();

private:
    struct Database;
    std::string path_;
    std::string quarantined_;
    std::unique_ptr<Database> db_;
    int groupDepth_ = 0;
};

/// Groups the store's writes for the lifetime of this object (BeginGroup now, EndGroup at its end).
class PreferenceGroup {
public:
    explicit PreferenceGroup(PreferenceStore& store) : store_(store) { store_.BeginGroup(); }
    ~PreferenceGroup() { store_.EndGroup(); }
    PreferenceGroup(const PreferenceGroup&) = delete;
    PreferenceGroup& operator=(const PreferenceGroup&) = delete;

private:
    PreferenceStore& store_;
};

}  // namespace kd

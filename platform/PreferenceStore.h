#pragma once
// The preference store: string keys to signed 32-bit integers, kept in one SQLite file.
//
// Every write reaches the file durably before Set returns; a Group makes several writes reach it
// all together or not at all. A file that cannot be read as a store is reported on the log,
// moved aside (kept as evidence, never deleted) and replaced by an empty store.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kd {

class PreferenceStore {
public:
    /// Opens or creates the store at `path` (its folder is made if missing). Never throws for a
    /// damaged file: see above. An empty path gives a store kept in memory only.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value under `key`; 0 when the key was never written.
    std::int32_t GetInt(std::string_view key) const;
    /// Writes `value` under `key`; durable on return, or at the end of the open group.
    void SetInt(std::string_view key, std::int32_t value);
    /// True when the key has been written.
    bool HasKey(std::string_view key) const;

    /// Starts a group: the writes until EndGroup reach the file together. Groups nest; only the
    /// outermost one commits.
    void BeginGroup();
    /// Commits the group's writes in one transaction.
    void EndGroup();

    /// Where the store lives ("" in memory).
    const std::string& Path() const { return path_; }
    /// Where a damaged file was moved at open, or "" when the file was sound.
    const std::string& QuarantinedPath() const { return quarantined_; }

    /// The default location: $KEEPDASH_PREFS if set, else $XDG_DATA_HOME/keepdash/prefs.sqlite3,
    /// else ~/.local/share/keepdash/prefs.sqlite3.
    static std::string DefaultPath();

private:
    struct Database;
    std::string path_;
    std::string quarantined_;
    std::unique_ptr<Database> db_;
    int groupDepth_ = 0;
};

/// Writes grouped on a store for the lifetime of this object.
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

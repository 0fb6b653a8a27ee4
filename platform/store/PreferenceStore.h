#pragma once
// The preference store: string keys to signed 32-bit integers, kept in one SQLite file.
//
// Every write reaches the file durably before SetInt returns (it survives a crash or a power cut);
// a group makes several writes reach it all together or not at all. Only a file that is one of
// this game's stores is ever opened for writing. Such a store when damaged (corrupt or missing
// pages) is reported on the log, moved aside beside it as "<path>.damaged-<local time>" (kept as
// evidence, never deleted) and replaced by an empty store. Anything else at the path (a folder, a
// FIFO, a device, a text file, another program's database) is refused and left untouched: the
// store then keeps this run's values in memory and Problem() says why. A store that can be read
// but not written is read into memory: its values are used, this run's changes are not kept.
// Creating a new store is safe against another process creating it at the same moment; what a
// creation cut short by a kill leaves beside the store is removed at the next open. Nothing
// here throws: a failure is a log line and, for a read, the value 0. Game thread only.
//
// This is the store's whole interface; the other headers of platform/store/ are its own parts.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd {

class PreferenceStore {
public:
    /// Opens or creates the store at `path` (its folder is made if missing); a damaged store is
    /// moved aside as above. When the path cannot be used (refused, no folder can be made, the
    /// damaged store cannot be moved) it says so on the log and in Problem() and keeps this run's
    /// values in memory. An empty path gives a store kept in memory only, without a problem.
    /// Opened for writing, it removes the drafts of stores whose making was cut short beside it
    /// ("<path>.new-<pid>-<n>" and their companions), only when their process is gone.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value under `key`, including writes of this store's open group; 0 when the key was never
    /// written (or cannot be read, which is logged). A stored value that is not a 32-bit whole
    /// number (made by hand: text, NULL, a fraction, 64 bits) is logged and read as the nearest
    /// one, or 0.
    std::int32_t GetInt(std::string_view key) const;
    /// Writes `value` under `key`; durable on return, or at the end of the open group. A failed
    /// write is logged and fails its whole group.
    void SetInt(std::string_view key, std::int32_t value);
    /// True when the key has been written.
    bool HasKey(std::string_view key) const;
    /// Every key written and its value, in key order, including writes of the open group; what
    /// cannot be read is logged and left out.
    std::vector<std::pair<std::string, std::int32_t>> Entries() const;

    /// Starts a group: the writes until EndGroup reach the file together, and no other connection
    /// sees them before. Groups nest; only the outermost one commits.
    void BeginGroup();
    /// Commits the group's writes in one transaction; when any of them failed, or the process dies
    /// first, none is kept. True when the outermost group committed, or, for an inner group, when
    /// none of its writes failed so far. An EndGroup without a BeginGroup is logged, ignored and
    /// false; a group still open when the store is destroyed is discarded.
    bool EndGroup();

    /// Keeps every other claimant of this store's file away while this object lives (a lock on
    /// "<path>.lock" beside it, so that two running copies never both write it): false, with
    /// Problem() saying so, when another holds it. Without a file to write (in memory, read
    /// only, a problem at open) there is nothing to claim: true unless Problem() is set.
    bool Claim();

    /// True when the last write outside a group, or the last outermost group, was not kept
    /// (logged then): what the player has is not what the store holds.
    bool Unsaved() const { return unsaved_; }

    /// The path given at construction ("" for a store kept in memory).
    const std::string& Path() const { return path_; }
    /// Where a damaged file was moved at open, or "" when the file was sound or new. Its companion
    /// files (-wal, -shm, -journal) are moved with it under the same name.
    const std::string& QuarantinedPath() const { return quarantined_; }
    /// Why the file at Path() is not in use, "" when it is: this run's values are then kept in
    /// memory only. The program refuses to run on such a store.
    const std::string& Problem() const { return problem_; }
    /// True when the file could be read but not written: its values were read into memory and
    /// this run's changes are not kept.
    bool ReadOnly() const { return readOnly_; }

    /// The default location: $KEEPDASH_PREFS if set, else $XDG_DATA_HOME/keepdash/prefs.sqlite3
    /// (when absolute, as XDG asks), else $HOME/.local/share/keepdash/prefs.sqlite3; "" (memory,
    /// logged) with no home folder. Computes only: the constructor makes the folder.
    static std::string DefaultPath();

private:
    struct Database;
    std::string path_;
    std::string quarantined_;
    std::string problem_;
    bool readOnly_ = false;
    std::unique_ptr<Database> db_;
    int groupDepth_ = 0;
    bool unsaved_ = false;
};

/// Groups the store's writes for the lifetime of this object (BeginGroup now, EndGroup at its end
/// unless Commit ended it first).
class PreferenceGroup {
public:
    explicit PreferenceGroup(PreferenceStore& store) : store_(store) { store_.BeginGroup(); }
    ~PreferenceGroup() {
        if (open_) {
            store_.EndGroup();
        }
    }
    PreferenceGroup(const PreferenceGroup&) = delete;
    PreferenceGroup& operator=(const PreferenceGroup&) = delete;

    /// Ends the group now; EndGroup's result (false when its writes are not kept). Once only.
    bool Commit() {
        open_ = false;
        return store_.EndGroup();
    }

private:
    PreferenceStore& store_;
    bool open_ = true;
};

}  // namespace kd

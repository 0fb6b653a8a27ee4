#pragma once
// The file at the store's path: judging what is there, making a new store in one step, the
// read-only copy, and moving a damaged store aside. Nothing at the path is written or moved
// unless it is one of our stores. Internal to the preference store.

#include <string>

#include "platform/store/Recognition.h"
#include "platform/store/Schema.h"

namespace kd::store {

/// Opens the store at `path`, making it (and its folder) when nothing is there. `readOnly` is set
/// when the file cannot be written: its values are then copied into memory.
Opening OpenFile(const std::string& path, bool& readOnly);
/// Renames the damaged store and its companion files to a free name beside it; that name, or ""
/// (logged) when it cannot be moved.
std::string MoveAside(const std::string& path);
/// Removes the drafts that CreateFresh left beside `path` ("<path>.new-<pid>-<n>" and their
/// -wal, -shm and -journal) when the process that made them is gone; nothing else is touched.
void RemoveStaleDrafts(const std::string& path);

// ---- between the parts of the file's handling -------------------------------------------------

/// A read-only connection that neither changes the file nor makes anything beside it.
Connection OpenForJudging(const std::string& path, int& code);
/// Judges a database of kind `kind` without changing it: Ready when it is a sound store or
/// `blank` (no id, no tables: a store whose creation an older copy of the game cut short);
/// refused when it is someone else's; damaged when it is ours and fails its checks.
Opening Judge(const std::string& path, Kind kind, bool& blank);
/// Opens a judged file for use (a blank one gets its table), or copies it into memory when it
/// cannot be written.
Opening OpenExisting(const std::string& path, Kind kind, bool& readOnly);
/// Makes a new store at `path` whole under a name of its own, puts it in place only if nothing
/// is there yet, and opens what is there then.
Opening CreateFresh(const std::string& path, bool& readOnly);

}  // namespace kd::store

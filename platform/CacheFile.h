#pragma once
// The user's cache of work that a start may skip (a baked font atlas, the record that a data
// folder passed its checks): where it lives, what tells one build of the program from another,
// a fast hash of the bytes an entry stands for, and writing an entry whole or not at all. An
// entry is never trusted as it stands: its reader checks every byte it uses, and one that does
// not check out only costs the work it would have saved.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace kd {

/// $XDG_CACHE_HOME/keepdash, else $HOME/.cache/keepdash; empty when neither is set.
std::string DefaultCacheDir();

/// The running program's GNU build id in hex: a new build, a new id. Empty when it has none.
std::string ProgramBuildId();

/// A 64-bit hash of `bytes` continued from `hash`, about a cycle per 8 bytes: a key that tells
/// changed content from the same, not a defence against someone forging one.
std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes);

/// Writes the entry at the path `file`, inside the folder `dir` (made when missing), with
/// `write`, under a name of its own first and then renamed, so that a start reading it meanwhile
/// sees the whole entry or none. False, with nothing left behind, when it could not be written.
bool WriteCacheEntry(const std::string& dir, const std::string& file,
                     const std::function<void(std::ostream&)>& write);

}  // namespace kd

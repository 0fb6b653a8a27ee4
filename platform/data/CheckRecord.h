#pragma once
// The record, in the user's cache, that a data folder's files passed every check of the loader
// and the game on this build of the program, so that a later start on the same bytes may skip
// the checks (GameData::LoadChecked). Its key is a hash of every file's path and bytes and of the
// program's build id: a change of either is a record that does not match (short of a 64-bit
// hash collision), and a damaged or foreign record file reads as no record.

#include <cstdint>
#include <string>

#include "platform/data/GameData.h"

namespace kd {

class CheckRecord {
public:
    /// The record of `files`, read from the data folder `folder`, in the cache folder
    /// `cacheDir`. None at all when `cacheDir` is empty or the program has no build id.
    CheckRecord(const std::string& cacheDir, const std::string& folder, const DataFiles& files);

    /// True when the cache holds the record that these very files passed on this build.
    bool Passed() const;
    /// Records that they passed. A cache that cannot be written only costs the checks at the
    /// next start.
    void KeepPassed() const;

private:
    std::string dir_;
    std::string file_;  // empty: no record
    std::uint64_t key_ = 0;
};

}  // namespace kd

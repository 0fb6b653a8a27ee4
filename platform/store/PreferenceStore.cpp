/*
 * Opens the store once in the constructor and serves every later call from that one connection,
 * whether it leads to the file or to memory. Reads and single writes go through the two prepared
 * statements kept in db_. While a group is open, a write records its failure in db_ instead of
 * logging it, and EndGroup reads that record to commit or roll back.
 */
#include "platform/store/PreferenceStore.h"

#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/store/Database.h"
#include "platform/store/StoreFile.h"
#include "platform/store/Values.h"

namespace kd {

using store::Verdict;

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    store::Opening opening =
        path_.empty() ? store::OpenInMemory() : store::OpenFile(path_, readOnly_);
    // When the move succeeds the path is free, so the second OpenFile creates a new store; when it
    // fails, the first opening falls through to the memory fallback below.
    if (opening.verdict == Verdict::Damaged) {
        quarantined_ = store::MoveAside(path_);
        if (!quarantined_.empty()) {
            LogLine("preferences: cannot read " + path_ + " as a store (" + opening.problem +
                    "); moved it to " + quarantined_ + " and started an empty store");
            opening = store::OpenFile(path_, readOnly_);
        }
    }
    if (opening.connection == nullptr) {
        problem_ = opening.verdict == Verdict::Refused
                       ? path_ + " is " + opening.problem +
                             ": not a Keep Dash preference store, so it was left untouched"
                       : "cannot use " + path_ + " (" + opening.problem + ")";
        LogLine("preferences: " + problem_ + "; this run's preferences are kept in memory only");
        // OpenFile may have set this before failing, for instance when copying an unwritable store
        // into memory broke off; left true, it would claim the file's values were loaded.
        readOnly_ = false;
        opening = store::OpenInMemory();
    } else if (readOnly_) {
        LogLine("preferences: " + path_ +
                " can be read but not written; using its values, this run's changes are not kept");
    } else if (!path_.empty()) {
        store::RemoveStaleDrafts(path_);
    }
    db_ = std::make_unique<Database>();
    db_->opened = std::move(opening);
}

bool PreferenceStore::Claim() {
    // A failed claim leaves problem_ set, so later calls return false here without trying the lock
    // again.
    if (!problem_.empty() || path_.empty() || readOnly_) {
        return problem_.empty();
    }
    const std::string why = db_->claim.Take(path_);
    if (!why.empty()) {
        problem_ = "cannot use " + path_ + " (" + why + ")";
        LogLine("preferences: " + problem_);
    }
    return why.empty();
}

PreferenceStore::~PreferenceStore() {
    if (groupDepth_ > 0) {
        LogLine("preferences: a group was still open at close; none of its writes are kept");
        store::RollBackOpenTransaction(db_->Db());
    }
}

std::int32_t PreferenceStore::GetInt(std::string_view key) const {
    // A missing key and a stored 0 look the same here; HasKey tells them apart.
    return store::Lookup(db_->opened.select.get(), key).value_or(0);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    // After a failed BEGIN a write would commit on its own, and after a failed write a later
    // success would clear groupFailed below.
    if (groupDepth_ > 0 && db_->groupFailed) {
        return;  // the group's end says why
    }
    const std::string error = store::Write(db_->opened.upsert.get(), key, value);
    const bool written = error.empty();
    if (groupDepth_ > 0) {
        db_->groupFailed = !written;
        db_->groupError = error;
    } else {
        unsaved_ = !written;
        if (!written) {
            LogLine("preferences: " + error);
        }
    }
    TraceEvent("storeWrite").Field("key", key).Field("value", value).Field("ok", written);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return store::Lookup(db_->opened.select.get(), key).has_value();
}

std::vector<std::pair<std::string, std::int32_t>> PreferenceStore::Entries() const {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    sqlite3_stmt* raw = nullptr;
    if (db_->Db() == nullptr ||
        sqlite3_prepare_v2(db_->Db(), "SELECT key, value FROM prefs ORDER BY key", -1, &raw,
                           nullptr) != SQLITE_OK) {
        LogLine("preferences: cannot list the keys: " + store::Message(db_->Db()));
        return entries;
    }
    const store::Statement select(raw);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        // SQLite returns a null pointer for a NULL key, and std::string cannot be built from one.
        entries.emplace_back(key != nullptr ? key : "",
                             static_cast<std::int32_t>(sqlite3_column_int64(raw, 1)));
    }
    // Rows read before the error are still returned.
    if (code != SQLITE_DONE) {
        LogLine("preferences: cannot list every key: " + store::Message(db_->Db()));
    }
    return entries;
}

}  // namespace kd

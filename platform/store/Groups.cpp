#include <string>

#include "platform/Log.h"
#include "platform/store/Database.h"

namespace kd {

namespace {

// SQLite's statement on the connection; "" when it ran, else why not.
std::string Run(sqlite3* db, const char* sql, const char* what) {
    if (db != nullptr && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
        return {};
    }
    return std::string("cannot ") + what + ": " + store::Message(db);
}

}  // namespace

void PreferenceStore::BeginGroup() {
    if (groupDepth_++ == 0) {
        db_->groupError = Run(db_->Db(), "BEGIN IMMEDIATE", "begin");
        db_->groupFailed = !db_->groupError.empty();
    }
}

// One log line for a failed group, however many of its writes failed: a save retried at every
// tap must not flood the log.
bool PreferenceStore::EndGroup() {
    if (groupDepth_ == 0) {
        LogLine("preferences: EndGroup without BeginGroup ignored");
        return false;
    }
    if (--groupDepth_ > 0) {
        return !db_->groupFailed;
    }
    if (!db_->groupFailed) {
        db_->groupError = Run(db_->Db(), "COMMIT", "commit");
    }
    const bool committed = db_->groupError.empty();
    if (!committed) {
        store::RollBackOpenTransaction(db_->Db());
        LogLine("preferences: a group of writes failed (" + db_->groupError +
                "); none of them are kept");
    }
    db_->groupFailed = false;
    db_->groupError.clear();
    unsaved_ = !committed;
    return committed;
}

}  // namespace kd

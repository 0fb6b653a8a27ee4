#include "platform/Log.h"
#include "platform/store/Database.h"

namespace kd {

void PreferenceStore::BeginGroup() {
    if (groupDepth_++ == 0) {
        db_->groupFailed = !store::Exec(db_->Db(), "BEGIN IMMEDIATE", "begin a group of writes");
    }
}

bool PreferenceStore::EndGroup() {
    if (groupDepth_ == 0) {
        LogLine("preferences: EndGroup without BeginGroup ignored");
        return false;
    }
    if (--groupDepth_ > 0) {
        return !db_->groupFailed;
    }
    const bool committed =
        !db_->groupFailed && store::Exec(db_->Db(), "COMMIT", "commit a group of writes");
    if (!committed) {
        store::RollBackOpenTransaction(db_->Db());
        LogLine("preferences: a group of writes failed; none of them are kept");
    }
    db_->groupFailed = false;
    return committed;
}

}  // namespace kd

#pragma once
// What a PreferenceStore holds of SQLite, shared by the files that make up the store. Internal to
// the preference store.

#include "platform/store/Claim.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Schema.h"

#include <string>

namespace kd {

struct PreferenceStore::Database {
    store::Claim claim;  // let go only after the connection is closed
    store::Opening opened;
    // A write of the open group failed or its transaction could not begin: the group is dropped,
    // and its end says why in one line.
    bool groupFailed = false;
    std::string groupError;

    sqlite3* Db() const { return opened.connection.get(); }
};

}  // namespace kd

/*
 * Chooses the preference file's path from the environment, falling back to the user's password
 * entry when HOME gives nothing. An empty result makes the constructor keep its store in memory.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"

namespace kd {
namespace {

// Treats an empty variable as unset, so HOME="" leads to the password entry instead of a path
// starting at "/.local".
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string HomeFolder() {
    if (const char* home = NonEmptyEnv("HOME")) {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string PreferenceStore::DefaultPath() {
    // Used as it stands, so a relative value depends on the working directory.
    if (const char* chosen = NonEmptyEnv("KEEPDASH_PREFS")) {
        return chosen;
    }
    // The XDG rules say a relative value is invalid and to be ignored.
    const char* data = NonEmptyEnv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/keepdash/prefs.sqlite3";
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        LogLine("preferences: no home folder; this run's preferences are kept in memory only");
        return {};
    }
    return home + "/.local/share/keepdash/prefs.sqlite3";
}

}  // namespace kd

#include <filesystem>

#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/store/StoreFile.h"

namespace kd::store {

// SQLite's files beside it move too, so that a stale log can never be replayed into the new
// store, and the evidence opens as it was.
std::string MoveAside(const std::string& path) {
    const std::string stem = path + ".damaged-" + FormatLocalTime("yyyy-MM-dd_HH-mm-ss");
    std::string target = stem;
    for (int n = 2; Occupied(target); ++n) {
        target = stem + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(path, target, error);
    if (error) {
        LogLine("preferences: cannot move " + path + " aside: " + error.message());
        return {};
    }
    for (const std::string_view suffix : kCompanions) {
        const std::string companion = path + std::string(suffix);
        if (Occupied(companion)) {
            std::filesystem::rename(companion, target + std::string(suffix), error);
            if (error) {
                LogLine("preferences: cannot move " + companion + " aside: " + error.message());
            }
        }
    }
    return target;
}

}  // namespace kd::store

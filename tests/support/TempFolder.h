#pragma once
// A fresh folder of the system's temporary place for one test's files, removed with everything in
// it when the object goes.
//
//   TempFolder folder("keepdash-guide");
//   ASSERT_TRUE(folder.Made());
//   PreferenceStore store((folder.Path() / "prefs.sqlite3").string());

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kd::test {

class TempFolder {
public:
    /// Makes a new folder named `prefix`, a dash and six random characters; Made() says whether
    /// it could.
    explicit TempFolder(std::string_view prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    /// Removes the folder and all it holds; errors are ignored.
    ~TempFolder() {
        if (Made()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// True when the folder was made.
    bool Made() const { return !path_.empty(); }
    /// The folder; empty when it was not made.
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kd::test

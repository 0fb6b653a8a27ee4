#pragma once
// A fresh folder of the system's temporary place for one test's files, removed with everything in
// it when the object goes. A folder that cannot be made fails the test that asked for it.
//
//   TempFolder folder("keepdash-guide");
//   ASSERT_TRUE(folder.Made());
//   PreferenceStore store(folder.File("prefs.sqlite3"));

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kd::test {

class TempFolder {
public:
    /// Makes a new folder named `prefix`, a dash and six random characters; Made() says whether
    /// it could, and the test fails when it could not.
    explicit TempFolder(std::string_view prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        } else {
            ADD_FAILURE() << "no scratch folder " << pattern;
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
    /// The path of the file or folder `name` inside the folder.
    std::string File(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace kd::test

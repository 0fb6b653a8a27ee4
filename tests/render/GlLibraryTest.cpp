// The window's GL ES context comes through EGL, or through GLX where EGL cannot be had: the real
// program draws the same picture either way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Image.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The 30th frame of a window run at a fixed frame time, with `environment` before the command.
Image ThirtiethFrame(const fs::path& folder, const std::string& environment) {
    const std::string picture = (folder / "frame.png").string();
    const std::string command =
        environment + " '" + KEEPDASH_PROGRAM + "' --size 180x380 --dt 0.02 --frames 30 --prefs '" +
        (folder / "prefs.sqlite3").string() + "' --screenshot '" + picture + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << environment;
    return ReadPng(picture);
}

TEST(GlLibrary, WithoutEglTheWindowOpensThroughGlxWithTheSamePicture) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    std::string pattern = (fs::temp_directory_path() / "keepdash-gl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const Image throughEgl = ThirtiethFrame(folder, "");
    // No EGL driver to be found: EGL has no display to give.
    const Image throughGlx = ThirtiethFrame(folder, "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent");
    fs::remove_all(folder);
    ASSERT_EQ(throughEgl.width, 180);
    EXPECT_EQ(throughGlx.width, throughEgl.width);
    EXPECT_EQ(throughGlx.rgba, throughEgl.rgba);
}

}  // namespace
}  // namespace kd::test

// The font atlas cache: an atlas read back from the cache is the one a bake makes, and a damaged
// entry (cut, lengthened or with a byte garbled) only costs a bake. No window needed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "tests/support/TempFolder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Same length, one byte changed: only a checksum can tell.
void FlipByte(const fs::path& path, std::uintmax_t offset) {
    // Opening for both reading and writing keeps the contents; a plain output stream would
    // truncate the entry and turn this into a length change.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(static_cast<std::streamoff>(offset));
    const char byte = static_cast<char>(file.get());
    // Reading moved the file position one byte on, so it is set back; a file stream also needs a
    // seek between a read and a write.
    file.seekp(static_cast<std::streamoff>(offset));
    // XOR with a non-zero value changes whatever byte was there: 0x00 becomes 0x5a and 0x5a
    // becomes 0x00.
    file.put(static_cast<char>(byte ^ 0x5a));
}

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        dir_ = (folder_.Path() / "cache").string();  // missing: the first store makes it
        if (!fs::exists(fontPath_)) {
            GTEST_SKIP() << "no font at " << fontPath_;
        }
    }

    // A folder that does not exist yet counts as empty instead of throwing. The order is the file
    // system's, so a caller may take front() only after checking that there is exactly one entry.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> entries;
        if (fs::exists(dir_)) {
            for (const auto& entry : fs::directory_iterator(dir_)) {
                entries.push_back(entry.path());
            }
        }
        return entries;
    }

    // Floats are compared exactly, with no tolerance: a cached atlas has to carry the very values
    // that the bake produced.
    static void ExpectSame(const Font& a, const Font& b) {
        EXPECT_EQ(a.AtlasWidth(), b.AtlasWidth());
        EXPECT_EQ(a.AtlasHeight(), b.AtlasHeight());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole pixel buffer.
        EXPECT_TRUE(a.AtlasPixels() == b.AtlasPixels());
        EXPECT_EQ(a.SolidUv(), b.SolidUv());
        EXPECT_EQ(a.LineHeight(30.0f), b.LineHeight(30.0f));
        EXPECT_EQ(a.Ascent(30.0f), b.Ascent(30.0f));
        // The second text goes beyond ASCII, with a euro sign, an arrow and accented letters, so
        // the wider glyph ranges are measured too.
        for (const char* text : {"AVAST Wo 1234", "Kosten: 12 \u20AC \u2192 \u00E9t\u00E9"}) {
            EXPECT_EQ(a.Measure(text, 40.0f), b.Measure(text, 40.0f)) << text;
        }
        for (const char32_t c : {U'A', U'g', U'\u00FF', U'\u2026'}) {
            const Font::Glyph* ga = a.Find(c);
            const Font::Glyph* gb = b.Find(c);
            // Guards the dereferences below. A failed ASSERT leaves only this helper; the calling
            // test runs on.
            ASSERT_TRUE(ga != nullptr && gb != nullptr);
            EXPECT_EQ(ga->boxMin, gb->boxMin);
            EXPECT_EQ(ga->boxMax, gb->boxMax);
            EXPECT_EQ(ga->uvMin, gb->uvMin);
            EXPECT_EQ(ga->uvMax, gb->uvMax);
            EXPECT_EQ(ga->advance, gb->advance);
        }
    }

    std::string fontPath_ = RendererOptions{}.fontPath;
    test::TempFolder folder_{"keepdash-fonts"};
    std::string dir_;
};

TEST_F(FontCacheTest, AnAtlasReadFromTheCacheIsTheBakedOne) {
    std::string error;
    Font baked;
    // Load is given no cache folder, so this bake is a reference that owes nothing to the cache.
    ASSERT_TRUE(baked.Load(fontPath_, error)) << error;
    Font first;
    ASSERT_TRUE(first.LoadCached(fontPath_, dir_, error)) << error;
    ASSERT_EQ(Entries().size(), 1u) << "the first start stores its bake";
    // A fresh Font, so nothing can be left over from the first load.
    Font second;
    ASSERT_TRUE(second.LoadCached(fontPath_, dir_, error)) << error;
    ExpectSame(baked, first);
    ExpectSame(baked, second);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(FontCacheTest, ADamagedEntryIsBakedAgainAndReplaced) {
    std::string error;
    Font baked;
    ASSERT_TRUE(baked.LoadCached(fontPath_, dir_, error)) << error;
    ASSERT_EQ(Entries().size(), 1u);
    // Path and size are taken while the entry is whole; every later round is measured against
    // them.
    const fs::path entry = Entries().front();
    const auto size = fs::file_size(entry);
    struct Damage {
        const char* name;
        // Gets the entry's path and its undamaged size. For 900 bytes, "cut short" leaves 450 and
        // "a texel garbled" flips the byte at 900 - 300 = 600.
        void (*apply)(const fs::path&, std::uintmax_t);
    };
    const Damage damages[] = {
        {"cut short", [](const fs::path& p, std::uintmax_t n) { fs::resize_file(p, n / 2); }},
        {"longer",
         [](const fs::path& p, std::uintmax_t) {
             std::ofstream(p, std::ios::binary | std::ios::app) << "extra";
         }},
        {"empty", [](const fs::path& p, std::uintmax_t) { fs::resize_file(p, 0); }},
        {"a texel garbled", [](const fs::path& p, std::uintmax_t n) { FlipByte(p, n - n / 3); }},
        {"a metric garbled", [](const fs::path& p, std::uintmax_t) { FlipByte(p, 24); }},
        {"a glyph garbled",
         [](const fs::path& p, std::uintmax_t) { FlipByte(p, 92); }},  // the space's advance
    };
    // The rounds share one entry: each damages what the load before it wrote back, so the
    // replacement must be whole for the next damage to stand alone.
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        damage.apply(entry, size);
        Font again;
        ASSERT_TRUE(again.LoadCached(fontPath_, dir_, error)) << error;
        ExpectSame(baked, again);
        EXPECT_EQ(fs::file_size(entry), size) << "replaced by a whole entry";
    }
}

TEST_F(FontCacheTest, AFolderThatCannotBeMadeOnlyCostsTheBake) {
    const std::string blocked = dir_ + "-file";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // load. A regular file cannot hold a folder, so "cache" below it cannot be created.
    std::ofstream(blocked) << "not a folder";
    std::string error;
    Font font;
    ASSERT_TRUE(font.LoadCached(fontPath_, blocked + "/cache", error)) << error;
    EXPECT_TRUE(font.Loaded());
    fs::remove(blocked);
}

}  // namespace
}  // namespace kd

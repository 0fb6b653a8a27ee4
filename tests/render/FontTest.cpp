// The font reader on files that are not whole fonts: each is refused with a reason, and none is
// read past its end (the sanitize preset checks the reads). CPU only: no display needed.

#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempFolder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFont)) {
            GTEST_SKIP() << "no DejaVu font";
        }
        std::ifstream in(kFont, std::ios::binary);
        whole_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_TRUE(dir_.Made());
    }

    // Loads `bytes` as a font file; the reason when it is refused, "" when it loads.
    std::string Load(const std::string& bytes) const {
        const fs::path path = dir_.Path() / "font.ttf";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        Font font;
        std::string error;
        return font.Load(path.string(), error) ? std::string() : error;
    }

    std::string whole_;
    test::TempFolder dir_{"keepdash-font"};
};

TEST_F(FontFileTest, AFontCutShortAnywhereIsRefused) {
    ASSERT_EQ(Load(whole_), "");
    for (std::size_t cut = 0; cut < whole_.size(); cut += whole_.size() / 97 + 1) {
        SCOPED_TRACE(cut);
        EXPECT_NE(Load(whole_.substr(0, cut)), "");
    }
}

// Offsets and lengths in the table directory that point outside the file or their table.
TEST_F(FontFileTest, ATableDirectoryThatPointsOutsideIsRefused) {
    const std::size_t tables =
        (static_cast<unsigned char>(whole_[4]) << 8) | static_cast<unsigned char>(whole_[5]);
    for (std::size_t i = 0; i < tables; ++i) {
        for (const std::size_t field : {8u, 12u}) {  // offset, length
            SCOPED_TRACE(whole_.substr(12 + i * 16, 4) + (field == 8 ? " offset" : " length"));
            std::string spoilt = whole_;
            spoilt[12 + i * 16 + field] = static_cast<char>(0x7f);
            EXPECT_NE(Load(spoilt), "");
        }
    }
}

}  // namespace
}  // namespace kd

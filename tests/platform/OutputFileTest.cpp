/*
 * Checks that OpenOutputFile truncates or appends as asked, and that an open which cannot succeed
 * returns null at once, with errno left for OutputOpenError to put into words.
 */
#include "platform/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/support/Places.h"
#include "tests/support/TempFolder.h"

namespace kd {
namespace {

// A null file ends only this helper, not the calling test. Closing is checked because buffered
// text may reach the disk, and fail, only then.
void WriteAndClose(std::FILE* file, const char* text) {
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    EXPECT_EQ(std::fclose(file), 0);
}

TEST(OutputFileTest, EmptiesOrAddsToAFile) {
    const test::TempFolder dir("keepdash-output");
    ASSERT_TRUE(dir.Made());
    const std::string path = dir.File("out.txt");
    WriteAndClose(OpenOutputFile(path, false), "first\n");
    WriteAndClose(OpenOutputFile(path, true), "second\n");
    EXPECT_EQ(test::ReadAll(path), "first\nsecond\n");
    WriteAndClose(OpenOutputFile(path, false), "again\n");
    EXPECT_EQ(test::ReadAll(path), "again\n");
}

// A plain open would wait here for ever.
TEST(OutputFileTest, AFifoThatNothingReadsFailsAtOnce) {
    const test::TempFolder dir("keepdash-output");
    ASSERT_TRUE(dir.Made());
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool append : {false, true}) {
        // Cleared so that the message checked comes from this open and not from an earlier
        // failure.
        errno = 0;
        EXPECT_EQ(OpenOutputFile(fifo, append), nullptr);
        EXPECT_EQ(OutputOpenError(errno), "nothing reads the FIFO");
    }
    EXPECT_EQ(OpenOutputFile(dir.File("missing/out.txt"), false), nullptr);
    EXPECT_EQ(OutputOpenError(errno), "No such file or directory");
}

}  // namespace
}  // namespace kd

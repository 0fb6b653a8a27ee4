/*
 * Checks the trace file byte for byte: a world is stepped and rescaled, events are written, and
 * the closed file is compared with the expected lines. An event's line is complete once its
 * TraceEvent is destroyed, here at the end of the statement or block.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/Trace.h"
#include "platform/World.h"

namespace kd {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Trace, WritesOneJsonObjectPerLineStampedWithTheWorldsClock) {
    const std::string path = ::testing::TempDir() + "trace_test.jsonl";
    ASSERT_TRUE(Trace::Open(path));
    World world;
    // The expected stamps read 0.333333333 after this half-second step, and scaled equals real
    // because the time scale changes only afterwards.
    world.Step(0.5);
    world.SetTimeScale(0.5f);
    world.SetTimeScale(0.5f);  // an unchanged value is not traced again
    TraceEvent("death")
        .Field("kind", "soldier")
        .Field("position", Vec3{1.0f, 0.5f, -2.0f})
        .Field("by", "say \"hero\"")
        .Field("count", 3)
        .Field("won", false);
    { TraceEvent skipped("never"); }
    Trace::Close();
    EXPECT_FALSE(Trace::Enabled());
    // Adds no line: the expected text ends with the "never" event.
    TraceEvent("after close").Field("x", 1);

    EXPECT_EQ(ReadAll(path),
              "{\"frame\":1,\"real\":0.333333333,\"scaled\":0.333333333,\"event\":\"timeScale\","
              "\"value\":0.5}\n"
              "{\"frame\":1,\"real\":0.333333333,\"scaled\":0.333333333,\"event\":\"death\","
              "\"kind\":\"soldier\",\"position\":[1,0.5,-2],\"by\":\"say \\\"hero\\\"\","
              "\"count\":3,\"won\":false}\n"
              "{\"frame\":1,\"real\":0.333333333,\"scaled\":0.333333333,\"event\":\"never\"}\n");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace kd

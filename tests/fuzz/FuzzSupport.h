#pragma once
// What the fuzz targets share: the verdict on a finding, a quiet log, scratch files, and a
// headless run of the game as the program makes one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kd {
class GameSetup;
struct Options;
}  // namespace kd

namespace kd::fuzz {

/// Reports a broken promise of the code under test and stops the run as a crash, so that
/// libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what, std::string_view detail);

/// Sends the log to a buffer of this input's lines instead of stderr; returns that buffer,
/// emptied. Call at the start of every input.
std::string& QuietLog();

/// A folder of this process's own for scratch files, made on first use, named after `name`,
/// removed with everything in it when the process exits.
const std::string& ScratchFolder(std::string_view name);
/// Writes `bytes` to `path` whole, or fails the run: a fuzz input that is not on disk tests
/// nothing.
void WriteWholeFile(const std::string& path, std::string_view bytes);
/// The bytes of a fuzz input as text.
std::string_view TextOf(const std::uint8_t* bytes, std::size_t size);

/// Plays `options` on `setup`'s data as keepdash --headless does: a store kept in memory with
/// the options' presets, the world seeded and sized, the program's own frame loop and driver.
/// The options must bound the run (frames). False when the driver refuses the options.
bool PlayHeadless(const GameSetup& setup, const Options& options);

}  // namespace kd::fuzz

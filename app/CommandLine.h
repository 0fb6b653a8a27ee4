#pragma once
// The command line of keepdash: every option, its parsing and the usage text.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kd {

struct Options {
    bool help = false;
    bool headless = false;
    int width = 540;  ///< the headless screen; the window's shape
    int height = 1170;
    bool sizeGiven = false;  ///< --size: the window has exactly that size, else it fits the display
    std::string prefsPath;   ///< "" = the default location
    std::string logPath;
    std::string dataDir;  ///< "" = the installed data folder, else the source tree's data/
    std::uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;  ///< the fixed real frame time of a headless run
    bool frameTimeGiven = false;    ///< --dt: the window steps by it too, not by its clock
    std::optional<double> seconds;
    std::optional<std::uint64_t> frames;
    std::vector<std::pair<std::string, std::int32_t>> presets;  ///< --set KEY=VALUE, in order
    std::string inputPath;                                      ///< "" = no input script
    std::string tracePath;                                      ///< "" = no trace
    std::uint64_t traceEvery = 0;  ///< with --trace: a snapshot line every N frames; 0 = none
    std::string recordPath;        ///< "" = no recording of the run's pointer
    bool report = false;           ///< print the run's report on stdout at exit
    bool autoplay = false;         ///< the built-in player plays
    bool novice = false;           ///< --player novice: the built-in player is the beginner
    int levels = 1;                ///< headless autoplay: levels to win before stopping
    bool tutorial = false;         ///< --tutorial: teach even in a run that would not (TeachesRun)
    // The window only:
    std::string screenshotDir;   ///< "" = the working directory
    std::string screenshotPath;  ///< "" = no picture of the last frame
    std::string fontPath;        ///< "" = the renderer's default font
    bool overlay = false;        ///< start with the debug overlay shown
};

/// The fixed frame time's bounds, from every source (--dt, an input script's "dt"). Frames
/// shorter than this would make a run of a few seconds last for ages (and one of 1e-300 s never
/// end); longer ones are cut to a third of a second of game time anyway.
inline constexpr double kShortestFrame = 0.0001;
inline constexpr double kLongestFrame = 1.0;

/// Result of parsing: the options, or an error message for the usage line.
struct ParseResult {
    Options options;
    std::string error;  ///< empty on success
};

/// Parses argv (without the program name).
ParseResult ParseCommandLine(const std::vector<std::string>& args);

/// True when the run shows the tutorial: with --tutorial, or in a window that a person plays
/// (no input script, recording or built-in player), so that seeded and replayed runs keep their
/// timings.
bool TeachesRun(const Options& options);

/// The usage text, listing every option.
std::string UsageText();

/// The line that follows a command-line error in place of the whole usage.
inline constexpr const char* kHelpPointer = "Try 'keepdash --help' for the list of options.";

}  // namespace kd

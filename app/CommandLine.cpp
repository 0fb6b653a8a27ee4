/*
 * Turns the argument list into an Options value or an error text, and builds the help from the
 * same table. Each row of the table names an option and its argument and holds the function that
 * checks and stores the value. ParseCommandLine splits off an inline value, finds the row, settles
 * where the value comes from and calls that function, stopping at the first error. A new option
 * therefore needs a row and a place in Options to store to, and the help follows.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

namespace kd {
namespace {

// The views do not own their text, so rows must be built from literals or other text that outlives
// the table. An empty `argument` is what makes the parser refuse a value instead of asking for
// one.
struct Option {
    std::string_view name;
    std::string_view argument;  // "" for a flag
    std::string_view help;
    // Stores the argument; returns an error text, empty when it was good.
    std::function<std::string(Options&, std::string_view)> apply;
};

// Accepts the text only if the number fills all of it: "12px" stops at the p and is refused, as
// are an empty text, a leading space or plus sign and a value too large for T. `out` may already
// be written when the result is false (12 in that example), so callers must go by the result.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

// std::stod throws on text without a number and on one out of range, and both become false here;
// the length test refuses a tail, as in "0.5s". It does accept "nan" and "inf", so callers must
// test the range too.
bool ParseDouble(std::string_view text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(std::string(text), &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// About eleven and a half days: enough for any soak run, and a finite end.
constexpr double kLongestRun = 1e6;

// A path option. An empty value is most often an unset variable in a script: taking it for "no
// such output" would lose what was asked for without a word.
std::function<std::string(Options&, std::string_view)> PathInto(std::string Options::*field,
                                                                std::string_view name) {
    // The closure holds a copy of the view, not of the characters, so `name` must outlive the
    // table; the rows pass literals. When a path option is repeated, the last one wins.
    return [field, name](Options& o, std::string_view v) {
        if (v.empty()) {
            return std::string(name) + " wants a path, not an empty one";
        }
        o.*field = v;
        return std::string{};
    };
}

const std::vector<Option>& Table() {
    // Built once, on the first call, and constant from then on, so the parser can hold a pointer
    // to a row while it works.
    static const std::vector<Option> options{
        {"--help", "", "print this text and exit",
         [](Options& o, std::string_view) {
             o.help = true;
             return std::string{};
         }},
        {"--headless", "", "run without a window, with a fixed frame time",
         [](Options& o, std::string_view) {
             o.headless = true;
             return std::string{};
         }},
        {"--size", "WxH", "screen size in pixels (default 540x1170; a window: as large as fits)",
         [](Options& o, std::string_view v) {
             const std::size_t x = v.find('x');
             int w = 0;
             int h = 0;
             // Split at the first x: "540x1170" gives 540 and 1170, while "540x11x7" leaves
             // "11x7", which is no number. Nothing is stored until both halves are good, so a
             // refused size leaves the defaults in place.
             if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
                 !ParseNumber(v.substr(x + 1), h) || w <= 0 || h <= 0) {
                 return std::string("--size wants WIDTHxHEIGHT, such as 540x1170");
             }
             o.width = w;
             o.height = h;
             o.sizeGiven = true;
             return std::string{};
         }},
        {"--prefs", "PATH",
         "preference store file (default: $KEEPDASH_PREFS, else the XDG data dir)",
         [](Options& o, std::string_view v) {
             // An empty value is most often an unset variable in a script, never the player's
             // own store.
             if (v.empty()) {
                 return std::string("--prefs wants the path of a store file, not an empty one");
             }
             if (v.ends_with('/')) {
                 return std::string("--prefs wants the path of a store file, not of a folder");
             }
             o.prefsPath = v;
             return std::string{};
         }},
        {"--set", "KEY=VALUE", "write a preference before the game starts (repeatable)",
         [](Options& o, std::string_view v) {
             const std::size_t eq = v.find('=');
             std::int32_t value = 0;
             // The key ends at the first equals sign and may not be empty, so "a=b=3" is refused
             // because "b=3" is no number. Presets are appended, so a repeated key keeps each of
             // its entries in the order given.
             if (eq == std::string_view::npos || eq == 0 || !ParseNumber(v.substr(eq + 1), value)) {
                 return std::string("--set wants KEY=VALUE with a 32-bit whole number");
             }
             o.presets.emplace_back(std::string(v.substr(0, eq)), value);
             return std::string{};
         }},
        {"--seed", "N", "seed of the world's random numbers (default 1)",
         [](Options& o, std::string_view v) {
             return ParseNumber(v, o.seed) ? std::string{}
                                           : std::string("--seed wants a whole number");
         }},
        {"--dt", "SECONDS", "fixed real frame time, 0.0001 to 1 (default 1/60; a window: measured)",
         [](Options& o, std::string_view v) {
             double dt = 0.0;
             // Written as "not within the range" so that a NaN is refused too: each comparison
             // with it is false, and a plain "below or above" test would let it through.
             if (!ParseDouble(v, dt) || !(dt >= kShortestFrame && dt <= kLongestFrame)) {
                 return std::string("--dt wants seconds from 0.0001 to 1");
             }
             o.frameTime = dt;
             o.frameTimeGiven = true;
             return std::string{};
         }},
        {"--seconds", "T", "stop after T seconds of real time (headless default: when won or lost)",
         [](Options& o, std::string_view v) {
             double t = 0.0;
             // The same form of test as for --dt refuses a NaN, and the upper limit refuses
             // infinity. Zero is allowed.
             if (!ParseDouble(v, t) || !(t >= 0.0 && t <= kLongestRun)) {
                 return std::string("--seconds wants seconds from 0 to 1000000");
             }
             o.seconds = t;
             return std::string{};
         }},
        {"--frames", "N", "stop after N frames (in a window: frames drawn, paused ones too)",
         [](Options& o, std::string_view v) {
             std::uint64_t n = 0;
             if (!ParseNumber(v, n)) {
                 return std::string("--frames wants a whole number");
             }
             o.frames = n;
             return std::string{};
         }},
        {"--data", "DIR", "data folder (default: the installed one, else the source data/)",
         PathInto(&Options::dataDir, "--data")},
        {"--input", "FILE", "JSON script of pointer events and taps at real times",
         PathInto(&Options::inputPath, "--input")},
        {"--record", "FILE",
         "write the run's pointer events to FILE as an input script that replays the run",
         PathInto(&Options::recordPath, "--record")},
        {"--trace", "FILE", "write the run's events to FILE, one JSON object per line",
         PathInto(&Options::tracePath, "--trace")},
        {"--trace-every", "N", "with --trace: a line of where everything is every N frames",
         [](Options& o, std::string_view v) {
             // Parsed straight into Options, so a 0 is stored before it is refused; the error text
             // returned is what stops the parse.
             return ParseNumber(v, o.traceEvery) && o.traceEvery > 0
                        ? std::string{}
                        : std::string("--trace-every wants a whole number above 0");
         }},
        {"--report", "", "print one JSON object describing the run on stdout at exit",
         [](Options& o, std::string_view) {
             o.report = true;
             return std::string{};
         }},
        {"--autoplay", "", "the built-in player plays, printing a line per level",
         [](Options& o, std::string_view) {
             o.autoplay = true;
             return std::string{};
         }},
        {"--player", "NAME",
         "with --autoplay: expert (the default) or novice, a player new to the game",
         [](Options& o, std::string_view v) {
             if (v != "expert" && v != "novice") {
                 return std::string("--player wants expert or novice");
             }
             // Assigned either way, so a later "--player expert" undoes an earlier "novice".
             // Whether --autoplay is there cannot be judged yet, as it may come later.
             o.novice = v == "novice";
             return std::string{};
         }},
        {"--tutorial", "",
         "show the tutorial (a windowed run played by hand shows it without this)",
         [](Options& o, std::string_view) {
             o.tutorial = true;
             return std::string{};
         }},
        {"--levels", "N", "headless autoplay: stop after winning N levels (default 1)",
         [](Options& o, std::string_view v) {
             return ParseNumber(v, o.levels) && o.levels > 0
                        ? std::string{}
                        : std::string("--levels wants a whole number above 0");
         }},
        {"--log", "FILE", "also append log lines to FILE", PathInto(&Options::logPath, "--log")},
        {"--screenshot-dir", "DIR", "folder for screen pictures (F12; default: the working dir)",
         PathInto(&Options::screenshotDir, "--screenshot-dir")},
        {"--screenshot", "PATH", "write a picture of the last frame to PATH on exit (window)",
         PathInto(&Options::screenshotPath, "--screenshot")},
        {"--font", "PATH", "TrueType font for all text (default: DejaVu Sans Bold)",
         PathInto(&Options::fontPath, "--font")},
        {"--overlay", "", "start with the debug overlay shown (F3 toggles it)",
         [](Options& o, std::string_view) {
             o.overlay = true;
             return std::string{};
         }},
    };
    return options;
}

}  // namespace

// Expects the arguments without the program's name, since the first one is already read as an
// option. When `error` is set, the options hold whatever was stored before the failure and should
// not be used.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view inlineValue;
        // Kept apart from the value so that "--log=" counts as an empty value given, which its row
        // then refuses, and does not swallow the next argument. It also lets "--report=" be
        // refused as a flag with a value.
        bool hasInline = false;
        // Only the first equals sign splits, so "--set=a=5" becomes the option "--set" with the
        // value "a=5".
        if (const std::size_t eq = arg.find('=');
            arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        const Option* option = nullptr;
        for (const Option& candidate : Table()) {
            // Names must match in full: there are no short forms, and a stray word without dashes
            // ends up as an unknown option as well.
            if (candidate.name == arg) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            result.error = "unknown option " + std::string(args[i]);
            return result;
        }
        std::string_view value = inlineValue;
        if (!option->argument.empty() && !hasInline) {
            if (i + 1 >= args.size()) {
                result.error = std::string(arg) + " needs " + std::string(option->argument);
                return result;
            }
            // Stepping the index here consumes the value, so the loop does not read it as an
            // option next. A single dash passes the test below, which leaves "-5" for the option's
            // own check.
            value = args[++i];
            // "--trace --report" wants a trace named --report far less often than a report;
            // such a name can still be given as --trace=--report.
            if (value.starts_with("--")) {
                result.error = std::string(arg) + " needs " + std::string(option->argument) +
                               ", not the option " + std::string(value);
                return result;
            }
        } else if (option->argument.empty() && hasInline) {
            result.error = std::string(arg) + " takes no value";
            return result;
        }
        // A flag's function is called with an empty view, which it ignores.
        if (std::string error = option->apply(result.options, value); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
    }
    // Tested after the loop because the options may come in either order. "--player expert" needs
    // no partner, as it only restates the default.
    if (result.options.novice && !result.options.autoplay) {
        result.error = "--player novice needs --autoplay";
    }
    return result;
}

bool TeachesRun(const Options& options) {
    // A scripted or recorded run does not count as played by hand, even in a window. An explicit
    // --tutorial outweighs all of this, headless runs included.
    const bool byHand = !options.headless && !options.autoplay && options.inputPath.empty() &&
                        options.recordPath.empty();
    return options.tutorial || byHand;
}

std::string UsageText() {
    std::string text = "Usage: keepdash [options]\n\nOptions:\n";
    for (const Option& option : Table()) {
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "  " + std::string.
        std::string left = "  ";
        left += option.name;
        if (!option.argument.empty()) {
            left += ' ';
            left += option.argument;
        }
        // Pads the left column to 24 characters, or to two spaces past a longer entry. "
        // --screenshot-dir DIR" has 22 and just fits; one character more would push its own help
        // text one column to the right.
        left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
        text += left + std::string(option.help) + "\n";
    }
    return text;
}

}  // namespace kd

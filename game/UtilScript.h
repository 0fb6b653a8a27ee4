#pragma once
// Pictures of the screen for developers: F12 in the window, or anything that invokes the
// operation "UtilScript.TakeSS". A picture is named after the screen size and the local time,
// "540x1170_2026-12-25_01-02-03.456.png", and written once the frame is drawn (headless runs
// keep the request unanswered). The game itself never takes one.

#include <string>

namespace kd {

class World;

class UtilScript {
public:
    UtilScript() = delete;

    /// Asks for a picture of `world`'s screen and returns its file name, without the folder:
    /// "<width>x<height>_<yyyy-MM-dd_HH-mm-ss.fff>.png". With `ssFolder` empty the picture goes
    /// under that bare name to the capture service's default place; otherwise to `ssFolder`, one
    /// "/", and the name. A name already given out, or a file already in that folder, gets
    /// "_2", "_3", ... before ".png", so that a second picture within the same millisecond never
    /// replaces the first.
    static std::string TakeSS(World& world);

    /// Registers "UtilScript.TakeSS" with the operations that buttons and events name.
    static void RegisterOperations();

    /// The folder for pictures; "" (the start) means the platform's default place.
    static std::string ssFolder;

    /// Milliseconds since the epoch; the wall clock unless a test gives its own.
    static long long (*clock)();
};

}  // namespace kd

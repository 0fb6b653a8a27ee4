#pragma once
// The two ways keepdash runs a world it has set up: in a window, or headless with a fixed frame
// time. Both stop at --frames or --seconds when given, or on a quit request, then run the
// behaviours' quit steps. They return the process's exit status. The caller makes the driver,
// so that what it saw of the levels outlives the run for the report.

#include "app/CommandLine.h"

namespace kd {

class RunDriver;
class World;

/// SDL window, GL ES 3.0 renderer, real frame time; no limit but closing the window unless
/// --frames or --seconds says so.
int RunWindowed(World& world, const Options& options, RunDriver& driver);
/// No window, no GL context, no SDL: the fixed real frame time of --dt.
int RunHeadless(World& world, const Options& options, RunDriver& driver);

}  // namespace kd

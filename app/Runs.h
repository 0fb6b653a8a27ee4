#pragma once
// The two ways keepdash runs a world it has set up: in a window, or headless with a fixed frame
// time. Both stop at --frames or --seconds when given, or on a quit request, then run the
// behaviours' quit steps. They return the process's exit status. The caller makes the driver,
// so that what it saw of the levels outlives the run for the report.

#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace kd {

class RunDriver;
class SceneObject;
class World;

/// A windowed run's window and renderer, opened before the world exists so that the data can be
/// read meanwhile.
struct Screen;
struct ScreenDeleter {
    void operator()(Screen* screen) const;
};
using ScreenPtr = std::unique_ptr<Screen, ScreenDeleter>;

/// Opens the SDL window with its GL ES 3.0 context and makes the renderer, the font atlas read
/// (or baked) on another thread meanwhile; null with the reason in `error` when there is no
/// display (or only SDL's offscreen one, not asked for), no context or no font. `videoStarted`
/// runs once SDL's video is up, before the window is made (WindowOptions::videoStarted).
ScreenPtr OpenScreen(const Options& options, std::string& error,
                     std::function<void()> videoStarted);
/// Starts opening the audio device on another thread, with a copy of the effects of `sounds`
/// (null: the data has none), so that the first frame does not wait for it. The run is heard
/// from the first frame after the device is ready; without one it plays on in silence, with a
/// log line. Called once, before RunWindowed.
void OpenSoundMeanwhile(Screen& screen, const SceneObject* sounds);
/// SDL window, GL ES 3.0 renderer, real frame time; no limit but closing the window unless
/// --frames or --seconds says so. 1 when the --screenshot picture could not be written (the
/// renderer's log line says why), else 0.
int RunWindowed(World& world, const Options& options, RunDriver& driver, Screen& screen);
/// No window, no GL context, no SDL: the fixed real frame time of --dt.
int RunHeadless(World& world, const Options& options, RunDriver& driver);

}  // namespace kd

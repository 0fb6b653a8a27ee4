#pragma once
// GlDriverPreload: loads the system's GL driver on a thread of its own while SDL starts its video,
// so that the window's context finds the driver in memory. Loading Mesa's driver (one library with
// LLVM inside) was the largest part of a window's start, 35 ms of relocations in the dynamic loader
// on the way to the first frame, none of it waiting on the display.
//
// The driver is asked for through EGL's surfaceless platform: it needs no window system, so the
// load does not queue behind the display connection SDL is opening meanwhile, and it picks the
// driver that the display's GL (GLX or EGL) picks on the same machine. The window's context is
// made while the preload's display finishes starting, so Mesa makes the two screens at once. Its
// one-time set-ups are guarded; ThreadSanitizer finds one race there, a cached program path that
// both threads write with the same value. Waiting for the preload before making the window would
// cost 10-20 ms of the gain.

#include <thread>

namespace kd {

class GlDriverPreload {
public:
    /// Starts the load and returns at once. Where there is no EGL or no surfaceless platform,
    /// the thread ends having loaded nothing, and the window's start takes what it took before.
    GlDriverPreload();
    /// Waits for the load to end, then lets go of it: the driver stays loaded only for whoever
    /// else holds it (the window's context), so the window is made before this runs.
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    /// Blocks until the load has ended, loaded or not. Called again, it returns at once.
    void Wait();
    /// After Wait: true when the driver was loaded (false where no surfaceless EGL could start).
    bool Loaded() const { return display_ != nullptr; }

private:
    void Load();

    void* library_ = nullptr;  // libEGL, when it is installed
    void* display_ = nullptr;  // the initialised surfaceless display that holds the driver
    std::thread thread_;       // last: it starts once the members above are set
};

}  // namespace kd

#pragma once
// Window: the SDL2 window with its OpenGL ES 3.0 context, and the events it turns into pointer
// input. The mouse's left button and the first finger on a touch screen are the one primary
// pointer, in drawable pixels with y upward.

#include <functional>
#include <memory>
#include <string>

#include "platform/Math.h"

struct SDL_Window;
union SDL_Event;

namespace kd {

class Pointer;

struct WindowOptions {
    int width = 540;  ///< the window's size, or its shape when `fitDisplay` is set
    int height = 1170;
    std::string title = "Keep Dash";
    bool hidden = false;  ///< tests and benchmarks draw without showing the window
    int vsync = 1;        ///< 1 waits for the display, 0 does not
    /// The largest window of the shape above whose frame fits the display's usable area
    /// (platform/graphics/WindowFit.h), instead of that size exactly.
    bool fitDisplay = false;
    /// Runs once SDL's video has started, before the window is made: where work that runs on
    /// other threads while the window is made may begin. Until then SDL may switch the
    /// process's locale (it opens X's input method in the player's), which changes how other
    /// threads read and write numbers, and fork a D-Bus launcher, which is not safe while
    /// other threads open files.
    std::function<void()> videoStarted = nullptr;
};

/// What the window was asked to do by the events of one poll.
struct WindowEvents {
    bool quit = false;  ///< closed, destroyed by another program, or the system asked to end
    bool toggleOverlay = false;  ///< F3
    bool screenshot = false;     ///< F12
    bool resized = false;
    bool togglePause = false;   ///< Esc, P, or a phone's back key
    const char* pauseKey = "";  ///< which of them: "Esc", "P" or "Back"
    bool lookedAway = false;    ///< focus lost, minimised or hidden: nobody is watching
    /// The app is about to go to the background (SDL_APP_WILLENTERBACKGROUND, as a phone sends
    /// it): save now. The poll returns at once with this set, before SDL may hold the thread.
    bool toBackground = false;
};

class Window {
public:
    /// Opens a window with a current GL ES 3.0 context; null with the reason in `error` when
    /// there is no display or no such context. Loads SDL2 and sets XCOMPOSEFILE (unless set):
    /// no other thread may run meanwhile until `videoStarted`.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every waiting event: pointer events go to `pointer`, the rest are reported. Stops
    /// early after a background event, which must be answered before the next poll; the events
    /// after it wait for a later poll (SDL's end-of-poll marker makes the next one empty).
    WindowEvents Poll(Pointer& pointer);
    /// True while the window is minimised or hidden: nothing drawn is seen.
    bool Minimised() const;
    /// Waits up to `milliseconds` for an event (the loop's rest while minimised).
    void WaitForEvent(int milliseconds) const;
    /// Shows the frame drawn since the last call.
    void Present();
    /// The drawable size in pixels (what GL draws into; may exceed the window's points).
    Vec2 DrawableSize() const;
    /// The name of SDL's video driver ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;
    /// Runs `lost` when the connection to the display breaks (an X server gone), just before the
    /// process ends, as the display system ends it then. Only one handler for the process; with
    /// a display system that cannot report it, nothing happens.
    void OnDisplayLost(std::function<void()> lost);

private:
    Window(SDL_Window* window, void* context) : window_(window), context_(context) {}
    void FitDisplay(int shapeWidth, int shapeHeight);
    void HandlePointer(const SDL_Event& event, Pointer& pointer);
    Vec2 FromWindowPoints(float x, float y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    long long finger_ = -1;  // the touch that is the pointer, -1 when none is down
};

}  // namespace kd

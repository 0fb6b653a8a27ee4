#include "platform/render/Window.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <optional>
#include <utility>

#include "platform/Log.h"
#include "platform/Pointer.h"
#include "platform/graphics/WindowFit.h"
#include "platform/render/GlDriverPreload.h"
#include "platform/sdl/SdlLibrary.h"

namespace kd {

namespace {
int openWindows = 0;
bool windowDestroyed = false;  // by another X client

// SDL's video starts with the first window and stops with the last. Its events start first, on
// their own: SDL connects to the desktop's D-Bus there, and where no session bus runs, libdbus
// forks a launcher. A child forked while other threads open files is not safe everywhere (under
// the arm64 emulator it hung on a lock that a loading thread held), so the GL driver's preload
// starts after the fork, and goes on while the video starts.
bool StartVideo(std::optional<GlDriverPreload>& preload, std::string& error) {
    if (Sdl().SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL's events did not start: ") + Sdl().SDL_GetError();
        return false;
    }
    preload.emplace();
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + Sdl().SDL_GetError();
        Sdl().SDL_QuitSubSystem(SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

// Stopping the video puts Xlib's own error handler back before it closes the connection, which
// would end the process on the errors of a destroyed window still queued: the process is ending
// anyway, and the connection closes with it.
void ReleaseVideo() {
    if (--openWindows == 0 && !windowDestroyed) {
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Sdl().SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
}

std::function<void()>& DisplayLost() {
    static std::function<void()> lost;
    return lost;
}

// Xlib calls this when the server's connection breaks, and ends the process when it returns.
int OnXConnectionLost(void* /*display*/) {
    if (const std::function<void()> lost = std::exchange(DisplayLost(), nullptr)) {
        lost();
    }
    return 0;
}

// Xlib's XErrorEvent, as its header lays it out: the game does not build against Xlib.
struct XError {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using XErrorHandler = int (*)(void*, XError*);

constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kBadDrawable = 9;

XErrorHandler previousXErrorHandler = nullptr;

// Our window gone from under us (another client destroyed it): Xlib's own handler would end the
// process there and then, before the quit save. Every draw until the loop notices errs again.
int OnXError(void* display, XError* error) {
    if (error->errorCode != kBadWindow && error->errorCode != kBadDrawable) {
        return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
    }
    if (!std::exchange(windowDestroyed, true)) {
        LogLine("keepdash: the window was destroyed by another program; saving and quitting");
    }
    return 0;
}

// One of Xlib's calls, when SDL has loaded Xlib; null otherwise. SDL loads Xlib itself and the
// game does not link it, so that nothing but these hooks depends on a desktop's display system.
void* XlibCall(const char* name) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return xlib != nullptr ? dlsym(xlib, name) : nullptr;
}

// Once SDL's video has put its own handler in place: ours passes other errors on to it. SDL's
// calls that set a handler for a moment put back the one they found.
void CatchDestroyedWindow() {
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto* set = reinterpret_cast<SetHandler>(XlibCall("XSetErrorHandler")); set != nullptr) {
        if (const XErrorHandler found = set(&OnXError); found != &OnXError) {
            previousXErrorHandler = found;
        }
    }
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!LoadSdl(error)) {
        return nullptr;
    }
    // Touch is read as touch; SDL must not also turn it into mouse events (or the reverse).
    Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game reads keys, never text: X's input method needs no compose table, whose parse was
    // three quarters of SDL's video start. A player's own setting stays.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // The first window's GL driver preload (StartVideo), let go of once the context holds the
    // driver. It starts after the setenv: Mesa reads the environment on the preload's thread.
    std::optional<GlDriverPreload> driverPreload;
    if (openWindows == 0 && !StartVideo(driverPreload, error)) {
        return nullptr;
    }
    ++openWindows;
    if (options.videoStarted) {
        options.videoStarted();
    }
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* window =
        Sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + Sdl().SDL_GetError();
        ReleaseVideo();
        return nullptr;
    }
    SDL_GLContext context = Sdl().SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = std::string("no OpenGL ES 3.0 context: ") + Sdl().SDL_GetError();
        Sdl().SDL_DestroyWindow(window);
        ReleaseVideo();
        return nullptr;
    }
    Sdl().SDL_GL_SetSwapInterval(options.vsync);
    std::unique_ptr<Window> opened(new Window(window, context));
    if (opened->VideoDriver() == "x11") {
        CatchDestroyedWindow();
    }
    if (options.fitDisplay) {
        opened->FitDisplay(options.width, options.height);
    }
    return opened;
}

// The frame is known only once the window manager has framed the window: after it is shown.
// Without a display mode to ask (or a window manager), the requested size stays.
void Window::FitDisplay(int shapeWidth, int shapeHeight) {
    const int display = Sdl().SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable{};
    if (display < 0 || Sdl().SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return;
    }
    WindowFrame frame;
    if (Sdl().SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom,
                                       &frame.right) != 0) {
        frame = {};
    }
    const PixelSize size = FitWindow({shapeWidth, shapeHeight}, {usable.w, usable.h}, frame);
    Sdl().SDL_SetWindowSize(window_, size.width, size.height);
    const int outerW = size.width + frame.left + frame.right;
    const int outerH = size.height + frame.top + frame.bottom;
    Sdl().SDL_SetWindowPosition(window_, usable.x + (usable.w - outerW) / 2 + frame.left,
                                usable.y + (usable.h - outerH) / 2 + frame.top);
}

void Window::OnDisplayLost(std::function<void()> lost) {
    if (VideoDriver() != "x11") {
        return;
    }
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto* set = reinterpret_cast<SetHandler>(XlibCall("XSetIOErrorHandler")); set != nullptr) {
        DisplayLost() = std::move(lost);
        set(&OnXConnectionLost);
    }
}

Window::~Window() {
    Sdl().SDL_GL_DeleteContext(context_);
    Sdl().SDL_DestroyWindow(window_);
    ReleaseVideo();
}

namespace {

void HandleWindowEvent(const SDL_WindowEvent& event, WindowEvents& events) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            events.resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            events.lookedAway = true;
            break;
        default:
            break;
    }
}

void HandleKey(const SDL_KeyboardEvent& event, WindowEvents& events) {
    if (event.repeat != 0) {
        return;
    }
    switch (event.keysym.sym) {
        case SDLK_F3:
            events.toggleOverlay = true;
            break;
        case SDLK_F12:
            events.screenshot = true;
            break;
        case SDLK_ESCAPE:
            events.togglePause = true;
            events.pauseKey = "Esc";
            break;
        case SDLK_p:
            events.togglePause = true;
            events.pauseKey = "P";
            break;
        case SDLK_AC_BACK:
            events.togglePause = true;
            events.pauseKey = "Back";
            break;
        default:
            break;
    }
}

}  // namespace

WindowEvents Window::Poll(Pointer& pointer) {
    WindowEvents events;
    events.quit = windowDestroyed;
    SDL_Event event;
    while (Sdl().SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                events.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                // On a phone SDL may hold this thread in the next poll until the app comes
                // back, or for good: the save has to happen before it.
                events.toBackground = true;
                events.lookedAway = true;
                return events;
            case SDL_APP_DIDENTERBACKGROUND:
                events.lookedAway = true;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window, events);
                break;
            case SDL_KEYDOWN:
                HandleKey(event.key, events);
                break;
            default:
                HandlePointer(event, pointer);
                break;
        }
    }
    return events;
}

bool Window::Minimised() const {
    return (Sdl().SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::WaitForEvent(int milliseconds) const {
    Sdl().SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::HandlePointer(const SDL_Event& event, Pointer& pointer) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const Vec2 at = FromWindowPoints(static_cast<float>(event.button.x),
                                                 static_cast<float>(event.button.y));
                event.type == SDL_MOUSEBUTTONDOWN ? pointer.Press(at) : pointer.Release(at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                pointer.Move(FromWindowPoints(static_cast<float>(event.motion.x),
                                              static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN && finger_ < 0) {
                finger_ = id;
            }
            if (id != finger_) {
                break;
            }
            const Vec2 size = DrawableSize();
            const Vec2 at{event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y};
            if (event.type == SDL_FINGERDOWN) {
                pointer.Press(at);
            } else if (event.type == SDL_FINGERMOTION) {
                pointer.Move(at);
            } else {
                pointer.Release(at);
                finger_ = -1;
            }
            break;
        }
        default:
            break;
    }
}

Vec2 Window::FromWindowPoints(float x, float y) const {
    int pointsW = 0;
    int pointsH = 0;
    Sdl().SDL_GetWindowSize(window_, &pointsW, &pointsH);
    const Vec2 drawable = DrawableSize();
    const Vec2 scale = pointsW > 0 && pointsH > 0 ? drawable / Vec2{static_cast<float>(pointsW),
                                                                    static_cast<float>(pointsH)}
                                                  : Vec2{1.0f};
    return {x * scale.x, drawable.y - y * scale.y};
}

Vec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    Sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Present() {
    Sdl().SDL_GL_SwapWindow(window_);
}

std::string Window::VideoDriver() const {
    const char* name = Sdl().SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

}  // namespace kd

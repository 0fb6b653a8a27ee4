/*
 * A worker thread opens libEGL, checks that a surfaceless display is supported, and initialises
 * one. Load is the only writer of library_ and display_ before destruction, and it takes no lock,
 * so both are read only after Wait has joined the thread. Each missing piece ends Load early with
 * display_ still null, which is what Loaded reports.
 */
#include "platform/render/GlDriverPreload.h"

#include <dlfcn.h>

#include <string_view>

// EGL's declarations only: the library is loaded at run time, so that the game runs where it is
// missing.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace kd {

namespace {

template <typename Function>
Function Symbol(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

// Compares whole space-separated words, since a plain search for "EGL_EXT_platform" would also be
// found inside "EGL_EXT_platform_base".
bool HasExtension(std::string_view extensions, std::string_view name) {
    while (!extensions.empty()) {
        const std::size_t end = extensions.find(' ');
        if (extensions.substr(0, end) == name) {
            return true;
        }
        extensions.remove_prefix(end == std::string_view::npos ? extensions.size() : end + 1);
    }
    return false;
}

}  // namespace

GlDriverPreload::GlDriverPreload() : thread_([this] { Load(); }) {}

GlDriverPreload::~GlDriverPreload() {
    Wait();
    if (display_ != nullptr) {
        // This comes before dlclose, as eglTerminate's code lives in the library.
        Symbol<PFNEGLTERMINATEPROC>(library_, "eglTerminate")(display_);
    }
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

void GlDriverPreload::Wait() {
    // A joined thread is no longer joinable, so a second call, such as the destructor's, skips the
    // join.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void GlDriverPreload::Load() {
    library_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        return;
    }
    const auto queryString = Symbol<PFNEGLQUERYSTRINGPROC>(library_, "eglQueryString");
    const auto procAddress = Symbol<PFNEGLGETPROCADDRESSPROC>(library_, "eglGetProcAddress");
    const auto initialize = Symbol<PFNEGLINITIALIZEPROC>(library_, "eglInitialize");
    if (queryString == nullptr || procAddress == nullptr || initialize == nullptr) {
        return;
    }
    // Without a display this asks for the client extensions; EGL returns null where it cannot list
    // them.
    const char* extensions = queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr || !HasExtension(extensions, "EGL_EXT_platform_base") ||
        !HasExtension(extensions, "EGL_MESA_platform_surfaceless")) {
        return;
    }
    const auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(procAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = platformDisplay != nullptr ? platformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                                      EGL_DEFAULT_DISPLAY, nullptr)
                                                    : EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY && initialize(display, nullptr, nullptr) == EGL_TRUE) {
        // Set only after initialisation succeeds, so the destructor terminates nothing that never
        // started.
        display_ = display;
    }
}

}  // namespace kd

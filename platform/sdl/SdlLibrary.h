#pragma once
// SDL2, loaded when the first window or audio device opens rather than when the program
// starts: a headless run never maps it, nor the fifty-odd libraries it brings (X11, Wayland,
// the audio servers and their codecs), which were a third of a headless start. The window, the
// audio device and the rumble call SDL through this table; its members carry SDL's own names
// and types.
//
//   std::string error;
//   if (!LoadSdl(error)) { ... }
//   Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO);

#include <SDL2/SDL.h>

#include <string>

namespace kd {

// Every SDL function the program calls.
#define KD_SDL_FUNCTIONS(X)       \
    X(SDL_CloseAudioDevice)       \
    X(SDL_CreateWindow)           \
    X(SDL_DestroyWindow)          \
    X(SDL_GetCurrentVideoDriver)  \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError)               \
    X(SDL_GetWindowBordersSize)   \
    X(SDL_GetWindowDisplayIndex)  \
    X(SDL_GetWindowFlags)         \
    X(SDL_GetWindowSize)          \
    X(SDL_GL_CreateContext)       \
    X(SDL_GL_DeleteContext)       \
    X(SDL_GL_GetDrawableSize)     \
    X(SDL_GL_SetAttribute)        \
    X(SDL_GL_SetSwapInterval)     \
    X(SDL_GL_SwapWindow)          \
    X(SDL_HapticClose)            \
    X(SDL_HapticOpen)             \
    X(SDL_HapticRumbleInit)       \
    X(SDL_HapticRumblePlay)       \
    X(SDL_HapticRumbleSupported)  \
    X(SDL_InitSubSystem)          \
    X(SDL_NumHaptics)             \
    X(SDL_OpenAudioDevice)        \
    X(SDL_PauseAudioDevice)       \
    X(SDL_PollEvent)              \
    X(SDL_QuitSubSystem)          \
    X(SDL_SetHint)                \
    X(SDL_SetWindowPosition)      \
    X(SDL_SetWindowSize)          \
    X(SDL_WaitEventTimeout)

/// The loaded library's functions.
struct SdlFunctions {
#define KD_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    KD_SDL_FUNCTIONS(KD_SDL_MEMBER)
#undef KD_SDL_MEMBER
};

/// Loads SDL2 at the first call, from any thread (later calls answer at once); false, with the
/// reason in `error`, when the library or one of its functions cannot be found.
bool LoadSdl(std::string& error);
/// The loaded functions; undefined before LoadSdl has succeeded.
const SdlFunctions& Sdl();

}  // namespace kd

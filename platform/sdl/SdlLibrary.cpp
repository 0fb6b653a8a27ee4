#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

namespace kd {

namespace {

// The desktop's name of the library, then a phone's.
constexpr const char* kLibraryNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

struct Loaded {
    SdlFunctions functions;
    std::string error;  // empty once loaded
};

Loaded Load() {
    Loaded loaded;
    void* library = nullptr;
    for (const char* name : kLibraryNames) {
        if ((library = dlopen(name, RTLD_NOW | RTLD_GLOBAL)) != nullptr) {
            break;
        }
    }
    if (library == nullptr) {
        loaded.error = std::string("cannot load SDL2: ") + dlerror();
        return loaded;
    }
    // Kept loaded to the end of the process, as a linked library would be.
#define KD_SDL_RESOLVE(name)                                                            \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (loaded.functions.name == nullptr) {                                             \
        loaded.error = "cannot load SDL2: it has no " #name;                            \
        return loaded;                                                                  \
    }
    KD_SDL_FUNCTIONS(KD_SDL_RESOLVE)
#undef KD_SDL_RESOLVE
    return loaded;
}

const Loaded& TheLibrary() {
    static const Loaded loaded = Load();
    return loaded;
}

}  // namespace

bool LoadSdl(std::string& error) {
    if (!TheLibrary().error.empty()) {
        error = TheLibrary().error;
        return false;
    }
    return true;
}

const SdlFunctions& Sdl() {
    return TheLibrary().functions;
}

}  // namespace kd

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "app/QuitSignal.h"
#include "app/RunDriver.h"
#include "app/Runs.h"
#include "platform/CacheFile.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/RumbleOutput.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace kd {

namespace {

using Clock = std::chrono::steady_clock;

// SDL falls back to its offscreen driver when there is no display; a player would get a
// window nobody sees, so that needs asking for by name.
bool OffscreenNotAskedFor(const Window& window) {
    return window.VideoDriver() == "offscreen" && std::getenv("SDL_VIDEODRIVER") == nullptr;
}

void HandleEvents(const WindowEvents& events, World& world, const Window& window,
                  Renderer& renderer, RunDriver& driver) {
    if (events.resized) {
        driver.Resize(world, window.DrawableSize());
    }
    if (events.toggleOverlay) {
        renderer.Overlay().visible = !renderer.Overlay().visible;
    }
    if (events.screenshot) {
        driver.PressKey(world, GameKey::F12);
    }
    // The key first: a key and a lost focus in one poll end paused either way.
    if (events.togglePause) {
        driver.PressKey(world, KeyNamed(events.pauseKey).value_or(GameKey::Esc));
    }
    if (events.toBackground) {
        driver.WindowAction(world, WindowAction::Background);
    } else if (events.lookedAway) {
        driver.WindowAction(world, WindowAction::LookAway);
    }
}

}  // namespace

// Members go in reverse order: the sound, whose opening is waited for, then the copy of the
// effects it read, then the window.
struct Screen {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    // Made and freed on the game thread: objects register in tables shared by the whole process.
    std::unique_ptr<SceneObject> soundEffects;
    std::future<std::unique_ptr<AudioOutput>> soundOpening;
    std::unique_ptr<AudioOutput> sound;
    std::unique_ptr<RumbleOutput> rumble;
};

namespace {

std::unique_ptr<AudioOutput> OpenSound(const SceneObject* sounds) {
    if (sounds == nullptr) {
        LogLine("keepdash: the data has no \"Sounds\" template; playing without sound");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<AudioOutput> output = AudioOutput::Open(*sounds, error);
    if (output == nullptr) {
        LogLine("keepdash: " + error + "; playing without sound");
    }
    return output;
}

void HearSoundOnceOpen(World& world, Screen& screen) {
    using namespace std::chrono_literals;
    if (!screen.soundOpening.valid() ||
        screen.soundOpening.wait_for(0s) != std::future_status::ready) {
        return;
    }
    screen.sound = screen.soundOpening.get();
    screen.soundEffects.reset();
    SoundSystem::Install(world).SetOutput(screen.sound.get());
    // Opened once SDL's audio is up rather than beside it: SDL's start-up is not thread-safe.
    std::string noRumble;  // a desktop has none, which is no news
    screen.rumble = RumbleOutput::Open(noRumble);
    HapticSystem::Install(world).SetOutput(screen.rumble.get());
}

}  // namespace

void ScreenDeleter::operator()(Screen* screen) const {
    delete screen;
}

ScreenPtr OpenScreen(const Options& options, std::string& error,
                     std::function<void()> videoStarted) {
    RendererOptions rendererOptions;
    if (!options.fontPath.empty()) {
        rendererOptions.fontPath = options.fontPath;
    }
    // The atlas is read from the cache (or baked) while SDL makes the window and its context,
    // from the moment SDL's video is up, as the data is (WindowOptions::videoStarted). The cache
    // folder is read from the environment here: Window::Open writes to it.
    const std::string cacheDir = DefaultCacheDir();
    Font font;
    std::string fontError;
    std::future<bool> fontLoaded;
    const auto readFontMeanwhile = [&] {
        fontLoaded = std::async(std::launch::async, [&] {
            return font.LoadCached(rendererOptions.fontPath, cacheDir, fontError);
        });
        if (videoStarted) {
            videoStarted();
        }
    };
    ScreenPtr screen(new Screen);
    screen->window = Window::Open(WindowOptions{.width = options.width,
                                                .height = options.height,
                                                .fitDisplay = !options.sizeGiven,
                                                .videoStarted = readFontMeanwhile},
                                  error);
    if (screen->window != nullptr && OffscreenNotAskedFor(*screen->window)) {
        screen->window.reset();
        error = "no display (set SDL_VIDEODRIVER=offscreen to draw without one)";
    }
    if (screen->window == nullptr) {
        error += "; --headless runs without a window";
        return nullptr;
    }
    if (!fontLoaded.get()) {
        error = fontError;
        return nullptr;
    }
    rendererOptions.loadedFont = &font;
    screen->renderer = Renderer::Create(rendererOptions, error);
    if (screen->renderer == nullptr) {
        return nullptr;
    }
    screen->renderer->Overlay().visible = options.overlay;
    return screen;
}

void OpenSoundMeanwhile(Screen& screen, const SceneObject* sounds) {
    // A copy, since a scene load replaces the templates while the device opens; the opening
    // thread only reads it.
    screen.soundEffects = sounds != nullptr ? sounds->CloneTree() : nullptr;
    screen.soundOpening = std::async(std::launch::async, &OpenSound, screen.soundEffects.get());
}

int RunWindowed(World& world, const Options& options, RunDriver& driver, Screen& screen) {
    Window* window = screen.window.get();
    Renderer* renderer = screen.renderer.get();
    // A lost display ends the process from inside the display system: the quit save runs first,
    // as for a closed window.
    window->OnDisplayLost([&world] {
        LogLine("keepdash: the display connection was lost; saving and quitting");
        world.Quit();
    });
    world.SetScreenSize(window->DrawableSize());

    world.LoadScene(0);
    Clock::time_point last = Clock::now();
    double frameSeconds = 1.0 / 60.0;  // the first frame has no measured length
    bool firstFrameShown = false;
    while (!driver.ShouldStop(world, false)) {
        const WindowEvents events = window->Poll(world.Input());
        if (events.quit || QuitRequested()) {
            break;
        }
        HandleEvents(events, world, *window, *renderer, driver);
        HearSoundOnceOpen(world, screen);
        if (window->Minimised()) {
            // Nothing drawn would be seen, and the display's rate no longer paces the loop.
            window->WaitForEvent(100);
            last = Clock::now();
            continue;
        }
        // A given --dt replays a script in the window exactly, whatever the display's rate.
        driver.Frame(world, options.frameTimeGiven ? options.frameTime : frameSeconds);
        renderer->Draw(world, world.ScreenSize());
        window->Present();
        if (!firstFrameShown) {
            // How long a start takes to show anything: the start benchmark waits for this line.
            LogDetail("keepdash: first frame presented");
            firstFrameShown = true;
        }
        const Clock::time_point now = Clock::now();
        frameSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
        renderer->Overlay().NoteFrameTime(static_cast<float>(frameSeconds));
    }
    const int failedBefore = renderer->FailedCaptures();
    if (!options.screenshotPath.empty()) {
        // The presented buffer is gone after the swap: draw the final state once more.
        ScreenCapture::Install(world).Request(options.screenshotPath);
        renderer->Draw(world, world.ScreenSize());
    }
    world.Quit();
    SoundSystem::Install(world).SetOutput(nullptr);
    HapticSystem::Install(world).SetOutput(nullptr);
    // The renderer's line said why; the picture asked for is not there.
    return renderer->FailedCaptures() > failedBefore ? 1 : 0;
}

}  // namespace kd

#pragma once
// Renderer: draws a world's frame with OpenGL ES 3.0 through its main camera, in this order:
// opaque meshes, blob shadows, see-through meshes, particles, world-canvas widgets, screen
// widgets, then the debug overlay. Draw calls stay flat in the number of objects: one per mesh
// kind in view, one for all shadows, one for all particles, one per sprite flush (world
// widgets, screen widgets, overlay).
//
// Create and use it with the GL context current; it draws into the bound framebuffer.

#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/graphics/DrawList.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/DrawStats.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/MeshPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/SpriteBatch.h"

namespace kd {

class World;

struct RendererOptions {
    /// The TrueType font for all text (fonts-dejavu-core's bold sans by default).
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// The folder of baked atlases (Font::LoadCached); empty: the atlas is baked every time.
    std::string fontCacheDir;
    /// An atlas loaded already (on another thread while the window opened, say): taken over
    /// instead of loading `fontPath`.
    Font* loadedFont = nullptr;
};

class Renderer {
public:
    /// Builds shaders and the font atlas (unless given one) in the current context; null with
    /// the reason in `error` when the font cannot be read or GL refuses a shader.
    static std::unique_ptr<Renderer> Create(const RendererOptions& options, std::string& error);

    /// Draws `world`'s current frame over the whole `drawable` (pixels), then writes the
    /// pictures the world's ScreenCapture asked for (before the debug overlay, so pictures show
    /// the game only). Failed writes are logged.
    void Draw(World& world, Vec2 drawable);
    /// The picture drawn last, at the drawable's size.
    Image ReadPixels() const;
    /// Writes the picture drawn last as a PNG; "" once written, else why not.
    std::string Capture(const std::string& path) const;
    /// How many of the pictures asked for of Draw could not be written, since the start.
    int FailedCaptures() const { return failedCaptures_; }

    /// What the last Draw cost.
    const DrawStats& LastStats() const { return stats_; }
    DebugOverlay& Overlay() { return overlay_; }

private:
    Renderer() = default;
    bool Init(const RendererOptions& options, std::string& error);
    void AnswerCaptures(World& world);
    void DrawWidgets(World& world, const Mat4& screen);

    Font font_;
    MeshPass meshes_;
    ParticlePass particles_;
    SpriteBatch sprites_;
    DrawList list_;
    DebugOverlay overlay_;
    DrawStats stats_;
    Vec2 drawable_{0.0f};
    std::vector<ScreenRect> buttons_;  // the screen's buttons as last drawn, for the overlay
    int failedCaptures_ = 0;
};

}  // namespace kd

/*
 * Draws one frame of a world: the scene through its camera, then the widgets, then a debug layer
 * on top. Draw rebuilds the draw list and hands it to the passes in a fixed order, each adding to
 * the shared stats. Quads gather in one sprite batch, which is flushed whenever the matrix changes
 * or the pixels must be in the framebuffer. Screen captures are answered between widgets and
 * overlay, so pictures lack the overlay.
 */
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/graphics/ScreenCapture.h"
#include "platform/render/Gl.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace kd {

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string& error) {
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->Init(options, error)) {
        return nullptr;
    }
    return renderer;
}

bool Renderer::Init(const RendererOptions& options, std::string& error) {
    buttons_.reserve(64);
    if (options.loadedFont != nullptr) {
        // Takes the caller's font by move, leaving that object without usable contents.
        font_ = std::move(*options.loadedFont);
    } else if (!font_.LoadCached(options.fontPath, options.fontCacheDir, error)) {
        return false;
    }
    // The font must be in place before the sprites are set up from it. The first failure stops the
    // chain, so its reason stays in the error.
    return meshes_.Init(error) && particles_.Init(error) && sprites_.Init(font_, error);
}

void Renderer::Draw(World& world, Vec2 drawable) {
    drawable_ = drawable;
    stats_ = DrawStats{};
    list_.Build(world, drawable);
    glViewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
    const Color clear = list_.ClearColor();
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    // glClear leaves depth untouched while depth writes are masked off, and the blended passes
    // draw without them.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Meshes wind clockwise seen from outside: the world frame is left-handed.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (list_.HasCamera()) {
        meshes_.Upload(list_);
        // Opaque meshes fill the depth buffer first; shadows, see-through meshes and particles
        // then blend over them.
        meshes_.DrawOpaque(list_, stats_);
        meshes_.DrawShadows(list_, stats_);
        meshes_.DrawTransparent(list_, stats_);
        particles_.Draw(world, list_.View(), stats_);
    }
    const Mat4 screen = glm::ortho(0.0f, drawable.x, 0.0f, drawable.y);
    DrawWidgets(world, screen);
    AnswerCaptures(world);
    // Runs before the last flush, so the stats it is given do not yet count that flush.
    overlay_.Draw(sprites_, drawable, stats_, buttons_);
    sprites_.Flush(screen, stats_);
}

void Renderer::DrawWidgets(World& world, const Mat4& screen) {
    buttons_.clear();
    UiSystem* ui = world.FindSystem<UiSystem>();
    if (ui == nullptr) {
        return;
    }
    // World canvases first, through the camera; each layout call refreshes both lists.
    if (list_.HasCamera()) {
        for (const UiDrawItem& item : ui->WorldItems(world)) {
            PaintUiItem(sprites_, item);
        }
        // World quads need the camera's matrix, so they are flushed before screen items join the
        // batch.
        sprites_.Flush(list_.View().viewProjection, stats_);
    }
    for (const UiDrawItem& item : ui->ScreenItems(world)) {
        PaintUiItem(sprites_, item);
        if (item.object != nullptr && item.object->GetComponent<Button>() != nullptr) {
            // The absolute scale keeps the minimum corner below the maximum for mirrored items:
            // extent 200 x 50 at scale (-1, 1) gives half (100, 25).
            const Vec2 half = item.extent * glm::abs(item.scale) * 0.5f;
            buttons_.push_back({item.center - half, item.center + half});
        }
    }
    sprites_.Flush(screen, stats_);
}

Image Renderer::ReadPixels() const {
    // Uses the size given to the latest Draw.
    return ReadFramebuffer(static_cast<int>(drawable_.x), static_cast<int>(drawable_.y));
}

std::string Renderer::Capture(const std::string& path) const {
    return WritePng(ReadPixels(), path);
}

void Renderer::AnswerCaptures(World& world) {
    ScreenCapture* capture = ScreenCapture::Of(&world);
    if (capture == nullptr || !capture->HasRequests()) {
        return;
    }
    for (const std::string& path : capture->TakeRequests()) {
        const std::string error = Capture(path);
        if (!error.empty()) {
            LogLine("screen capture: cannot write " + path + ": " + error);
            ++failedCaptures_;
        }
        // Reached on success too, with an empty error; one failed path does not stop the rest.
        ScreenCapture::TraceAnswer(path, error);
    }
}

}  // namespace kd

#pragma once
// A hidden window, a renderer and a world with a graphics scene, for tests that look at pixels.
// SetUp skips the test when no display (or no GL ES 3.0 context) can be had. The window and the
// renderer (whose font atlas takes a while to bake) serve the whole suite; each test gets a
// fresh world.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace kd::test {

class RenderFixture : public ::testing::Test {
protected:
    // The window; DrawAt draws smaller screens into its lower-left corner.
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 380;

    static void SetUpTestSuite() {
        window_ = Window::Open(WindowOptions{kWidth, kHeight, "render test", true, 0}, error_);
        if (window_ != nullptr) {
            renderer_ = Renderer::Create(RendererOptions{}, error_);
        }
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (window_ == nullptr) {
            GTEST_SKIP() << error_;
        }
        ASSERT_NE(renderer_, nullptr) << error_;
        GraphicsScene::Install(world_);
    }

    /// A main camera at `position` looking along +Z.
    Camera& AddCamera(Vec3 position) {
        SceneObject& object = world_.CreateObject("camera");
        object.SetPosition(position);
        return object.AddComponent<Camera>();
    }
    MeshRenderer& AddMesh(const std::string& name, Shape shape, Vec3 position, Color color) {
        SceneObject& object = world_.CreateObject(name);
        object.SetPosition(position);
        return object.AddComponent<MeshRenderer>(shape, Vec3{1.0f}, color);
    }
    /// Steps one frame and draws it at the window's drawable size; returns the picture.
    Image StepAndDraw() { return DrawAt(window_->DrawableSize()); }
    /// Steps one frame on a screen of `screen` pixels (at most the window's) and draws it.
    Image DrawAt(Vec2 screen) {
        world_.SetScreenSize(screen);
        world_.Step(1.0 / 60.0);
        renderer_->Draw(world_, screen);
        return renderer_->ReadPixels();
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<Renderer> renderer_;
    static inline std::string error_;
    World world_;
};

}  // namespace kd::test

// Draw calls and frame time for the fixture field with 10, 100 and 1,000 copies of one
// character template, at the phone's default 540x1170. The window benchmark needs a display
// (Xvfb will do) and reports an error without one; the draw-list one runs anywhere.
//
//   build/release/bench/render/keepdash_render_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/CountingAllocator.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/GraphicsScene.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tests/render/FixtureField.h"

namespace kd {
namespace {

constexpr Vec2 kScreen{540.0f, 1170.0f};

struct Field {
    explicit Field(int copies) {
        GraphicsScene::Install(world);
        test::BuildField(world);
        soldier = test::MakeSoldierTemplate();
        test::AddCopies(world, *soldier, copies);
    }
    World world;
    std::unique_ptr<SceneObject> soldier;
};

struct Display {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
};

Display& SharedDisplay() {
    static Display display = [] {
        Display d;
        d.window = Window::Open(WindowOptions{static_cast<int>(kScreen.x),
                                              static_cast<int>(kScreen.y), "bench", true, 0},
                                d.error);
        if (d.window != nullptr) {
            d.renderer = Renderer::Create(RendererOptions{}, d.error);
        }
        return d;
    }();
    return display;
}

// One frame as the window runs it: the world's step, the drawing, and the wait for the GPU
// (here Mesa's software rasteriser) to finish it.
void BM_FieldFrame(benchmark::State& state) {
    Display& display = SharedDisplay();
    if (display.renderer == nullptr) {
        state.SkipWithError(("no display: " + display.error).c_str());
        return;
    }
    Field field(static_cast<int>(state.range(0)));
    const Vec2 drawable = display.window->DrawableSize();
    const auto frame = [&] {
        field.world.Step(1.0 / 60.0);
        display.renderer->Draw(field.world, drawable);
        glFinish();
    };
    frame();  // the first frame sizes the buffers
    const long before = static_cast<long>(bench::HeapAllocations());
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(static_cast<long>(bench::HeapAllocations()) - before) /
        static_cast<double>(state.iterations());
    const DrawStats& stats = display.renderer->LastStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = static_cast<double>(stats.instances);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}
BENCHMARK(BM_FieldFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The CPU side alone: gathering the frame's batches from the graphics scene.
void BM_BuildDrawList(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        list.Build(field.world, kScreen);
        benchmark::DoNotOptimize(list.InstanceCount());
    }
    state.counters["instances"] = static_cast<double>(list.InstanceCount());
}
BENCHMARK(BM_BuildDrawList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kd

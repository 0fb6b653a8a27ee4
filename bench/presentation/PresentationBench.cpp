// Cost per frame of animation, particles and widgets, and heap allocations in steady play
// (reported as the counter allocs/frame; 0 is the goal). Run:
// build/release/bench/presentation_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/CountingAllocator.h"
#include "platform/World.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "tests/support/GameAnimations.h"

namespace kd {
namespace {

// In seconds, so 120 frames make two seconds of play and 60 frames make one.
constexpr double kFrame = 1.0 / 60.0;

// Seven parts three levels deep: the hips carry the torso and legs, the torso the head and arms. A
// thousand bodies therefore mean 8,000 scene objects.
void MakeBody(SceneObject& body) {
    SceneObject& hips = body.CreateChild("Hips");
    SceneObject& torso = hips.CreateChild("Torso");
    torso.CreateChild("Head");
    torso.CreateChild("ArmL");
    torso.CreateChild("ArmR");
    hips.CreateChild("LegL");
    hips.CreateChild("LegR");
}

// Runs `warmUp` frames, then measures frames; reports heap allocations per measured frame.
template <class Frame>
void Measure(benchmark::State& state, World& world, Frame&& frame) {
    // These 120 frames equal the animators' full cycle, so each pose change has happened once
    // before counting starts.
    for (int i = 0; i < 120; ++i) {
        frame(i);
        world.Step(kFrame);
    }
    // Numbering restarts at 0, which carries the animators' cycle on without a break, as 120 % 120
    // is 0.
    long frames = 0;
    const long before = static_cast<long>(bench::HeapAllocations());
    for (auto _ : state) {
        // The callback runs inside the timed loop, so its own work is part of the reported time
        // and allocations.
        frame(static_cast<int>(frames));
        world.Step(kFrame);
        ++frames;
    }
    // The right side of an assignment is evaluated first, so the heap is read before the counter's
    // map entry is made and that entry is not counted.
    state.counters["allocs/frame"] =
        static_cast<double>(static_cast<long>(bench::HeapAllocations()) - before) /
        static_cast<double>(frames);
}

// Soldiers that run, die (root motion on) and come back from the pool, as in play.
void BM_Animators(benchmark::State& state) {
    World world;
    world.AddSystem(std::make_unique<AnimationSystem>(test::GameAnimations()));
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        SceneObject& body = world.CreateObject("Body");
        MakeBody(body);
        Animator& animator = body.AddComponent<Animator>();
        animator.animationSet = "Soldier";
        animators.push_back(&animator);
    }
    Measure(state, world, [&](int frame) {
        for (int i = 0; i < count; ++i) {
            Animator& a = *animators[i];
            // The offset `i` spreads the cycle over the crowd. On frame 0 animator 0 starts to run
            // while animator 80 dies; with 1,000 animators, eight or nine share each phase.
            switch ((frame + i) % 120) {
                case 0:
                    a.Object().SetActive(true);
                    a.SetTrigger("Run");
                    break;
                case 80:
                    a.SetApplyRootMotion(true);
                    a.SetTrigger("Death");
                    break;
                // Inactive for a single step: the next frame is phase 0, which activates the
                // object again.
                case 119:
                    a.Object().SetActive(false);
                    break;
                default:
                    break;
            }
        }
    });
    // Counts one animator's frame as an item, so the item rate can be compared between crowd
    // sizes.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Animators)->Arg(10)->Arg(100)->Arg(1000);

// Blood bursts every second on each effect, and a trail following a moving object.
void BM_Particles(benchmark::State& state) {
    World world;
    world.AddSystem(std::make_unique<EffectsSystem>());
    const int count = static_cast<int>(state.range(0));
    std::vector<ParticleSystem*> bursts;
    for (int i = 0; i < count; ++i) {
        SceneObject& object = world.CreateObject("Blood");
        // Stays inactive until its settings are filled in, so that activation finds them complete.
        object.SetActive(false);
        auto& blood = object.AddComponent<ParticleSystem>();
        blood.burstCount = 20;
        blood.lifetime = {0.4f, 0.8f};
        blood.gravity = 1.0f;
        object.SetActive(true);
        bursts.push_back(&blood);
    }
    SceneObject& hero = world.CreateObject("Trail");
    hero.SetActive(false);
    auto& trail = hero.AddComponent<ParticleSystem>();
    trail.rate = 120.0f;
    trail.looping = true;
    trail.playOnActivate = true;
    hero.SetActive(true);
    Measure(state, world, [&](int frame) {
        // One effect per frame in turn, on top of the burst of all every 60 frames: with 10
        // effects each plays every 10 frames, with 100 every 100.
        bursts[static_cast<std::size_t>(frame % count)]->Play();
        if (frame % 60 == 0) {
            for (ParticleSystem* blood : bursts) {
                blood->Play();
            }
        }
        // Moves from x = 0 to 9.95 in 200 frames, then jumps back to 0.
        hero.SetPosition({static_cast<float>(frame % 200) * 0.05f, 0.0f, 0.0f});
    });
    // The count left after the last frame, not an average over the run.
    state.counters["particles"] =
        static_cast<double>(world.FindSystem<EffectsSystem>()->ParticleCount());
}
BENCHMARK(BM_Particles)->Arg(10)->Arg(100);

// A HUD of labels and bars laid out and listed every frame, with a button tapped now and then.
void BM_Widgets(benchmark::State& state) {
    World world;
    UiSystem& ui = world.AddSystem(std::make_unique<UiSystem>());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject& object = world.CreateObject("Widget");
        // Ten to a row: widget 13 sits at (150, 40). Steps of 50 by 40 leave gaps of 5 between
        // widgets of 45 by 35.
        object.SetLocalPosition(
            {static_cast<float>(i % 10) * 50.0f, static_cast<float>(i / 10) * 40.0f, 0.0f});
        Widget& widget = object.AddComponent<Widget>();
        widget.anchorMin = widget.anchorMax = Vec2(0.0f);
        widget.pivot = Vec2(0.0f);
        widget.size = {45.0f, 35.0f};
        object.AddComponent<FilledImage>().fill = 0.5f;
        object.AddComponent<Label>().text = "x3";
        if (i % 10 == 0) {
            object.AddComponent<Button>();
        }
    }
    Measure(state, world, [&](int frame) {
        if (frame % 30 == 0) {
            // Press and release fall in successive frames, such as 30 and 31, so one world step
            // runs between them.
            world.Input().Press({10.0f, 10.0f});
        } else if (frame % 30 == 1) {
            world.Input().Release({10.0f, 10.0f});
        }
        // Nothing draws here, so the list is requested explicitly, and DoNotOptimize keeps its
        // result in use.
        benchmark::DoNotOptimize(ui.ScreenItems(world).size());
    });
}
BENCHMARK(BM_Widgets)->Arg(20)->Arg(200);

}  // namespace
}  // namespace kd

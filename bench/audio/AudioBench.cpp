// The game's sounds: synthesizing the shipped effects and loops when the window opens, mixing a
// device buffer with N voices and the music playing (the audio thread's work every 10 ms), and a
// sound played from game code (SoundSystem::Play with an output: the trace check, the output's
// voice start), with the heap allocations each makes (expected: 0 for mixing and playing).

#include <benchmark/benchmark.h>

#include <vector>

#include "app/GameSetup.h"
#include "bench/CountingAllocator.h"
#include "bench/MainScene.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

namespace kd {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kBuffer = 512;

const SceneObject& ShippedSounds() {
    static const std::unique_ptr<GameSetup> setup = bench::OpenShippedData();
    return *setup->Data().Template("Sounds");
}

void BM_SynthesizeShippedSounds(benchmark::State& state) {
    const SceneObject& sounds = ShippedSounds();
    std::size_t samples = 0;
    for (auto _ : state) {
        const SoundBank bank(sounds, kRate);
        samples = 0;
        for (const std::string_view name : bank.Names()) {
            samples += bank.Find(name).size();
        }
        benchmark::DoNotOptimize(samples);
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthesizeShippedSounds)->Unit(benchmark::kMillisecond);

// Voices of the longest effect, restarted as they end, so that N stay busy, over music.
void BM_MixABuffer(benchmark::State& state) {
    const SoundBank bank(ShippedSounds(), kRate);
    const std::span<const float> effect = bank.Find("slowMotion");
    const auto voices = static_cast<std::size_t>(state.range(0));
    Mixer mixer(kRate);
    mixer.Loop(bank.FindLoop("musicStorm"));
    std::vector<float> out(kBuffer);
    const std::uint64_t before = bench::HeapAllocations();
    for (auto _ : state) {
        for (std::size_t playing = mixer.Playing(); playing < voices; ++playing) {
            mixer.Start(effect);  // heard from the Mix below
        }
        mixer.Mix(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/buffer"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MixABuffer)->Arg(1)->Arg(4)->Arg(16);

class Silent final : public SoundOutput {
public:
    void Play(std::string_view name) override { benchmark::DoNotOptimize(name.data()); }
    void PlayMusic(std::string_view name) override { benchmark::DoNotOptimize(name.data()); }
    void SetVolumes(float, float) override {}
};

void BM_PlayFromGameCode(benchmark::State& state) {
    World world;
    ShippedSounds();
    Silent output;
    SoundSystem::Install(world).SetOutput(&output);
    const std::uint64_t before = bench::HeapAllocations();
    for (auto _ : state) {
        SoundSystem::Play(world, "coin");
    }
    state.counters["allocs/play"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlayFromGameCode);

}  // namespace
}  // namespace kd

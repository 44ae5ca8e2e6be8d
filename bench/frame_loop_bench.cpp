// Cost of one frame of the engine loop with many per-frame components or running sequences.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;

protected:
    // Adds 90 for every second of frame time, so a step of 1/60 s adds 1.5.
    void OnUpdate() override { angle += 90.0f * GetWorld().GetTime().deltaSeconds; }
};

class Ticker : public engine::Component {
public:
    int ticks = 0;
    void Begin() { StartRoutine(Tick()); }

private:
    // The loop has no end, so the routine stays running for the whole measurement. Each pass waits
    // out 0.05 s, about three steps of 1/60 s, and then one more frame, so ticks grows by far less
    // than one a step.
    engine::Routine Tick() {
        while (true) {
            ++ticks;
            co_await engine::WaitSeconds{0.05f};
            co_await engine::NextFrame{};
        }
    }
};

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 10000; ++i) world.CreateObject("spinner").AddComponent<Spinner>();
    world.Step(1.0 / 60.0);  // start pass
    for (auto _ : state) world.Step(1.0 / 60.0);
    // Counts component updates rather than frames: 10,000 for each iteration.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1kRunningSequences(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("ticker").AddComponent<Ticker>().Begin();
    for (auto _ : state) world.Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1kRunningSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

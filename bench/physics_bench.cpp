// One physics step of a city level: the bus on its raycast wheels, 60 traffic cars (a few of
// them released near the bus, the rest frozen and moved along their lanes), 100 trigger
// volumes (checkpoints, stops, coins) along the road, a height field and a large mesh.
// Compare the toggle benchmark with the plain step: the difference is what hiding or showing
// one checkpoint costs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/city_physics_scene.h"

namespace {

void BM_PhysicsStepBusTrafficAndTriggers(benchmark::State& state) {
    bench::CityPhysicsScene scene;
    for (int i = 0; i < 120; ++i) scene.Step();  // settle on the wheels
    for (auto _ : state) scene.Step();
    state.counters["overlaps"] = static_cast<double>(scene.physics.OverlapCount());
}
BENCHMARK(BM_PhysicsStepBusTrafficAndTriggers)->Unit(benchmark::kMicrosecond);

// Each iteration hides or shows (in turn) one checkpoint, as a passed checkpoint is, then steps.
void BM_PhysicsStepAfterCheckpointToggle(benchmark::State& state) {
    bench::CityPhysicsScene scene;
    for (int i = 0; i < 120; ++i) scene.Step();
    engine::GameObject& checkpoint = *scene.checkpoints[55];
    bool shown = true;
    for (auto _ : state) {
        shown = !shown;
        checkpoint.SetActive(shown);
        scene.Step();
    }
    state.counters["overlaps"] = static_cast<double>(scene.physics.OverlapCount());
}
BENCHMARK(BM_PhysicsStepAfterCheckpointToggle)->Unit(benchmark::kMicrosecond);

// The same with the 20,000-triangle mesh: its shape is kept while it is hidden.
void BM_PhysicsStepAfterLargeMeshToggle(benchmark::State& state) {
    bench::CityPhysicsScene scene;
    for (int i = 0; i < 120; ++i) scene.Step();
    bool shown = true;
    for (auto _ : state) {
        shown = !shown;
        scene.pavement->SetActive(shown);
        scene.Step();
    }
}
BENCHMARK(BM_PhysicsStepAfterLargeMeshToggle)->Unit(benchmark::kMicrosecond);

}  // namespace

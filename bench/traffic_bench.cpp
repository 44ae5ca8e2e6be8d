// Cost of one traffic step (one frame with one physics step) with the city's cars driving,
// the bus standing in the middle of the grid. Bigger grids show how the cost grows with cars.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "packages/traffic/road_graph.h"
#include "packages/traffic/traffic_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;  // seconds

void BM_TrafficStep(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int cars = static_cast<int>(state.range(1));
    engine::World world;
    world.GetRandom().Seed(1);
    auto& manager = world.CreateObject("Traffic").AddComponent<traffic::TrafficManager>();
    manager.SetGraph(traffic::RoadGraph::Grid(side, side, 60.0f, 1.75f));
    int made = manager.Populate(world, cars, [](engine::World& w, int i) -> engine::GameObject& {
        return w.CreateObject("car " + std::to_string(i));
    });
    auto& bus = world.CreateObject("bus");
    float middle = 60.0f * static_cast<float>(side / 2) + 20.0f;
    bus.SetPosition({1.75f, 0.0f, middle});
    manager.SetBus(&bus);
    for (int i = 0; i < 600; ++i) world.Step(kFrame);  // ten seconds for the traffic to settle
    for (auto _ : state) world.Step(kFrame);
    state.counters["cars"] = made;
    state.SetItemsProcessed(state.iterations() * made);
}
BENCHMARK(BM_TrafficStep)
    ->Args({6, 60})
    ->Args({12, 240})
    ->Args({24, 960})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

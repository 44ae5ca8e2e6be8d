// The physics step of a real level, as the game builds it headless: its ground, roads, route
// volumes, passengers, scenery (solid where it should be), the city's traffic and the bus with
// the autopilot driving. Only the physics world's own step is timed (manual time), each
// iteration one frame of 1/60 s after the level has been driving for a few seconds.
//   build/release/bench/level_physics_bench --benchmark_filter=City
// The arguments are the mode (0 green, 1 snow, 2 city) and the level number.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/ad_network.h"
#include "app/command_line.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_clock.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/render/null_renderer.h"
#include "engine/store/key_value_store.h"
#include "game/level/play_request.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/game_scenes.h"
#include "scenes/gameplay_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game's physics world, adding up how long its steps take.
class TimedPhysics : public engine::PhysicsWorld {
public:
    using engine::PhysicsWorld::PhysicsWorld;
    void PhysicsStep(engine::World& world, float seconds) override {
        const auto start = Clock::now();
        engine::PhysicsWorld::PhysicsStep(world, seconds);
        spent += std::chrono::duration<double>(Clock::now() - start).count();
        ++steps;
    }
    double spent = 0.0;
    long steps = 0;
};

void BM_LevelPhysicsStep(benchmark::State& state) {
    const auto mode = static_cast<game::LevelMode>(state.range(0));
    const auto level = static_cast<int32_t>(state.range(1));
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "busline_level_physics_bench";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
        app::Options options;
        options.headless = true;
        options.ads = "off";
        std::string error;
        std::optional<engine::Settings> loaded =
            engine::Settings::LoadFile(std::filesystem::path(BUSLINE_ASSETS) / "config" / "settings.json", error);
        engine::Settings settings = loaded ? std::move(*loaded) : engine::Settings{};
        engine::RecordingLinkOpener links;
        engine::Platform platform(settings, links);
        engine::KeyValueStore store(dataDir / "store.sqlite");
        vehicle::BusPresets buses(BUSLINE_ASSETS);
        engine::Audio audio;
        audio.OpenNullOutput();
        engine::World world;
        auto& physics = world.CreateSystem<TimedPhysics>();
        world.CreateSystem<engine::NullAudioClock>(audio);
        world.CreateSystem<mobileads::MobileAds>(app::AdNetworkFor(options, settings));
        world.ProvideService(&audio);
        world.ProvideService(&store);
        world.ProvideService(&platform);
        world.ProvideService(&buses);
        game::PlayRequest request;
        request.mode = mode;
        request.level = level;
        request.autoplay = true;
        world.ProvideService(&request);
        scenes::RegisterGameScenes(world);
        world.CreateSystem<engine::NullRenderer>();
        world.LoadSceneNow(scenes::kDirectPlayScene);
        for (int i = 0; i < 600; ++i) world.Step(1.0 / 60.0);  // loaded, counted in, driving
        long measured = 0;
        for (auto _ : state) {
            const double before = physics.spent;
            world.Step(1.0 / 60.0);
            state.SetIterationTime(physics.spent - before);
            ++measured;
        }
        state.counters["steps_per_frame"] = static_cast<double>(physics.steps) / static_cast<double>(600 + measured);
        state.counters["objects"] = static_cast<double>(physics.Bullet().getNumCollisionObjects());
    }
    std::filesystem::remove_all(dataDir);
}
// Every city level (they carry the most scenery and traffic), then the last of the others.
BENCHMARK(BM_LevelPhysicsStep)
    ->ArgNames({"mode", "level"})
    ->ArgsProduct({{2}, benchmark::CreateDenseRange(1, 15, 1)})
    ->Args({0, 15})
    ->Args({1, 15})
    ->Iterations(1800)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

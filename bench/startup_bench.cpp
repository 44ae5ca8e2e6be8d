// Launch to first frame of the headless game. Each run happens in a fresh child process, forked
// before anything of the game exists, so no clip, font or scene is left over from another run.
// The child builds the world as app/run_game.cpp does for --headless, steps one frame, sends how
// long that took and leaves without tearing down: only the first frame is timed.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "game/sound/game_clip_library.h"
#include "packages/mobileads/mobile_ads.h"
#include "scenes/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

// What RunGame does for --headless, up to the end of the first frame; seconds since `launch`.
double HeadlessFirstFrame(Clock::time_point launch, const std::filesystem::path& dataDir) {
    const auto clips = game::GameClipLibrary::Shared();  // as the game: synthesis starts at launch
    app::Options options;
    options.headless = true;
    std::string error;
    std::optional<engine::Settings> loaded =
        engine::Settings::LoadFile(std::filesystem::path(BUSLINE_ASSETS) / "config" / "settings.json", error);
    engine::Settings settings = loaded ? std::move(*loaded) : engine::Settings{};
    engine::RecordingLinkOpener links;
    engine::Platform platform(settings, links);
    engine::KeyValueStore store(dataDir / "store.sqlite");
    engine::Audio audio;
    audio.OpenNullOutput();
    engine::World world;
    world.CreateSystem<engine::PhysicsWorld>();
    world.CreateSystem<engine::NullAudioClock>(audio);
    world.CreateSystem<mobileads::MobileAds>(app::AdNetworkFor(options, settings));
    world.ProvideService(&audio);
    world.ProvideService(&store);
    world.ProvideService(&platform);
    scenes::RegisterGameScenes(world);
    world.CreateSystem<engine::NullRenderer>();
    world.LoadSceneNow(scenes::kFirstScene);
    world.Step(1.0 / 60.0);
    return std::chrono::duration<double>(Clock::now() - launch).count();
}

// One launch in a child process; nullopt when the child failed.
std::optional<double> LaunchOnce(const std::filesystem::path& dataDir) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const auto launch = Clock::now();
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(fds[0]);
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;  // the game's log lines
        const double seconds = HeadlessFirstFrame(launch, dataDir);
        const bool sent = write(fds[1], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
        std::fflush(nullptr);
        std::_Exit(sent ? 0 : 1);  // no teardown: it is not part of the start
    }
    close(fds[1]);
    double seconds = 0.0;
    const bool got = read(fds[0], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return seconds;
}

void BM_HeadlessLaunchToFirstFrame(benchmark::State& state) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("busline_startup_" + std::to_string(getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);  // every launch is a first launch
        std::filesystem::create_directories(dataDir);
        const std::optional<double> seconds = LaunchOnce(dataDir);
        if (!seconds) {
            state.SkipWithError("the child run failed");
            break;
        }
        state.SetIterationTime(*seconds);
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_HeadlessLaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

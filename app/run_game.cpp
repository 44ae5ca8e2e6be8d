#include "app/run_game.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/safe_link.h"
#include "engine/platform/system_link_opener.h"
#include "engine/store/key_value_store.h"
#include "scenes/game_scenes.h"

namespace app {
namespace {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
constexpr double kLongestFrameSeconds = 0.25;  // a stall longer than this is not simulated
constexpr const char* kStoreFileName = "store.sqlite";

volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int) { g_stopSignal = 1; }

// Headless runs never start a browser; the link is only logged.
class HeadlessLinkOpener final : public engine::LinkOpener {
public:
    bool Open(const std::string& url) override {
        if (!AdmitLink(url)) return false;
        engine::Log("link: headless run, not opening " + engine::LinkForLog(url));
        return true;
    }
};

engine::Settings LoadSettings(const Options& options, bool& ok) {
    const std::filesystem::path assets = options.assetsDir ? *options.assetsDir : BUSLINE_DEFAULT_ASSETS;
    std::string error;
    std::optional<engine::Settings> loaded = engine::Settings::LoadFile(assets / "config" / "settings.json", error);
    engine::Settings settings;
    if (loaded) {
        settings = std::move(*loaded);
    } else {
        engine::Log("settings: " + error + "; using built-in defaults");
    }
    ok = true;
    for (const auto& assignment : options.settingOverrides) {
        if (!settings.ApplyOverride(assignment, error)) {
            std::fprintf(stderr, "busline: %s\n", error.c_str());
            ok = false;
        }
    }
    return settings;
}

int PrintStore(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kStoreFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return 0;  // nothing saved yet
    engine::KeyValueStore store(file);
    for (const auto& [key, value] : store.Entries()) std::printf("%s=%s\n", key.c_str(), value.c_str());
    return 0;
}

}  // namespace

int RunGame(const Options& options) {
    const std::filesystem::path dataDir = DataFolder(options.dataDir);
    if (dataDir.empty()) {
        std::fprintf(stderr, "busline: no folder for the saved game: set HOME or XDG_DATA_HOME, or pass --data-dir\n");
        return 2;
    }
    if (options.printStore) return PrintStore(dataDir);

    bool settingsOk = false;
    engine::Settings settings = LoadSettings(options, settingsOk);
    if (!settingsOk) return 2;

    HeadlessLinkOpener headlessOpener;
    engine::SystemLinkOpener systemOpener;
    engine::LinkOpener& opener = options.headless ? static_cast<engine::LinkOpener&>(headlessOpener) : systemOpener;
    engine::Platform platform(settings, opener);
    engine::KeyValueStore store(dataDir / kStoreFileName);

    engine::World world;
    if (options.seed) world.GetRandom().Seed(*options.seed);
    world.CreateSystem<engine::PhysicsWorld>();
    engine::InputState input;  // filled by the window once there is one; empty when headless
    world.ProvideService(&store);
    world.ProvideService(&platform);
    world.ProvideService(&input);
    scenes::RegisterGameScenes(world);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!options.headless)
        engine::Log("busline: no window backend is built yet; running the game loop without one (Ctrl+C quits)");

    world.LoadSceneNow(scenes::kFirstScene);
    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::duration<double>(kHeadlessFrameSeconds);
    auto last = Clock::now();
    while (!platform.QuitRequested() && !g_stopSignal) {
        if (options.seconds && world.GetTime().realSeconds + 1e-9 >= *options.seconds) break;
        double dt = kHeadlessFrameSeconds;
        if (!options.headless) {
            // Paced to the display rate; the window's vsync takes this over once it exists.
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frameBudget));
            const auto now = Clock::now();
            dt = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrameSeconds);
            last = now;
        }
        input.BeginFrame();
        world.Step(dt);
        platform.Poll();
    }

    // A clean quit: every component says goodbye, then the store is made durable.
    world.Shutdown();
    if (!store.Save()) return 1;
    return 0;
}

}  // namespace app

#include "app/run_game.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "app/ad_network.h"
#include "app/data_folder.h"
#include "app/window_events.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/safe_link.h"
#include "engine/platform/system_link_opener.h"
#include "engine/render/fps_overlay.h"
#include "engine/render/frame_timings.h"
#include "engine/render/gl/game_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/png_file.h"
#include "engine/store/key_value_store.h"
#include "game/sound/game_clip_library.h"
#include "packages/mobileads/mobile_ads.h"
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

// Game controllers while the window is open: those plugged in now are opened at once, later
// ones arrive as events.
class ControllerSession {
public:
    explicit ControllerSession(engine::InputState& input) : input_(input) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            engine::Log(std::string("input: no game controllers (") + SDL_GetError() + ")");
            return;
        }
        open_ = true;
        engine::OpenConnectedControllers(input_);
    }
    ~ControllerSession() {
        if (!open_) return;
        engine::CloseControllers(input_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    ControllerSession(const ControllerSession&) = delete;
    ControllerSession& operator=(const ControllerSession&) = delete;

private:
    engine::InputState& input_;
    bool open_ = false;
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

// Everything one frame of the loop touches.
struct GameLoop {
    const Options& options;
    engine::World& world;
    engine::Platform& platform;
    engine::InputState& input;
    engine::Renderer& renderer;
    engine::GameWindow* window;  // nullptr when headless
    engine::GlRenderer* glRenderer;
    engine::FpsOverlay& fps;
    engine::FrameTimings* timings;  // nullptr without --stats

    // Runs frames until a quit; false when the window was closed.
    void Run() {
        using Clock = std::chrono::steady_clock;
        // Without a display that waits for vsync, frames are paced to the display's rate.
        const bool pace = window && !window->WaitsForDisplay();
        const auto frameBudget = std::chrono::duration<double>(1.0 / (window ? window->RefreshRateHz() : 60));
        auto last = Clock::now();
        double elapsed = 0.0;  // frame time of the run, also while a full-screen ad covers the game
        while (!platform.QuitRequested() && !g_stopSignal) {
            if (options.seconds && elapsed + 1e-9 >= *options.seconds) break;
            double dt = kHeadlessFrameSeconds;
            if (window) {
                if (pace) std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frameBudget));
                const auto now = Clock::now();
                dt = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrameSeconds);
                fps.RecordFrame(std::chrono::duration<double>(now - last).count());
                last = now;
            }
            const bool lastFrame = options.seconds && elapsed + dt + 1e-9 >= *options.seconds;
            elapsed += dt;

            input.BeginFrame();
            if (window) {
                const WindowFrameEvents events = PumpWindowEvents(*window, input);
                if (events.quit) break;
                if (events.toggleFps) fps.Toggle();
                glRenderer->SyncScreenSize();
            }
            if (lastFrame && options.screenshot) renderer.RequestCapture();

            const auto stepStart = Clock::now();
            world.Step(dt);
            if (timings) {
                const double step = std::chrono::duration<double>(Clock::now() - stepStart).count();
                const double render = renderer.LastRenderSeconds(), present = renderer.LastPresentSeconds();
                timings->Add(std::max(0.0, step - render - present), render, present);
            }
            platform.Poll();
        }
    }
};

bool WriteScreenshot(engine::Renderer& renderer, const std::string& file) {
    std::optional<engine::ImageData> frame = renderer.TakeCapture();
    if (!frame) {
        std::fprintf(stderr, "busline: no frame was captured for %s (the game stopped early)\n", file.c_str());
        return false;
    }
    if (!engine::WritePng(file, *frame)) {
        std::fprintf(stderr, "busline: cannot write the screenshot %s\n", file.c_str());
        return false;
    }
    return true;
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
    // The game's clips are synthesised on a worker from here on; the first frame does not wait.
    const std::shared_ptr<GameClipLibrary> clipSynthesis = GameClipLibrary::Shared();

    HeadlessLinkOpener headlessOpener;
    engine::SystemLinkOpener systemOpener;
    engine::LinkOpener& opener = options.headless ? static_cast<engine::LinkOpener&>(headlessOpener) : systemOpener;
    engine::Platform platform(settings, opener);
    engine::KeyValueStore store(dataDir / kStoreFileName);
    engine::Audio audio;  // before the world: its sources stop their voices as it shuts down
    if (options.headless) {
        audio.OpenNullOutput();
    } else {
        audio.OpenSystemOutput();  // SDL, or its dummy driver when there is no sound device
    }

    // Declared before the world: the renderer (owned by the world) frees its GPU objects while
    // the window's context still exists.
    std::unique_ptr<engine::GameWindow> window;
    engine::FpsOverlay fps;
    engine::World world;
    if (options.seed) world.GetRandom().Seed(*options.seed);
    world.CreateSystem<engine::PhysicsWorld>();
    engine::InputState input;  // filled by the window's events; empty when headless
    world.CreateSystem<engine::NullAudioClock>(audio);  // sound time passes without a device too
    world.CreateSystem<mobileads::MobileAds>(AdNetworkFor(options, settings));
    world.ProvideService(&audio);
    world.ProvideService(&store);
    world.ProvideService(&platform);
    world.ProvideService(&input);
    scenes::RegisterGameScenes(world);

    const std::string firstScene = options.scene.value_or(scenes::kFirstScene);
    if (!world.HasScene(firstScene)) {
        std::fprintf(stderr, "busline: there is no scene named '%s'\n", firstScene.c_str());
        return 2;
    }

    engine::Renderer* renderer = nullptr;
    engine::GlRenderer* glRenderer = nullptr;
    if (options.headless) {
        renderer = &world.CreateSystem<engine::NullRenderer>();
    } else {
        std::string error;
        window = engine::GameWindow::Open(engine::WindowSettings{}, error);
        if (!window) {
            std::fprintf(stderr,
                         "busline: cannot open the game window: %s\n"
                         "busline: to run without a window, start it with --headless\n",
                         error.c_str());
            return 1;
        }
        glRenderer = &world.CreateSystem<engine::GlRenderer>(*window);
        renderer = glRenderer;
        // The screen stays on while the game asks for it (driving with no key pressed).
        platform.SetScreenSaverControl([](bool keepAwake) {
            if (keepAwake)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        });
    }
    renderer->Overlays().Add(fps);
    if (options.stats) renderer->SetWaitForGpu(true);  // so the rendering times hold the GPU's work
    std::optional<ControllerSession> controllers;
    if (window) controllers.emplace(input);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    world.LoadSceneNow(firstScene);
    std::optional<engine::FrameTimings> timings;  // fixed size, and only kept for --stats
    if (options.stats) timings.emplace();
    GameLoop{options, world, platform, input, *renderer, window.get(), glRenderer, fps, timings ? &*timings : nullptr}.Run();

    int status = 0;
    if (options.screenshot && !WriteScreenshot(*renderer, *options.screenshot)) status = 1;
    if (timings) std::fputs(timings->Report(renderer->FramesDrawn()).c_str(), stdout);

    // A clean quit: every component says goodbye, then the store is made durable.
    renderer->Overlays().Remove(fps);
    world.Shutdown();
    controllers.reset();
    if (!store.Save()) return 1;
    return status;
}

}  // namespace app

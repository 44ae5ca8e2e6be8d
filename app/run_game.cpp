#include "app/run_game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/ad_network.h"
#include "app/data_folder.h"
#include "app/display_check.h"
#include "app/driving_window.h"
#include "app/game_data.h"
#include "app/known_settings.h"
#include "app/script_runner.h"
#include "app/window_events.h"
#include "app/window_placement.h"
#include "engine/anim/animator.h"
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
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store_snapshot.h"
#include "engine/core/script_autoplay.h"
#include "game/level/level_file.h"
#include "game/level/play_request.h"
#include "game/state/game_utils.h"
#include "game/sound/game_clip_library.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/net/http_client.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/game_scenes.h"
#include "scenes/gameplay_scene.h"

namespace app {
namespace {

constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
constexpr double kLongestFrameSeconds = 0.25;  // a stall longer than this is not simulated
constexpr const char* kStoreFileName = "store.sqlite";

// The signal that asked for a clean quit (SIGINT, SIGTERM or SIGHUP), 0 while none did.
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

std::string StopSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

// The player's render quality in the store, if one was ever saved.
std::optional<int> SavedQuality(const engine::KeyValueStore& store) {
    if (!store.HasKey(game::GameUtils::TAG_GRAPHICS)) return std::nullopt;
    return store.GetInt(game::GameUtils::TAG_GRAPHICS, engine::kDefaultQuality);
}

// Sets --quality, else the saved "Graphics" setting (out of range: clamped, said so), else medium, and
// logs what the renderer then holds.
void ApplyQuality(engine::Renderer& renderer, const std::optional<int>& flag, const std::optional<int>& saved) {
    std::string source = " (the default)";
    int level = engine::kDefaultQuality;
    if (flag) {
        level = *flag;
        source = " (--quality)";
    } else if (saved) {
        level = std::clamp(*saved, engine::kLowestQuality, engine::kHighestQuality);
        source = level == *saved ? " (the saved Graphics setting)" : " (the saved Graphics setting " + std::to_string(*saved) + " is not 0..2)";
    }
    renderer.SetQuality(level);
    engine::Log("render: quality " + std::to_string(renderer.Quality().level) + source);
}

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

// The assets folder: --assets, else the one beside the executable (empty when it has none).
std::filesystem::path AssetsFolder(const Options& options) {
    if (options.assetsDir) return *options.assetsDir;
    std::string looked;
    return InstalledGameData(looked);
}

// Every bus file is read once at start, so that a bad one stops the game with its file and field
// named instead of when the player picks that bus. Empty when all are good.
std::string CheckBusPresets(const vehicle::BusPresets& buses) {
    for (int bus = 0; bus < vehicle::BusPresets::kBusCount; ++bus) {
        std::string error;
        if (!buses.Load(bus, error)) return error;
    }
    return {};
}

engine::Settings LoadSettings(const Options& options, bool& ok) {
    const std::filesystem::path assets = AssetsFolder(options);
    std::string error;
    std::optional<engine::Settings> loaded = engine::Settings::LoadFile(assets / "config" / "settings.json", error);
    engine::Settings settings;
    if (loaded) {
        settings = std::move(*loaded);
        DropUnusableSettings(settings, (assets / "config" / "settings.json").string());
    } else {
        engine::Log(error + "; using built-in defaults");  // the error names the file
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

// Reads only, so it may run beside a game; every file is left as it was, a damaged one too.
int PrintStore(const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "busline: the data folder %s is not a folder\n", dataDir.c_str());
        return 2;
    }
    const std::filesystem::path file = dataDir / kStoreFileName;
    const engine::StoreSnapshot snapshot = engine::ReadStoreSnapshot(file);
    switch (snapshot.outcome) {
        case engine::StoreSnapshot::Outcome::NoFile:
            std::fprintf(stderr, "busline: nothing saved yet: there is no store at %s\n", file.c_str());
            return 0;
        case engine::StoreSnapshot::Outcome::Unreadable:
            std::fprintf(stderr, "busline: cannot read the store %s (%s); left it as it is\n", file.c_str(),
                         snapshot.reason.c_str());
            return 1;
        case engine::StoreSnapshot::Outcome::Read: break;
    }
    if (snapshot.entries.empty()) {
        std::fprintf(stderr, "busline: the store %s holds no entries\n", file.c_str());
        return 0;
    }
    // Written byte for byte: a key may hold any byte, NUL included.
    for (const auto& [key, value] : snapshot.entries) {
        std::fwrite(key.data(), 1, key.size(), stdout);
        std::fputc('=', stdout);
        std::fwrite(value.data(), 1, value.size(), stdout);
        std::fputc('\n', stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "busline: cannot write the store's entries to standard output\n");
        return 1;
    }
    return 0;
}

// The displays a remembered window must fit on; none under SDL's offscreen driver, whose
// made-up display would only shrink the pictures tests take.
std::vector<DesktopRect> DisplaysToFit() {
    std::string error;
    const std::vector<engine::DisplayArea> areas = engine::GameWindow::UsableDisplays(error);
    if (areas.empty()) engine::Log("window: " + error + "; the window is not fitted to a display");
    std::vector<DesktopRect> rects;
    if (std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "offscreen") return rects;
    for (const engine::DisplayArea& a : areas) rects.push_back(DesktopRect{a.xPx, a.yPx, a.widthPx, a.heightPx});
    return rects;
}

// Follows the window as the player moves and resizes it; the size and position of a full-screen
// or maximised window are not its own, so the last windowed ones are kept.
void ObserveWindow(const engine::GameWindow& window, WindowPlacement& placement) {
    placement.fullscreen = window.IsFullscreen();
    if (placement.fullscreen || window.IsMaximized()) return;
    int x = 0, y = 0, width = 0, height = 0;
    window.Position(x, y);
    window.Size(width, height);
    if (width < kSmallestWindowWidth || height < kSmallestWindowHeight) return;
    placement.x = x;
    placement.y = y;
    placement.width = width;
    placement.height = height;
}

std::string Describe(const WindowPlacement& p) {
    std::string text = std::to_string(p.width) + "x" + std::to_string(p.height);
    text += p.x && p.y ? " at " + std::to_string(*p.x) + "," + std::to_string(*p.y) : " centred";
    if (p.fullscreen) text += ", full screen";
    return text;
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
    engine::KeyValueStore& store;
    ScriptRunner* script;           // nullptr without --script
    WindowPlacement* placement;     // the window as it is to be remembered; nullptr when headless
    PointerVisibility pointer{};
    bool ranOutOfSeconds = false;   // --seconds ended the run
    std::string autoplayOutcome{};  // --autoplay: the level's outcome once its panel shows

    // Runs frames until a quit (or the script's end).
    void Run() {
        using Clock = std::chrono::steady_clock;
        // Without a display that waits for vsync, frames are paced to the display's rate.
        const bool pace = window && !window->WaitsForDisplay();
        const auto frameBudget = std::chrono::duration<double>(1.0 / (window ? window->RefreshRateHz() : 60));
        auto last = Clock::now();
        double elapsed = 0.0;  // frame time of the run, also while a full-screen ad covers the game
        while (!platform.QuitRequested() && !g_stopSignal) {
            if (options.seconds && elapsed + 1e-9 >= *options.seconds) {
                ranOutOfSeconds = true;
                break;
            }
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
                if (events.placementChanged) ObserveWindow(*window, *placement);
                if (events.pausedOnFocusLoss) engine::Log("window: focus lost during a level; paused");
                const bool wasHidden = pointer.Hidden();
                if (pointer.Frame(IsDrivingALevel(), events.lastPointerHint) != wasHidden)
                    SDL_ShowCursor(pointer.Hidden() ? SDL_DISABLE : SDL_ENABLE);
                glRenderer->SyncScreenSize();
            }
            if (script) {
                script->AtFrameStart(ScriptTargets{world, input, store, renderer}, dt);
                if (script->Passed() || script->Failed()) break;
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
            if (options.autoplay) {
                const auto* level = world.Service<engine::ScriptAutoplay>();
                if (level && level->HasOutcome()) {
                    autoplayOutcome = level->OutcomeText();
                    break;
                }
            }
        }
    }
};

// --play and --autoplay open a level that has a file; its path for the message when not.
std::string CheckPlayLevel(const Options& options) {
    if (!options.playMode) return {};
    char file[64];
    std::snprintf(file, sizeof file, "levels/%s/level%02d.json", options.playMode->c_str(), options.playLevel);
    const std::filesystem::path path = AssetsFolder(options) / file;
    const std::string flag = options.autoplay ? "--autoplay" : "--play";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return flag + ": " + *options.playMode + " level " + std::to_string(options.playLevel) +
               " is not among the game's levels yet (no " + path.string() + ")";
    // A damaged level file is named with its field now, not found empty at the level's start.
    std::string error;
    if (!game::LoadLevelFile(path, error)) return flag + ": " + error;
    return {};
}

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
    // A malformed script is reported before anything runs.
    std::optional<ScriptRunner> script;
    if (options.script) {
        ParsedScript parsed = LoadScript(*options.script);
        for (const std::string& error : parsed.errors) std::fprintf(stderr, "busline: %s\n", error.c_str());
        if (!parsed.errors.empty()) return 2;
        script.emplace(*options.script, std::move(parsed.steps));
    }
    const std::filesystem::path dataDir = DataFolder(options.dataDir);
    if (dataDir.empty()) {
        std::fprintf(stderr, "busline: no folder for the saved game: set HOME or XDG_DATA_HOME, or pass --data-dir\n");
        return 2;
    }
    if (options.printStore) return PrintStore(dataDir);
    // Held until the store is saved and closed at the end of the run.
    std::string folderProblem;
    const std::optional<engine::FolderLock> folderLock = ClaimDataFolder(dataDir, folderProblem);
    if (!folderLock) {
        std::fprintf(stderr, "busline: %s\n", folderProblem.c_str());
        return 2;
    }

    if (!options.assetsDir) {
        std::string looked;
        if (InstalledGameData(looked).empty()) {
            std::fprintf(stderr, "busline: cannot find the game's data: %s; name its folder with --assets DIR\n",
                         looked.c_str());
            return 1;
        }
    }
    bool settingsOk = false;
    engine::Settings settings = LoadSettings(options, settingsOk);
    if (!settingsOk) return 2;
    vehicle::BusPresets buses(AssetsFolder(options));
    if (const std::string error = CheckBusPresets(buses); !error.empty()) {
        std::fprintf(stderr, "busline: %s\n", error.c_str());
        return 2;
    }
    if (const std::string error = CheckPlayLevel(options); !error.empty()) {
        std::fprintf(stderr, "busline: %s\n", error.c_str());
        return 2;
    }
    if (!options.headless) {
        if (const std::string noDisplay = CheckDisplay(); !noDisplay.empty()) {
            std::fprintf(stderr, "busline: cannot open the game window: %s; to run without a window, use --headless\n",
                         noDisplay.c_str());
            return 1;
        }
    }
    // The game's clips are synthesised on a worker from here on; the first frame does not wait.
    const std::shared_ptr<game::GameClipLibrary> clipSynthesis = game::GameClipLibrary::Shared();

    HeadlessLinkOpener headlessOpener;
    engine::SystemLinkOpener systemOpener;
    engine::LinkOpener& opener = options.headless ? static_cast<engine::LinkOpener&>(headlessOpener) : systemOpener;
    engine::Platform platform(settings, opener);
    engine::KeyValueStore store(dataDir / kStoreFileName);
    const std::optional<int> savedQuality = SavedQuality(store);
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
    // Before the world: it outlives every request handle, and stops and joins its workers last.
    net::HttpClient http;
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
    world.ProvideService(&buses);
    world.ProvideService(&http);
    engine::PosesUnseen posesUnseen;  // headless: poses only looked at are not worked out
    if (options.headless) world.ProvideService(&posesUnseen);
    std::optional<game::PlayRequest> playRequest;
    if (options.playMode) {
        playRequest.emplace();
        game::ParseLevelMode(*options.playMode, playRequest->mode);
        playRequest->level = options.playLevel;
        if (options.playBus) playRequest->bus = *options.playBus;
        playRequest->autoplay = options.autoplay;
        world.ProvideService(&*playRequest);
    }
    scenes::RegisterGameScenes(world);

    const std::string firstScene =
        options.playMode ? std::string(scenes::kDirectPlayScene) : options.scene.value_or(scenes::kFirstScene);
    if (!world.HasScene(firstScene)) {
        std::fprintf(stderr, "busline: there is no scene named '%s'\n", firstScene.c_str());
        return 2;
    }

    engine::Renderer* renderer = nullptr;
    engine::GlRenderer* glRenderer = nullptr;
    WindowPlacement rememberedWindow;
    if (options.headless) {
        auto& headless = world.CreateSystem<engine::NullRenderer>();
        headless.SetBuildsOverlays(false);  // nobody sees the UI's triangles
        renderer = &headless;
    } else {
        std::string error;
        const WindowPlacement wanted = FitToDisplays(WithRunFlags(LoadWindowPlacement(store), options), DisplaysToFit());
        engine::WindowSettings windowSettings;
        windowSettings.widthPx = wanted.width;
        windowSettings.heightPx = wanted.height;
        windowSettings.xPx = wanted.x;
        windowSettings.yPx = wanted.y;
        windowSettings.fullscreen = wanted.fullscreen;
        windowSettings.vsync = settings.GetBool(kVsyncSetting, true);
        window = engine::GameWindow::Open(windowSettings, error);
        if (!window) {
            std::fprintf(stderr, "busline: cannot open the game window: %s; to run without a window, use --headless\n",
                         error.c_str());
            return 1;
        }
        SDL_SetWindowMinimumSize(window->Handle(), kSmallestWindowWidth, kSmallestWindowHeight);
        engine::Log("window: " + Describe(wanted) + (window->VsyncAccepted()        ? ", vsync"
                                                            : windowSettings.vsync ? ", no vsync (the driver refused it)"
                                                                                   : ", no vsync") +
                    (RunChoosesWindow(options) ? " (for this run)" : ""));
        rememberedWindow = wanted;
        ObserveWindow(*window, rememberedWindow);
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
    ApplyQuality(*renderer, options.quality, savedQuality);
    renderer->Overlays().Add(fps);
    if (options.stats) renderer->SetWaitForGpu(true);  // so the rendering times hold the GPU's work
    std::optional<ControllerSession> controllers;
    if (window) {
        controllers.emplace(input);
        input.SetKeyLabeller(engine::LayoutKeyLabel);  // keys named as the player's keyboard prints them
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal);  // the terminal closed: keep the progress

    world.LoadSceneNow(firstScene);
    std::optional<engine::FrameTimings> timings;  // fixed size, and only kept for --stats
    if (options.stats) timings.emplace();
    GameLoop loop{options, world,  platform, input, *renderer, window.get(), glRenderer,
                  fps,     timings ? &*timings : nullptr, store, script ? &*script : nullptr,
                  window ? &rememberedWindow : nullptr};
    loop.Run();
    if (g_stopSignal) engine::Log("quit: " + StopSignalName(g_stopSignal) + "; saving the game and quitting");

    int status = 0;
    if (script) {
        script->AtRunEnd(ScriptTargets{world, input, store, *renderer});
        if (!script->Passed() && !script->Failed())
            script->Abandon(input, loop.ranOutOfSeconds ? "still running when --seconds ran out" : "the game quit before the script ended");
        if (script->Failed()) {
            std::fprintf(stderr, "busline: %s\n", script->Failure().c_str());
            status = 1;
        } else {
            engine::Log("script: every step passed");
        }
    }
    if (options.autoplay) {
        if (loop.autoplayOutcome.empty()) {
            std::fprintf(stderr, "busline: --autoplay: the level ended without an outcome\n");
            status = 1;
        } else {
            std::printf("outcome: %s\n", loop.autoplayOutcome.c_str());
            if (loop.autoplayOutcome != "completed") status = 1;
        }
    }
    if (options.screenshot && !WriteScreenshot(*renderer, *options.screenshot)) status = 1;
    if (timings) std::fputs(timings->Report(renderer->FramesDrawn()).c_str(), stdout);

    // A clean quit: every component says goodbye, then the store is made durable.
    renderer->Overlays().Remove(fps);
    world.Shutdown();
    controllers.reset();
    // The window of a run whose command line chose it is not the player's to remember.
    if (window && !RunChoosesWindow(options)) SaveWindowPlacement(store, rememberedWindow);
    if (!store.Save()) return 1;
    return status;
}

}  // namespace app

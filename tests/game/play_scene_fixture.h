#pragma once
// The real play scene of one level, opened as `busline --play MODE LEVEL [--bus N]` does,
// headless: the app's services, a PlayRequest, the physics and an ad network without fill (no
// interstitial holds the level up, and a fail panel comes a second after the fail), optionally a
// null sound output whose time passes with the frames. Frames are 1/60 s, the player's input
// begun anew before each.
#include <functional>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/null_audio_clock.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/level/first_level_hint.h"
#include "game/level/gameplay.h"
#include "game/level/level_data.h"
#include "game/level/level_definition.h"
#include "game/level/level_manager.h"
#include "game/level/play_request.h"
#include "game/level/play_ui.h"
#include "packages/mobileads/mobile_ads.h"
#include "scenes/game_scenes.h"
#include "scenes/gameplay_scene.h"
#include "scene_services.h"

namespace test {

struct PlayOptions {
    game::LevelMode mode = game::LevelMode::Green;
    int level = 1;
    std::optional<int> bus;  // 1..4; empty: the stored selection
    bool sound = false;      // a null sound output (the world's Audio) and its clock
};

class PlayScene : public SceneServices {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit PlayScene(const PlayOptions& options) : SceneServices(1280, 720) {
        // The first level's one-time hint would hold the level still.
        store.SetInt(game::FirstLevelHint::StoreKey(options.mode), 1);
        request.mode = options.mode;
        request.level = options.level;
        request.bus = options.bus;
        if (options.sound) audio.emplace().OpenNullOutput();
        world.emplace();
        world->CreateSystem<engine::PhysicsWorld>();
        if (audio) world->CreateSystem<engine::NullAudioClock>(*audio);
        mobileads::NetworkSettings network;
        network.fillRate = 0.0;
        world->CreateSystem<mobileads::MobileAds>(network);
        if (audio) world->ProvideService(&*audio);
        ProvideTo(*world);
        world->ProvideService(&request);
        scenes::RegisterGameScenes(*world);
    }
    ~PlayScene() { world->Shutdown(); }
    PlayScene(const PlayScene&) = delete;
    PlayScene& operator=(const PlayScene&) = delete;

    // Opens the level and waits (at most 20 s of game time) until the bus stands at its start
    // with the controls shown.
    bool Open() {
        if (!world->LoadSceneNow(scenes::kDirectPlayScene)) return false;
        return StepUntil(
            [&] {
                const game::PlayUI* ui = game::PlayUI::Instance();
                return ui && game::Gameplay::Instance() && Level() && ui->LoadingPanel && !ui->LoadingPanel->ActiveInHierarchy();
            },
            20.0);
    }
    void Frame() {
        input.BeginFrame();
        world->Step(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Steps frames until `done` or `seconds` of game time; true when done.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Seconds(double seconds) { StepUntil([] { return false; }, seconds); }

    template <typename T>
    T* Find() const {
        return world->FindComponent<T>();
    }
    // The level being played, once the level manager has chosen it.
    const game::LevelDefinition* Level() const {
        const game::LevelManager* levels = game::LevelManager::Instance();
        const game::LevelData* data = levels ? levels->LevelData.Get() : nullptr;
        return data ? data->Definition.get() : nullptr;
    }
    // These two once Open has said true.
    game::Gameplay& Gameplay() const { return *game::Gameplay::Instance(); }
    engine::GameObject& Bus() const { return Gameplay().Object(); }

    game::PlayRequest request;
    std::optional<engine::Audio> audio;  // before the world: its sources stop their voices as it goes
    std::optional<engine::World> world;
};

}  // namespace test

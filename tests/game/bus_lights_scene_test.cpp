// The bus's lamps in the real play scene, opened as `--play green 1 --bus N` does, headless:
// the LIGHTS button lights the headlamps' lenses on the nose and the tail lamps at the back,
// and a second press puts them out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/ui_find.h"
#include "game/level/first_level_hint.h"
#include "game/level/gameplay.h"
#include "game/level/play_request.h"
#include "game/level/play_ui.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/game_scenes.h"
#include "scenes/gameplay_scene.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

class PlayedBus {
public:
    explicit PlayedBus(int bus) {
        store.SetString("IsPrivacyPolicyAccepted", "Yes");
        store.SetInt(game::FirstLevelHint::StoreKey(game::LevelMode::Green), 1);
        request.mode = game::LevelMode::Green;
        request.level = 1;
        request.bus = bus;
        world.emplace();
        world->CreateSystem<engine::PhysicsWorld>();
        mobileads::NetworkSettings network;
        network.fillRate = 0.0;
        world->CreateSystem<mobileads::MobileAds>(network);
        world->ProvideService(&store);
        world->ProvideService(&platform);
        world->ProvideService(&screen);
        world->ProvideService(&overlays);
        world->ProvideService(&fonts);
        world->ProvideService(&input);
        world->ProvideService(&buses);
        world->ProvideService(&request);
        scenes::RegisterGameScenes(*world);
    }
    ~PlayedBus() { world->Shutdown(); }

    bool Open() {
        if (!world->LoadSceneNow(scenes::kDirectPlayScene)) return false;
        for (int i = 0; i < static_cast<int>(20.0 / kFrame); ++i) {
            game::PlayUI* ui = game::PlayUI::Instance();
            if (ui && game::Gameplay::Instance() && ui->LoadingPanel && !ui->LoadingPanel->ActiveInHierarchy()) return true;
            Frames(1);
        }
        return false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            input.BeginFrame();
            world->Step(kFrame);
        }
    }

    test::TempDir dir;
    engine::KeyValueStore store{dir.Path() / "store.sqlite"};
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    engine::Platform platform{settings, links};
    engine::Screen screen{1280, 720};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    engine::InputState input;
    vehicle::BusPresets buses{BUSLINE_SOURCE_DIR "/assets"};
    game::PlayRequest request;
    std::optional<engine::World> world;
};

// Where a piece's vertices lie along the bus (its own z), lowest and highest.
std::pair<float, float> AlongBus(const GameObject& bus, const engine::MeshRenderer& r) {
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& p : r.mesh->Data().positions) {
        const float z = bus.InverseTransformPoint(r.Object().TransformPoint(p)).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    return {lo, hi};
}

class BusLightsSceneTest : public ::testing::TestWithParam<int> {};

TEST_P(BusLightsSceneTest, TheLightsButtonLightsTheHeadlampsAndTheTailLampsAndPutsThemOut) {
    PlayedBus level(GetParam());
    ASSERT_TRUE(level.Open());
    game::Gameplay* gameplay = game::Gameplay::Instance();
    game::PlayUI* ui = game::PlayUI::Instance();
    engine::Button* lightsButton = engine::FindButtonByName(*level.world, "HeadlightButton");
    ASSERT_NE(lightsButton, nullptr);
    GameObject& bus = gameplay->Object();
    std::string error;
    const auto tuning = level.buses.Load(GetParam() - 1, error);
    ASSERT_TRUE(tuning) << error;
    const Vec3 half = tuning->chassisHalfExtents;
    GameObject* lenses = bus.Find("Headlights/Lamp");
    GameObject* tails = bus.Find("Headlights/TailGlow");
    ASSERT_NE(lenses, nullptr);
    ASSERT_NE(tails, nullptr);
    const auto* lensLook = lenses->GetComponent<engine::MeshRenderer>();
    const auto* tailLook = tails->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(lensLook && lensLook->mesh && tailLook && tailLook->mesh);
    // The lenses glow on the nose, the tail lamps on the back, both drawn as their colour alone.
    EXPECT_GT(AlongBus(bus, *lensLook).first, half.z) << "the lit lenses are not on the nose";
    // The tail lamps' lit faces stand out past their dark lenses, off the back.
    EXPECT_LT(AlongBus(bus, *tailLook).first, -half.z - 0.025f) << "the lit tail lamps are not on the back";
    EXPECT_LT(AlongBus(bus, *tailLook).second, -half.z + 0.01f) << "the lit tail lamps reach into the bus";
    EXPECT_TRUE(lensLook->material->unlit);
    EXPECT_TRUE(tailLook->material->unlit);

    EXPECT_FALSE(lenses->ActiveInHierarchy()) << "lit before the lights are on";
    EXPECT_FALSE(tails->ActiveInHierarchy());
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        ASSERT_EQ(engine::TapProblem(*level.world, *lightsButton), "") << "the LIGHTS button cannot be pressed";
        ASSERT_TRUE(lightsButton->Click());
        level.Frames(1);
        EXPECT_EQ(ui->IsHeadlightsOn, on);
        EXPECT_EQ(lenses->ActiveInHierarchy(), on);
        EXPECT_EQ(tails->ActiveInHierarchy(), on);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBus, BusLightsSceneTest, ::testing::Range(1, vehicle::BusPresets::kBusCount + 1),
                         [](const ::testing::TestParamInfo<int>& param) { return "Bus" + std::to_string(param.param); });

}  // namespace

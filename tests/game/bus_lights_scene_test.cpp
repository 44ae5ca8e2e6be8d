// The bus's lamps in the real play scene, opened as `--play green 1 --bus N` does, headless:
// the LIGHTS button lights the headlamps' lenses on the nose and the tail lamps at the back,
// and a second press puts them out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_find.h"
#include "game/level/gameplay.h"
#include "game/level/play_ui.h"
#include "packages/vehicle/vehicle_presets.h"
#include "play_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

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
    test::PlayScene level({.mode = game::LevelMode::Green, .level = 1, .bus = GetParam(), .sound = false});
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

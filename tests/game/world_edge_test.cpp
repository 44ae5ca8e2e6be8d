// The edge of the world as the game builds it: the real play scene of a level of each mode,
// opened as `--play` does, headless. A bus driven off any of the four edges of the level ends it
// within 5 s with "The bus left the road", and each other way of failing shows its own text on
// the fail panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/render/material.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "game/level/gameplay.h"
#include "game/level/level_data.h"
#include "game/level/level_file.h"
#include "game/level/level_ground.h"
#include "game/level/play_ui.h"
#include "play_scene_fixture.h"
#include "scenes/bus_prefab.h"
#include "scenes/level_decor.h"
#include "scenes/level_world.h"
#include "scenes/world_edge.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::LevelMode;

constexpr double kFrame = 1.0 / 60.0;

// The real play scene of one level, with the player's keys.
class PlayedLevel : public test::PlayScene {
public:
    PlayedLevel(LevelMode mode, int level)
        : PlayScene({.mode = mode, .level = level, .bus = std::nullopt, .sound = false}) {}

    bool FailShown() const {
        const game::PlayUI* ui = game::PlayUI::Instance();
        return ui && ui->LevelFailPanel && ui->LevelFailPanel->ActiveInHierarchy();
    }
    std::string FailText() const {
        const game::PlayUI* ui = game::PlayUI::Instance();
        return ui && ui->LevelFailMessage ? ui->LevelFailMessage->text : "(no fail message)";
    }
    // Puts the bus down at `at` (its wheels just above the ground), heading `yawDeg` at `speed`.
    void PlaceBus(Vec3 at, float yawDeg, float speed, float rollDeg = 0.0f) {
        const float ground = scenes::FlattenedGroundHeight(*Level(), at.x, at.z);
        Bus().SetPositionAndRotation({at.x, ground + scenes::kRideHeight + 0.2f + at.y, at.z},
                                     engine::Quat::Euler({0.0f, yawDeg, rollDeg}));
        auto* body = Bus().GetComponent<engine::RigidBody>();
        body->SetVelocity(game::YawForward(yawDeg) * speed);
        body->SetAngularVelocity({});
    }
    // The first active object of the level tagged `tag`, or nullptr.
    GameObject* Tagged(const std::string& tag) const {
        for (const auto& o : world->Objects())
            if (o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
        return nullptr;
    }
};

// --- Off each edge -----------------------------------------------------------------------

struct EdgeCase {
    LevelMode mode;
    int level;
    Vec3 out;  // the edge's outward direction
    const char* name;
};
void PrintTo(const EdgeCase& c, std::ostream* o) { *o << c.name; }

float YawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) * 57.2957795f; }

float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) { return game::GroundDistanceToSegment(p, a, b); }

// Whether a bus may run from `from` to `to` without scenery, water or a river in its way: the
// run is about the edge, not about a tree that happens to stand before it.
bool LaneIsClear(const game::LevelDefinition& level, const std::vector<scenes::DecorItem>& decor, Vec3 from, Vec3 to) {
    constexpr float kClearM = 5.0f;
    for (const scenes::DecorItem& item : decor)
        if (DistanceToSegment(item.position, from, to) < std::max(item.halfX, item.halfZ) + kClearM) return false;
    for (const game::LevelVolume& water : level.water)
        if (DistanceToSegment(water.pose.position, from, to) < 0.5f * std::hypot(water.size.x, water.size.z) + kClearM)
            return false;
    for (const game::LevelRiver& river : level.rivers)
        for (size_t i = 1; i < river.points.size(); ++i) {
            const Vec3 a = river.points[i - 1], b = river.points[i];
            for (const float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                const Vec3 p = from + (to - from) * t;
                if (DistanceToSegment(p, a, b) < river.widthM * 0.5f + game::kRiverBankM + kClearM) return false;
            }
        }
    return true;
}

class DriveOffTheEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DriveOffTheEdgeTest, EndsTheLevelWithinFiveSecondsSayingTheBusLeftTheRoad) {
    const EdgeCase& c = GetParam();
    PlayedLevel play(c.mode, c.level);
    ASSERT_TRUE(play.Open());
    const game::LevelDefinition& level = *play.Level();
    const float half = level.ground.sizeM * 0.5f;
    const Vec3 along{c.out.z, 0.0f, -c.out.x};
    // A lane across the edge, 20 m from inside it to the bank's foot, as near the edge's middle
    // as the scenery allows.
    const std::vector<scenes::DecorItem> decor = scenes::PlanDecor(level);
    std::optional<Vec3> start;
    for (int k = 0; k < 40 && !start; ++k) {
        const float offset = static_cast<float>((k + 1) / 2) * 12.0f * (k % 2 ? 1.0f : -1.0f);
        const Vec3 from = c.out * (half - 20.0f) + along * offset, to = c.out * (half + 4.0f) + along * offset;
        if (LaneIsClear(level, decor, from, to)) start = from;
    }
    ASSERT_TRUE(start) << "no lane to the edge clear of scenery";
    play.PlaceBus(*start, YawOf(c.out), 10.0f);
    play.input.SetKey(engine::Key::Up, true);  // the gas, held
    ASSERT_FALSE(play.Gameplay().IsGameOver());
    const bool over = play.StepUntil([&] { return play.Gameplay().IsGameOver(); }, 5.0);
    const Vec3 at = play.Bus().Position();
    ASSERT_TRUE(over) << "the bus is at " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_GT(std::max(std::fabs(at.x), std::fabs(at.z)), half) << "it failed before the edge";
    EXPECT_LT(std::max(std::fabs(at.x), std::fabs(at.z)), half + scenes::kWorldEdgeBankM) << "on the bank, not past it";
    play.input.SetKey(engine::Key::Up, false);
    ASSERT_TRUE(play.StepUntil([&] { return play.FailShown(); }, 3.0));
    EXPECT_EQ(play.FailText(), "The bus left the road");
}

const EdgeCase kEdgeCases[] = {
    {LevelMode::Green, 4, {1, 0, 0}, "GreenEast"},  {LevelMode::Green, 4, {-1, 0, 0}, "GreenWest"},
    {LevelMode::Green, 4, {0, 0, 1}, "GreenNorth"}, {LevelMode::Green, 4, {0, 0, -1}, "GreenSouth"},
    {LevelMode::Snow, 2, {1, 0, 0}, "SnowEast"},    {LevelMode::Snow, 2, {-1, 0, 0}, "SnowWest"},
    {LevelMode::Snow, 2, {0, 0, 1}, "SnowNorth"},   {LevelMode::Snow, 2, {0, 0, -1}, "SnowSouth"},
    {LevelMode::City, 1, {1, 0, 0}, "CityEast"},    {LevelMode::City, 1, {-1, 0, 0}, "CityWest"},
    {LevelMode::City, 1, {0, 0, 1}, "CityNorth"},   {LevelMode::City, 1, {0, 0, -1}, "CitySouth"},
};

INSTANTIATE_TEST_SUITE_P(Edges, DriveOffTheEdgeTest, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& param) { return std::string(param.param.name); });

// --- Each way of failing, its own text ------------------------------------------------------

struct FailCase {
    const char* name;
    LevelMode mode;
    int level;
    // Puts the bus where it fails; false when the level has nothing for it.
    std::function<bool(PlayedLevel&)> setUp;
    double within;  // seconds of game time
    const char* text;
};
void PrintTo(const FailCase& c, std::ostream* o) { *o << c.name; }

// The bus at its start, put back down as `roll` says.
bool AtStart(PlayedLevel& play, float rollDeg, float raise) {
    const game::LevelDefinition& level = *play.Level();
    play.PlaceBus(level.start.position + Vec3{0.0f, raise, 0.0f}, level.start.yawDeg, 0.0f, rollDeg);
    return true;
}

class FailTextTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailTextTest, TheFailPanelSaysWhy) {
    const FailCase& c = GetParam();
    PlayedLevel play(c.mode, c.level);
    ASSERT_TRUE(play.Open());
    ASSERT_TRUE(c.setUp(play)) << "the level has nothing to fail on";
    ASSERT_TRUE(play.StepUntil([&] { return play.Gameplay().IsGameOver(); }, c.within));
    ASSERT_TRUE(play.StepUntil([&] { return play.FailShown(); }, 3.0));
    EXPECT_EQ(play.FailText(), c.text);
}

const FailCase kFailCases[] = {
    {"Water", LevelMode::Green, 1,
     [](PlayedLevel& play) {
         GameObject* water = play.Tagged("Water");
         if (!water) return false;
         play.Bus().SetPositionAndRotation(water->Position() + Vec3{0.0f, 0.5f, 0.0f}, water->Rotation());
         return true;
     },
     1.0, "The bus drove into the water"},
    {"PassengerHit", LevelMode::Snow, 3,
     [](PlayedLevel& play) {
         // One waiting at the second stop: the first stop's volume lies beside its own people.
         GameObject* group = play.world->FindObject("Passengers2", false);
         GameObject* person = group && !group->Children().empty() ? group->Children().front()->Find("Personal") : nullptr;
         if (!person || !person->CompareTag("Passenger")) return false;
         play.Bus().SetPositionAndRotation(person->Position() + Vec3{0.0f, 0.5f, 0.0f}, play.Bus().Rotation());
         return true;
     },
     1.0, "The bus hit a passenger"},
    {"OnItsSide", LevelMode::City, 2, [](PlayedLevel& play) { return AtStart(play, 90.0f, 1.5f); }, 5.0, "The bus tipped over"},
    {"OnItsRoof", LevelMode::Green, 2, [](PlayedLevel& play) { return AtStart(play, 180.0f, 3.5f); }, 5.0, "The bus tipped over"},
    {"ThroughTheGround", LevelMode::Snow, 5, [](PlayedLevel& play) { return AtStart(play, 0.0f, -12.0f); }, 1.0,
     "The bus left the road"},
};

INSTANTIATE_TEST_SUITE_P(Causes, FailTextTest, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<FailCase>& param) { return std::string(param.param.name); });

// A bus put on its side is no fail for the first seconds: the rule waits three seconds.
TEST(TippedBus, IsNoFailBeforeThreeSeconds) {
    PlayedLevel play(LevelMode::Green, 3);
    ASSERT_TRUE(play.Open());
    AtStart(play, 90.0f, 1.5f);
    EXPECT_FALSE(play.StepUntil([&] { return play.Gameplay().IsGameOver(); }, 2.9));
    EXPECT_TRUE(play.StepUntil([&] { return play.Gameplay().IsGameOver(); }, 1.0));
}

// A bus standing at the start of every mode's first level, idling for 8 s, fails nothing.
TEST(WorldEdge, AStandingBusIsNoFail) {
    for (const LevelMode mode : {LevelMode::Green, LevelMode::Snow, LevelMode::City}) {
        PlayedLevel play(mode, 1);
        ASSERT_TRUE(play.Open());
        EXPECT_FALSE(play.StepUntil([&] { return play.Gameplay().IsGameOver(); }, 8.0)) << game::LevelModeName(mode);
    }
}

// --- Every level is closed ----------------------------------------------------------------

struct LevelCase {
    LevelMode mode;
    int level;
};
void PrintTo(const LevelCase& c, std::ostream* o) { *o << game::LevelModeName(c.mode) << " " << c.level; }

std::vector<LevelCase> EveryLevel() {
    std::vector<LevelCase> out;
    for (const LevelMode mode : {LevelMode::Green, LevelMode::Snow, LevelMode::City})
        for (int level = 1; level <= 15; ++level) out.push_back({mode, level});
    return out;
}

class ClosedWorldTest : public ::testing::TestWithParam<LevelCase> {};

// Whichever way the bus heads from anywhere near the middle, the bank stands in its way at the
// edge, and the ground is under every point up to the last walls: there is no way out.
TEST_P(ClosedWorldTest, TheBankRisesAtEveryEdgeAndTheGroundReachesTheLastWalls) {
    const LevelCase& c = GetParam();
    char file[64];
    std::snprintf(file, sizeof file, "/assets/levels/%s/level%02d.json", game::LevelModeName(c.mode), c.level);
    std::string error;
    const std::optional<game::LevelDefinition> level = game::LoadLevelFile(std::string(BUSLINE_SOURCE_DIR) + file, error);
    ASSERT_TRUE(level) << error;
    engine::World world;
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    const scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, *level, look, "Level", 8);
    objects.root->SetActive(true);
    world.Step(kFrame);
    const float half = level->ground.sizeM * 0.5f;
    const Vec3 start = level->start.position;
    // At the height of a bus's roof from the start, out in 24 directions.
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * 6.28318531f / 24.0f;
        const Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
        engine::RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(start + Vec3{0.0f, 3.0f, 0.0f}, dir, 2000.0f, &hit)) << "open towards " << i * 15 << " degrees";
        const float out = scenes::OutsideLevelSquare(level->ground, hit.point.x, hit.point.z);
        if (out > 0.0f) {  // (a hill inside the square may stand in the way first)
            EXPECT_LE(out, scenes::kWorldEdgeFootM + scenes::kWorldEdgeBankM) << "towards " << i * 15 << " degrees";
            EXPECT_EQ(hit.collider->Object().Name(), "GroundShape") << "towards " << i * 15 << " degrees";
        }
    }
    // The ground is under the edge's far end, and the bank's crest is high all round.
    const float reach = half + scenes::kWorldEdgeRimM - 1.0f, crest = half + scenes::kWorldEdgeFootM + scenes::kWorldEdgeBankM;
    for (float t = -reach; t <= reach; t += 37.0f)
        for (const Vec3 p : {Vec3{t, 0, reach}, Vec3{t, 0, -reach}, Vec3{reach, 0, t}, Vec3{-reach, 0, t}}) {
            engine::RaycastHit hit;
            ASSERT_TRUE(physics.Raycast(p + Vec3{0.0f, 300.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 600.0f, &hit)) << p.x << ", " << p.z;
            const Vec3 q = p * (crest / reach);
            EXPECT_GT(scenes::FlattenedGroundHeight(*level, q.x, q.z), 12.0f) << "the crest at " << q.x << ", " << q.z;
        }
    // The solid ground is in pieces (the square, the edge's strips): across their seams on the
    // verge it is the drawn ground, with no step or gap. Along the grid's lines (every 4 m from the
    // middle) the drawn and the solid heightfield agree whichever way a cell is split.
    game::LevelTerrain drawn(*level);
    for (float out = 8.0f; out <= 16.0f; out += 0.5f)
        for (const float along : {-172.0f, 0.0f, 128.0f})
            for (const Vec3 p : {Vec3{half + out, 0, along}, Vec3{-half - out, 0, along}, Vec3{along, 0, half + out},
                                 Vec3{along, 0, -half - out}}) {
                engine::RaycastHit hit;
                ASSERT_TRUE(physics.Raycast(p + Vec3{0.0f, 300.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 600.0f, &hit)) << p.x << ", " << p.z;
                if (hit.collider->Object().Name() != "GroundShape") continue;  // the city's kerb
                EXPECT_NEAR(hit.point.y, drawn.HeightAt(p.x, p.z), 0.02f) << p.x << ", " << p.z;
            }
    world.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Levels, ClosedWorldTest, ::testing::ValuesIn(EveryLevel()),
                         [](const ::testing::TestParamInfo<LevelCase>& param) {
                             return std::string(game::LevelModeName(param.param.mode)) + std::to_string(param.param.level);
                         });

}  // namespace

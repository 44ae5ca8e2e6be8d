// A level's data turned into scene objects: the ground the bus drives on, the volumes the level
// logic shows in turn, and what each carries.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"
#include "scenes/level_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A straight road north with a hill beside it: a checkpoint, one stop with two passengers, the
// drop point; a coin, a gate and a pond off the road.
game::LevelDefinition SmallLevel() {
    game::LevelDefinition level;
    level.level = 1;
    level.start = {{0.0f, 0.0f, -80.0f}, 0.0f};
    // The hill in the last braces stands at x 60, z 0, well away from the road, and is the one the
    // ground test measures.
    level.ground = {240.0f, 4.0f, 0.0f, 6.0f, {{60.0f, 0.0f, 30.0f, 12.0f}}};
    // The road runs along x = 0 and is 8 m wide, so the land has to be level out to 4 m on either
    // side.
    level.roads.push_back({"main", 8.0f, {{0, 0, -100}, {0, 0, -50}, {0, 0, 0}, {0, 0, 50}, {0, 0, 100}}});
    const game::LevelVolume checkpoint{{{0.0f, 0.0f, -40.0f}, 0.0f}, {8.0f, 4.0f, 2.0f}};
    const game::LevelVolume stop{{{1.5f, 0.0f, 0.0f}, 0.0f}, {3.0f, 3.5f, 12.0f}};
    level.stops.push_back({stop, {{"Male2", {7.0f, 0.0f, 1.0f}, 1.2f}, {"Female1", {7.5f, 0.0f, -1.5f}, 1.1f}}});
    // The number before each volume names the stop it belongs to. The first checkpoint has -1, for
    // none, and gets a volume of its own; the second has 0 and reuses the volume of the first
    // stop.
    level.checkpoints = {{-1, checkpoint}, {0, stop}};
    level.dropPoint = {{{1.5f, 0.0f, 80.0f}, 0.0f}, {3.0f, 3.5f, 12.0f}};
    level.coins = {{0.0f, 0.0f, -60.0f}};
    level.gates.push_back({{{0.0f, 0.0f, 30.0f}, 0.0f}, 8.0f});
    // The pose gives the bottom of the water: -1.7 plus the height of 1.2 puts the water line at
    // -0.5.
    level.water.push_back({{{-40.0f, -1.7f, 20.0f}, 0.0f}, {20.0f, 1.2f, 20.0f}});  // its water line 0.5 m under the land
    return level;
}

// Members are set up in the order they are declared, and the last one builds the level. Physics,
// the level data and the materials therefore have to stay above it.
class LevelWorldTest : public ::testing::Test {
protected:
    engine::World world;
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    game::LevelDefinition level = SmallLevel();
    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    // The 9 is the layer asked for the passengers, which the first test reads back from each
    // person.
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, look, "GreenLevel1", 9);

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60.0);
    }
    // Casts a ray straight down from 60 m, well above the 12 m hill, and returns the height of
    // what it meets. A miss is recorded as a failure but does not stop the test.
    float GroundUnder(float x, float z) {
        engine::RaycastHit hit;
        EXPECT_TRUE(physics.Raycast({x, 60.0f, z}, {0.0f, -1.0f, 0.0f}, 200.0f, &hit)) << x << "," << z;
        return hit.point.y;
    }
};

TEST_F(LevelWorldTest, EveryObjectTheLevelShowsInTurnIsThereInOrderAndStartsAsTheLevelExpects) {
    // The whole level starts switched off. That is why the checks below ask for each object's own
    // flag: under an inactive root, the state in the hierarchy would be false for all of them.
    EXPECT_FALSE(objects.root->ActiveSelf());
    // The sizes are asserted before the elements are read, since an index past the end would be
    // undefined behaviour and not a clean failure.
    ASSERT_EQ(objects.checkPoints.size(), 2u);
    EXPECT_EQ(objects.checkPoints[0]->Tag(), "CP");
    EXPECT_EQ(objects.checkPoints[1]->GetComponent<engine::Collider>(), nullptr) << "a stop's slot has nothing to touch";
    for (auto* cp : objects.checkPoints) EXPECT_FALSE(cp->ActiveSelf());
    ASSERT_EQ(objects.pickPoints.size(), 1u);
    EXPECT_EQ(objects.pickPoints[0]->Tag(), "PickPoint");
    EXPECT_TRUE(objects.pickPoints[0]->ActiveSelf()) << "the first stop shows from the start";
    ASSERT_NE(objects.dropPoint, nullptr);
    EXPECT_EQ(objects.dropPoint->Tag(), "DropPoint");
    EXPECT_FALSE(objects.dropPoint->ActiveSelf());
    ASSERT_EQ(objects.mapDestinations.size(), 2u);
    // The drop point closes the list, after the stop.
    EXPECT_EQ(objects.mapDestinations.back(), objects.dropPoint);
    ASSERT_EQ(objects.passengerGroups.size(), 1u);
    // The order follows the level's data, so each name can be checked by its index.
    const auto& people = objects.passengerGroups[0]->Children();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0]->Name(), "Male2");
    EXPECT_EQ(people[1]->Name(), "Female1");
    for (auto* person : people) {
        EXPECT_EQ(person->Layer(), 9);
        EXPECT_NE(person->Tag(), "Passenger") << "the walking body must not carry the tag";
        // The tag sits on a child called "Personal" and not on the body that walks, so code that
        // looks for passengers by tag meets the child.
        GameObject* personal = person->Find("Personal");
        ASSERT_NE(personal, nullptr);
        EXPECT_EQ(personal->Tag(), "Passenger");
    }
    for (const char* name : {"Things/Coins1", "Things/Gate1", "Things/Water1"}) EXPECT_NE(objects.root->Find(name), nullptr) << name;
    EXPECT_EQ(objects.root->Find("Things/Water1")->Tag(), "Water");
}

TEST_F(LevelWorldTest, TheGroundIsFlatUnderTheRoadAndRisesIntoItsHills) {
    objects.root->SetActive(true);
    // The level was inactive until now, so the world is stepped once before rays are cast at it.
    Step(1);
    for (float z : {-90.0f, -20.0f, 45.0f}) EXPECT_NEAR(GroundUnder(0.0f, z), 0.0f, 0.05f) << z;
    // Half a metre inside the road's 4 m half width, where a hill blended in too early would show
    // first.
    EXPECT_NEAR(GroundUnder(3.5f, 10.0f), 0.0f, 0.05f) << "the road's edge";
    EXPECT_GT(GroundUnder(60.0f, 0.0f), 10.0f) << "the hill's top";
    // The collision surface is compared with the height function itself. The allowance is wider
    // than on the road because on a slope a surface made of pieces can depart from the function.
    EXPECT_NEAR(GroundUnder(60.0f, 0.0f), scenes::FlattenedGroundHeight(level, 60.0f, 0.0f), 0.3f);
}

// A bus put at a stop's pose rides there on its springs: it neither sinks nor jumps.
TEST_F(LevelWorldTest, ABusPutAtAStopStaysWhereItWasPut) {
    objects.root->SetActive(true);
    std::string error;
    auto tuning = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(0, error);
    ASSERT_TRUE(tuning) << error;
    GameObject& bus = scenes::BuildBus(world, {"Bus1", *tuning});
    const Vec3 at = objects.pickPoints[0]->Position();
    // The bus is placed before it is switched on, so it starts at the stop and is not moved there
    // while already being simulated.
    bus.SetLocalPosition(at);
    bus.SetActive(true);
    // Two seconds, enough for a bus set too high or too low to show it. The height may then differ
    // by 5 cm, and the position along the road by 20 cm, which leaves room for a slight roll.
    Step(120);
    EXPECT_NEAR(bus.Position().y, at.y, 0.05f);
    EXPECT_NEAR(bus.Position().z, at.z, 0.2f);
}

}  // namespace

// A traffic car with a body: placed by its transform while frozen, driven by velocity when
// released to physics (here a stand-in that moves bodies by their velocities).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "traffic_test_support.h"

namespace {

using traffic::TrafficCar;
using traffic_test::FakeBody;
using traffic_test::FakePhysics;
using traffic_test::kLaneOffset;
using traffic_test::TrafficWorld;

// Puts one car with a fake body on a road and steps the world, with the body's frozen flag
// deciding who moves the car. While it is frozen the car writes its own transform; once released
// the car writes a velocity each step and the fake physics turns that into movement. Tests flip
// the flag midway and compare positions and the count of velocity writes. The second fixture runs
// the same setup on a grid, for turns.
class TrafficBodyTest : public ::testing::Test {
protected:
    explicit TrafficBodyTest(traffic::RoadGraph graph = traffic_test::Street(300.0f)) : t(std::move(graph)) {
        t.world.AddSystem(physics);
    }
    // Members are destroyed in reverse order, physics before the world in t, so it is taken out of
    // the world first.
    ~TrafficBodyTest() override { t.world.RemoveSystem(physics); }

    TrafficWorld t;
    FakePhysics physics;
    // This reference and the next are to objects made through t, so t has to be declared above
    // them.
    TrafficCar& car = t.AddCar(0, 10.0f, 10.0f);
    FakeBody& body = car.Object().AddComponent<FakeBody>();
};

TEST_F(TrafficBodyTest, AFrozenCarSetsItsTransformAndLeavesTheBodyAlone) {
    engine::Vec3 start = car.Object().Position();
    t.Step(120);
    engine::Vec3 now = car.Object().Position();
    EXPECT_GT(now.z - start.z, 3.0f);
    EXPECT_NEAR(now.x, kLaneOffset, 1e-4f);
    EXPECT_EQ(body.velocityWrites, 0);
    EXPECT_FALSE(car.IsDrivenByPhysics());
}

TEST_F(TrafficBodyTest, AReleasedCarDrivesByVelocityNotByTransform) {
    t.world.RemoveSystem(physics);  // nothing moves the body: only the car's own writes show
    t.Step(60);
    body.frozen = false;
    engine::Vec3 held = car.Object().Position();
    t.Step(30);
    EXPECT_EQ(car.Object().Position(), held);
    // One write per step: 30 steps, 30 writes.
    EXPECT_EQ(body.velocityWrites, 30);
    EXPECT_TRUE(car.IsDrivenByPhysics());
    EXPECT_GT(car.Speed(), 0.5f);
    // The lane runs along +z, so all of the speed shows in z.
    EXPECT_NEAR(body.velocity.z, car.Speed(), 1e-4f);
    EXPECT_NEAR(body.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(body.yawRate, 0.0f, 1e-3f);
}

TEST_F(TrafficBodyTest, ARefrozenCarCarriesOnFromWherePhysicsLeftIt) {
    t.Step(60);
    body.frozen = false;
    t.Step(120);
    // A knock sideways while released.
    car.Object().SetPosition(car.Object().Position() + engine::Vec3{1.0f, 0, 0});
    t.Step();
    engine::Vec3 knocked = car.Object().Position();
    int writes = body.velocityWrites;
    body.frozen = true;
    t.Step();
    // One step of driving plus 5 cm: at 9 m/s that is 0.2 m, so snapping back the 1 m to the lane
    // would fail.
    EXPECT_LT(engine::Distance(car.Object().Position(), knocked), car.Speed() / 60.0f + 0.05f) << "no jump";
    t.Step(600);
    EXPECT_EQ(body.velocityWrites, writes);
    EXPECT_NEAR(car.Object().Position().x, kLaneOffset, 0.01f) << "back on its lane";
}

class ReleasedOnAGridTest : public TrafficBodyTest {
protected:
    ReleasedOnAGridTest() : TrafficBodyTest(traffic::RoadGraph::Grid(3, 3, 50.0f, kLaneOffset)) {}
};

TEST_F(ReleasedOnAGridTest, PhysicsCarriesItAlongTheRoadThroughTurns) {
    body.frozen = false;
    int lane = car.Lane(), laneChanges = 0;
    float worst = 0.0f;
    for (int frame = 0; frame < 3000; ++frame) {
        t.Step();
        // How far the body strays from the route point that belongs to the car's own arc length.
        worst = std::max(worst, engine::Distance(car.Object().Position(), car.Route().PointAt(car.ArcLength())));
        if (car.Lane() != lane) ++laneChanges;
        lane = car.Lane();
    }
    EXPECT_LT(worst, 0.6f);
    EXPECT_GE(laneChanges, 4);
    EXPECT_EQ(body.velocityWrites, 3000);
}

}  // namespace

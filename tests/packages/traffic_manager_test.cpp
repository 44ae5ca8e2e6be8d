// The traffic as a whole: populating, lane lists, switching it off and on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "traffic_test_support.h"

namespace {

using traffic::RoadGraph;
using traffic::TrafficCar;
using traffic_test::kLaneOffset;
using traffic_test::TrafficWorld;

// Tests the manager over its whole life: filling a road network with cars, keeping a list per
// lane, taking cars out and putting them back, and changing the road under them. The fixture holds
// a 6 x 6 grid with no cars yet and a helper that notes the index of each object it makes. Several
// tests add up the lane lists and compare the sum with the number of cars, which shows up a car
// left out. Two tests build their own world instead, for a short street and for a loaded scene.
class TrafficManagerTest : public ::testing::Test {
protected:
    TrafficWorld t{RoadGraph::Grid(6, 6, 60.0f, kLaneOffset), 4};
    std::vector<int> made;

    int Populate(int count) {
        // The return type is spelled out because a lambda would otherwise return the object by
        // value instead of by reference.
        return t.manager.Populate(t.world, count, [this](engine::World& w, int i) -> engine::GameObject& {
            made.push_back(i);
            return w.CreateObject("car " + std::to_string(i));
        });
    }
};

TEST_F(TrafficManagerTest, PopulateMakesTagsAndSpreadsTheCars) {
    t.manager.SetCruiseSpeedRange(6.0f, 11.0f);
    ASSERT_EQ(Populate(60), 60);
    EXPECT_EQ(made.size(), 60u);
    EXPECT_EQ(made.front(), 0);
    EXPECT_EQ(made.back(), 59);
    std::set<float> speeds;
    std::set<int> lanes;
    for (TrafficCar* car : t.manager.Cars()) {
        EXPECT_EQ(car->Object().Tag(), "Car");
        EXPECT_EQ(car->Object().Parent(), &t.root);
        EXPECT_GE(car->CruiseSpeed(), 6.0f);
        EXPECT_LE(car->CruiseSpeed(), 11.0f);
        speeds.insert(car->CruiseSpeed());
        lanes.insert(car->Lane());
        const auto& lane = t.manager.Graph().Lanes()[car->Lane()];
        // The arc length is at the car's middle, so this keeps nose and tail on the lane.
        EXPECT_GT(car->ArcLength(), car->Settings().length * 0.5f);
        EXPECT_LT(car->ArcLength(), lane.path.Length() - car->Settings().length * 0.5f);
    }
    // A set keeps equal values once, so more than 50 entries means nearly all of the 60 cars
    // differ.
    EXPECT_GT(speeds.size(), 50u);
    EXPECT_GT(lanes.size(), 50u) << "spread over the whole city";
    for (int lane = 0; lane < t.manager.Graph().LaneCount(); ++lane) {
        const auto& cars = t.manager.CarsOnLane(lane);
        for (size_t k = 1; k < cars.size(); ++k)
            EXPECT_GE(traffic_test::GapOnLane(*cars[k - 1], *cars[k]), cars[k]->Settings().minGap);
    }
}

TEST(TrafficPopulateTest, MakesOnlyWhatTheLanesHold) {
    TrafficWorld t(traffic_test::Street(40.0f));
    engine::LogCapture log;
    int count = 0;
    int made = t.manager.Populate(t.world, 20, [&count](engine::World& w, int) -> engine::GameObject& {
        ++count;
        return w.CreateObject("car");
    });
    // No object is made for a car that finds no room.
    EXPECT_EQ(made, count);
    // Each lane has 29.5 - 9.5 = 20 m to use, 40 m for both; 40 / 7 is 5.7, so five cars.
    EXPECT_EQ(made, 5);  // two lanes of 29.5 m, 4.75 m kept free at each end, 7 m a car
    EXPECT_TRUE(log.Contains("made 5 of 20"));
    t.Step(600);
    for (TrafficCar* a : t.manager.Cars())
        for (TrafficCar* b : t.manager.Cars())
            if (a != b) {
                EXPECT_FALSE(traffic_test::Overlap(*a, *b));
            }
}

TEST(TrafficSceneTest, CarsMadeWhileTheSceneIsBuiltDriveOnceItIsLoaded) {
    engine::World world;
    world.RegisterScene("City", [](engine::World& w) {
        auto& manager = w.CreateObject("Traffic").AddComponent<traffic::TrafficManager>();
        manager.SetGraph(RoadGraph::Grid(3, 3, 60.0f, kLaneOffset));
        // The cars are made inside the builder, before the world has taken a step; the sum of the
        // lists below shows that they still reach their lanes.
        manager.Populate(w, 12, [](engine::World& inner, int i) -> engine::GameObject& {
            return inner.CreateObject("car " + std::to_string(i));
        });
    });
    ASSERT_TRUE(world.LoadSceneNow("City"));
    auto* manager = world.FindComponent<traffic::TrafficManager>();
    ASSERT_NE(manager, nullptr);
    std::vector<TrafficCar*> cars = manager->Cars();
    ASSERT_EQ(cars.size(), 12u);
    std::vector<engine::Vec3> before;
    for (TrafficCar* car : cars) before.push_back(car->Object().Position());
    for (int i = 0; i < 60; ++i) world.Step(traffic_test::kFrame);
    size_t listed = 0;
    for (int lane = 0; lane < manager->Graph().LaneCount(); ++lane) listed += manager->CarsOnLane(lane).size();
    EXPECT_EQ(listed, cars.size());
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_GT(engine::Distance(cars[i]->Object().Position(), before[i]), 0.5f);
}

TEST_F(TrafficManagerTest, AddCarRefusesAnUnknownLane) {
    engine::LogCapture log;
    EXPECT_EQ(t.manager.AddCar(t.world.CreateObject("car"), 999, 0.0f), nullptr);
    EXPECT_EQ(t.manager.CarsOnLane(-1).size(), 0u);
    EXPECT_EQ(t.manager.Gate(99), nullptr);
    // One line for each of the three refused calls above; the bad lane and gate numbers give an
    // empty list and null.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(t.manager.Cars().empty());
}

TEST_F(TrafficManagerTest, SwitchingTheTrafficOffHidesAndHoldsEveryCar) {
    Populate(30);
    // The cars are moving by now, so a position that stays put afterwards means they are held.
    t.Step(60);
    std::vector<engine::Vec3> before;
    for (TrafficCar* car : t.manager.Cars()) before.push_back(car->Object().Position());
    t.manager.SetTrafficActive(false);
    t.Step(120);
    std::vector<TrafficCar*> cars = t.manager.Cars();
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_FALSE(cars[i]->Object().ActiveInHierarchy());
        EXPECT_EQ(cars[i]->Object().Position(), before[i]);
    }
    for (int lane = 0; lane < t.manager.Graph().LaneCount(); ++lane) EXPECT_TRUE(t.manager.CarsOnLane(lane).empty());
    t.manager.SetTrafficActive(true);
    EXPECT_TRUE(t.manager.IsTrafficActive());
    // Counted before the next step: switching on fills the lists itself.
    size_t listed = 0;
    for (int lane = 0; lane < t.manager.Graph().LaneCount(); ++lane) listed += t.manager.CarsOnLane(lane).size();
    EXPECT_EQ(listed, cars.size());
    t.Step(30);
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_NE(cars[i]->Object().Position(), before[i]);
}

TEST_F(TrafficManagerTest, ADestroyedCarLeavesItsLane) {
    TrafficCar& behind = t.AddCar(0, 5.0f, 10.0f);
    TrafficCar& ahead = t.AddCar(0, 20.0f, 10.0f);
    ASSERT_EQ(t.manager.CarsOnLane(0).size(), 2u);
    ahead.Object().Destroy();
    // The lists are looked at one step after the call to Destroy, not straight after it.
    t.Step();
    ASSERT_EQ(t.manager.CarsOnLane(0).size(), 1u);
    EXPECT_EQ(t.manager.CarsOnLane(0)[0], &behind);
    EXPECT_EQ(t.manager.Cars().size(), 1u);
}

TEST_F(TrafficManagerTest, ANewGraphTakesTheCarsAlong) {
    Populate(10);
    // The cars stood on a grid with many lanes; the street has only lanes 0 and 1, so the old lane
    // numbers no longer fit, and the two counts below cover the whole road.
    t.manager.SetGraph(traffic_test::Street(500.0f));
    size_t listed = t.manager.CarsOnLane(0).size() + t.manager.CarsOnLane(1).size();
    EXPECT_EQ(listed, 10u);
    t.Step(600);
    for (TrafficCar* a : t.manager.Cars())
        for (TrafficCar* b : t.manager.Cars())
            if (a != b) {
                EXPECT_FALSE(traffic_test::Overlap(*a, *b));
            }
}

}  // namespace

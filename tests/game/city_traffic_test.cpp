// The city traffic on the engine's physics with the bus's traffic handler: cars near the bus
// are real bodies, the others frozen and moved along their lanes.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "game/level/gameplay.h"
#include "game/level/traffic_handler.h"
#include "packages/traffic/rigid_traffic_body.h"
#include "packages/traffic/road_graph.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"
#include "support/physics_fixture.h"

namespace {

using engine::RigidbodyConstraints::FreezeAll;

// A flat ground, a bus with its traffic handler volume, and 24 identical cars on a small street
// grid. The cars start frozen, so a car driven by physics during a test was released while the
// steps ran.
class CityTrafficTest : public test::PhysicsFixture {
protected:
    traffic::TrafficManager* manager = nullptr;
    engine::GameObject* bus = nullptr;

    void SetUp() override {
        Ground(0.0f);
        auto& busObject = Body("Bus", {0, 1.0f, 0}, {2.5f, 2, 12}, 11000.0f);
        // A kinematic bus stays where the test puts it; neither gravity nor a car running into it
        // moves it.
        busObject.GetComponent<engine::RigidBody>()->SetKinematic(true);
        busObject.AddComponent<game::Gameplay>();
        bus = &busObject;
        auto& handler = Volume("TrafficHandler", {0, 0, 0}, {40, 8, 50}, false);
        handler.AddComponent<game::TrafficHandler>();
        // Switched on after the handler component has been added, so the volume goes live with its
        // handler in place.
        handler.SetActive(true);

        auto& traffic = world.CreateObject("Traffic");
        manager = &traffic.AddComponent<traffic::TrafficManager>();
        manager->SetGraph(traffic::RoadGraph::Grid(4, 4, 80.0f, 1.75f));
        manager->SetBus(bus);
        // The factory builds a complete car, still inactive, and ignores the index it is given.
        // The cars are activated together once all 24 are populated.
        manager->Populate(world, 24, [](engine::World& w, int) -> engine::GameObject& {
            auto& car = w.CreateObject("Car", nullptr, false);
            auto& box = car.AddComponent<engine::BoxCollider>();  // the car's origin is on the road
            box.SetSize({1.8f, 1.4f, 4.2f});
            // Half the box's height of 1.4 m, which puts its underside at the car's origin.
            box.SetCenter({0, 0.7f, 0});
            auto& body = car.AddComponent<engine::RigidBody>();
            body.SetMass(1200.0f);
            // Below the box's middle at 0.7 m, which makes a released car harder to tip.
            body.SetCenterOfMass({0, 0.5f, 0});
            body.SetConstraints(FreezeAll);
            car.AddComponent<traffic::RigidTrafficBody>();
            return car;
        });
        for (auto* car : manager->Cars()) car->Object().SetActive(true);
    }
};

TEST_F(CityTrafficTest, CarsNearTheBusAreReleasedAndTheRestDriveFrozen) {
    auto cars = manager->Cars();
    ASSERT_EQ(cars.size(), 24u);
    // The bus parks on the road next to one car.
    const engine::Vec3 nearCar = cars[0]->Object().Position();
    // The offset runs along x, and y = 1 is half the bus's height of 2 m, so it stands on the
    // ground.
    bus->SetPosition({nearCar.x + 6.0f, 1.0f, nearCar.z});
    std::vector<engine::Vec3> start;
    for (auto* car : cars) start.push_back(car->Object().Position());
    int releasedSteps = 0;
    for (int i = 0; i < 600; ++i) {
        Steps(1);
        // Sampled after each step, since a car may be released and frozen again before the run
        // ends. The sum is in car-steps: one car released for 50 steps adds 50.
        for (auto* car : cars) releasedSteps += car->IsDrivenByPhysics();
    }
    EXPECT_GT(releasedSteps, 0);
    int moved = 0, frozenFar = 0;
    for (size_t i = 0; i < cars.size(); ++i) {
        auto& o = cars[i]->Object();
        // Straight-line distance from the start, so a car that circled back close to where it
        // began does not count; 20 of the 24 must pass.
        moved += engine::Distance(o.Position(), start[i]) > 20.0f;
        EXPECT_NEAR(o.Position().y, 0.0f, 0.3f) << "car " << i << " left the road";
        const bool far = engine::Distance(o.Position(), bus->Position()) > 60.0f;
        if (far) {
            EXPECT_EQ(o.GetComponent<engine::RigidBody>()->Constraints(), FreezeAll) << "car " << i;
            ++frozenFar;
        }
    }
    EXPECT_GE(moved, 20);
    // Without a car beyond 60 m, the frozen check in the loop would have tested nothing.
    EXPECT_GT(frozenFar, 0);
}

TEST_F(CityTrafficTest, TrafficHoldsStillAtTimeScaleZero) {
    // Lets the traffic get going first, so that the stop is tested on cars already under way.
    Steps(30);
    std::vector<engine::Vec3> before;
    for (auto* car : manager->Cars()) before.push_back(car->Object().Position());
    world.SetTimeScale(0.0f);
    Steps(120);
    auto cars = manager->Cars();
    // Compared for equality, not nearness, so even a slight creep over the 120 steps fails.
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i]->Object().Position(), before[i]);
}

}  // namespace

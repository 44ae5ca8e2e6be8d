// Cars moved out of the way of a bus put down by code (at a stop) where they queue: which cars
// count as in its way, where they go, and what they leave behind (lane lists, junctions, speed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "packages/traffic/bus_footprint.h"
#include "traffic_test_support.h"

namespace {

using traffic::Footprint;
using traffic::TrafficCar;
using traffic_test::TrafficWorld;

constexpr float kBusHalfWidth = 1.3f, kBusHalfLength = 6.0f;

Footprint BodyOf(const TrafficCar& car) {
    return {car.Object().Position(), car.Object().Forward(), car.Settings().width * 0.5f, car.Settings().length * 0.5f};
}

float GroundDistance(engine::Vec3 a, engine::Vec3 b) {
    engine::Vec3 d = a - b;
    d.y = 0.0f;
    return engine::Length(d);
}

// A bus `along` metres ahead of the car's centre along its lane and `across` metres to its
// right, turned `yawDegrees` from the car's heading.
Footprint BusBy(const TrafficCar& car, float along, float across = 0.0f, float yawDegrees = 0.0f) {
    const engine::Vec3 forward = engine::Normalized(car.Object().Forward());
    const engine::Vec3 right{forward.z, 0.0f, -forward.x};
    const engine::Vec3 busForward = engine::Quat::AngleAxis(yawDegrees, engine::Vec3::Up()).Rotate(forward);
    return {car.Object().Position() + forward * along + right * across, busForward, kBusHalfWidth, kBusHalfLength};
}

// Checks every car: on its lane's list, the lists in order, none inside `area`.
void ExpectTidyAndClearOf(const TrafficWorld& t, const Footprint& area) {
    for (const TrafficCar* car : t.manager.Cars()) {
        EXPECT_FALSE(traffic::Overlaps(area, BodyOf(*car), 0.0f)) << car->Object().Name();
        const auto& onLane = t.manager.CarsOnLane(car->Lane());
        EXPECT_EQ(std::count(onLane.begin(), onLane.end(), car), 1) << car->Object().Name();
    }
    for (int lane = 0; lane < t.manager.Graph().LaneCount(); ++lane) {
        const auto& cars = t.manager.CarsOnLane(lane);
        for (size_t k = 1; k < cars.size(); ++k) EXPECT_LE(cars[k - 1]->ArcLength(), cars[k]->ArcLength());
    }
}

TEST(FootprintOverlapTest, RectanglesMeetOrNotByEveryAxis) {
    const Footprint bus{{0, 0, 0}, {0, 0, 1}, 1.3f, 6.0f};
    struct Case {
        const char* name;
        engine::Vec3 centre, forward;
        float margin;
        bool overlaps;
    } cases[] = {
        {"same place", {0, 0, 0}, {0, 0, 1}, 0.0f, true},
        {"ahead of the nose, apart", {0, 0, 8.5f}, {0, 0, 1}, 0.0f, false},
        {"ahead of the nose, within the margin", {0, 0, 8.5f}, {0, 0, 1}, 0.6f, true},
        {"nose into its tail", {0, 0, 8.0f}, {0, 0, 1}, 0.0f, true},
        {"alongside on the next lane", {3.5f, 0, 0}, {0, 0, 1}, 1.0f, false},
        {"alongside, touching the margin", {3.1f, 0, 0}, {0, 0, 1}, 1.0f, true},
        {"across, corner clear", {3.0f, 0, 7.5f}, {1, 0, 0}, 0.0f, false},
        {"across, over the front corner", {2.0f, 0, 6.5f}, {1, 0, 0}, 0.0f, true},
        // Apart on the diagonal although each box's extents along the world axes would meet.
        {"diagonal, clear", {3.2f, 0, 7.6f}, engine::Normalized(engine::Vec3{1, 0, 1}), 0.0f, false},
        {"higher up counts as on the ground", {0, 3.0f, 0}, {0, 0, 1}, 0.0f, true},
    };
    for (const Case& c : cases) {
        const Footprint car{c.centre, c.forward, 0.9f, 2.25f};
        EXPECT_EQ(traffic::Overlaps(bus, car, c.margin), c.overlaps) << c.name;
        EXPECT_EQ(traffic::Overlaps(car, bus, c.margin), c.overlaps) << c.name << " (turned round)";
    }
}

// A long street with a queue on lane 0 (northbound) and a car on the other lane.
class TrafficClearTest : public ::testing::Test {
protected:
    TrafficWorld t{traffic_test::Street(400.0f), 3};
    TrafficCar* front = nullptr;   // queued at 200 m
    TrafficCar* behind = nullptr;  // queued behind it
    TrafficCar* oncoming = nullptr;

    void SetUp() override {
        front = &t.AddCar(0, 200.0f, 0.0f);
        behind = &t.AddCar(0, 200.0f - 7.0f, 0.0f);
        oncoming = &t.AddCar(1, 150.0f, 0.0f);
        t.Step();
    }
};

TEST_F(TrafficClearTest, TheCarUnderTheBusGoesFarBehindItOntoFreeRoadAndTheOthersStay) {
    const Footprint bus = BusBy(*front, 3.0f);  // nose well past the car's front
    const engine::Vec3 behindWas = behind->Object().Position(), oncomingWas = oncoming->Object().Position();
    engine::LogCapture log;
    EXPECT_EQ(t.manager.MoveCarsOutOf(bus), 1);
    EXPECT_TRUE(log.Contains("moved out of the bus's way"));
    EXPECT_EQ(behind->Object().Position(), behindWas);
    EXPECT_EQ(oncoming->Object().Position(), oncomingWas);
    const engine::Vec3 at = front->Object().Position();
    EXPECT_GE(GroundDistance(at, bus.centre), traffic::kRecycleClearanceM);
    EXPECT_LT(engine::Dot(at - bus.centre, bus.forward), 0.0f) << "behind the bus, out of its driver's sight";
    for (const TrafficCar* other : {behind, oncoming})
        EXPECT_GE(GroundDistance(at, other->Object().Position()), traffic::kRecycleGapM);
    EXPECT_EQ(front->Speed(), 0.0f);
    ExpectTidyAndClearOf(t, bus);
    // It drives on from there like any car: the next steps keep it off the bus and in order.
    front->SetCruiseSpeed(10.0f);
    t.Step(120);
    ExpectTidyAndClearOf(t, bus);
}

TEST_F(TrafficClearTest, CarsInTheWayAreThoseOverTheBusOrWithinItsMarginOnly) {
    struct Case {
        const char* name;
        float along, across, yaw;  // the bus from the car, as BusBy
        bool queue;                // a second car queued 7 m behind it
        int moved;
    } cases[] = {
        {"bus right on it", 0.0f, 0.0f, 0.0f, false, 1},
        {"bus over it and the car queued behind", -3.5f, 0.0f, 0.0f, true, 2},
        {"bus right on it, its tail clear of the queue", 3.0f, 0.0f, 0.0f, true, 1},
        {"car under the nose", -7.5f, 0.0f, 0.0f, false, 1},
        {"car half a metre ahead of the nose", -8.75f, 0.0f, 0.0f, false, 1},
        {"car two metres ahead of the nose", -10.25f, 0.0f, 0.0f, false, 0},
        {"bus alongside", 0.0f, -4.3f, 0.0f, false, 0},
        {"bus across the lane", 0.0f, 0.0f, 90.0f, false, 1},
    };
    for (const Case& c : cases) {
        TrafficWorld w{traffic_test::Street(400.0f), 3};
        TrafficCar& car = w.AddCar(0, 200.0f, 0.0f);
        if (c.queue) w.AddCar(0, 193.0f, 0.0f);
        w.Step();
        const Footprint bus = BusBy(car, c.along, c.across, c.yaw);
        engine::LogCapture log;
        EXPECT_EQ(w.manager.MoveCarsOutOf(bus), c.moved) << c.name;
        ExpectTidyAndClearOf(w, traffic::Sweep(bus, 0.0f, c.moved > 0 ? traffic::kClearOfBusM : 0.0f));
    }
}

TEST_F(TrafficClearTest, WithNowhereFarEnoughTheCarStaysAndItIsLogged) {
    TrafficWorld w{traffic_test::Street(70.0f), 3};
    TrafficCar& car = w.AddCar(0, 30.0f, 0.0f);
    w.Step();
    const engine::Vec3 was = car.Object().Position();
    engine::LogCapture log;
    EXPECT_EQ(w.manager.MoveCarsOutOf(BusBy(car, 0.0f)), 0);
    EXPECT_TRUE(log.Contains("no free place"));
    EXPECT_EQ(car.Object().Position(), was);
    EXPECT_EQ(car.Lane(), 0);
}

TEST_F(TrafficClearTest, AMovedCarLetsGoOfItsJunctionAndItsBodyStops) {
    TrafficWorld w{traffic_test::Street(400.0f), 3};
    TrafficCar& car = w.AddCar(0, 360.0f, 8.0f);
    auto& body = car.Object().AddComponent<traffic_test::FakeBody>();
    ASSERT_TRUE(w.manager.Gate(1));
    for (int i = 0; i < 600 && !car.HoldsJunction(1); ++i) w.Step();
    ASSERT_TRUE(car.HoldsJunction(1));
    ASSERT_EQ(w.manager.Gate(1)->Holders(), 1);
    body.frozen = false;  // near the bus: physics drives it
    w.Step();
    ASSERT_GT(engine::Length(body.velocity), 0.0f);
    engine::LogCapture log;
    EXPECT_EQ(w.manager.MoveCarsOutOf(BusBy(car, 0.0f)), 1);
    EXPECT_FALSE(car.HoldsJunction(1));
    EXPECT_EQ(w.manager.Gate(1)->Holders(), 0);
    EXPECT_EQ(body.velocity, engine::Vec3{});
    EXPECT_EQ(body.yawRate, 0.0f);
}

TEST_F(TrafficClearTest, OffTheBusTakesWhereItStandsNowEvenInTheStepItWasPutThere) {
    engine::GameObject& bus = t.world.CreateObject("Bus");
    bus.SetPosition({100.0f, 0.0f, 0.0f});
    t.manager.SetBus(&bus, kBusHalfWidth, kBusHalfLength);
    t.Step(2);  // the manager has seen the bus far away
    // Put down onto the queue, as a stop does from inside a physics step.
    struct MoveInStep : engine::Component {
        engine::GameObject* bus = nullptr;
        const TrafficCar* car = nullptr;
        int moved = -1;
        void OnPhysicsStep() override {
            if (moved >= 0) return;
            ASSERT_TRUE(car->Manager()->BusFootprint());  // this step's footprint: the old place
            bus->SetPositionAndRotation(car->Object().Position(), car->Object().Rotation());
            moved = car->Manager()->MoveCarsOffBus();
        }
    };
    auto& mover = t.world.CreateObject("Stop").AddComponent<MoveInStep>();
    mover.bus = &bus;
    mover.car = front;
    engine::LogCapture log;
    t.Step();
    EXPECT_EQ(mover.moved, 2) << "the car it was put on and the one queued under its tail";
    ExpectTidyAndClearOf(t, Footprint{bus.Position(), bus.Forward(), kBusHalfWidth, kBusHalfLength});
    bus.SetActive(false);
    EXPECT_EQ(t.manager.MoveCarsOffBus(), 0) << "a hidden bus is in nobody's way";
}

}  // namespace

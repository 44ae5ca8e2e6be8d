// Traffic cars give way to the bus before a junction rather than meeting it in the middle, and
// never wait for good for a bus that waits for them or is parked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "traffic_test_support.h"

namespace {

using traffic::RoadGraph;
using traffic::TrafficCar;
using traffic_test::kFrame;
using traffic_test::kLaneOffset;
using traffic_test::TrafficWorld;

constexpr float kBlock = 60.0f;  // metres between the junctions of a 3 × 3 grid
constexpr float kBusHalfWidth = 1.3f, kBusHalfLength = 6.0f;

// A 3 × 3 grid: the car drives north on the lane into the middle junction (node 4 at 60, 60),
// the bus comes along the eastbound lane of the street across it.
struct Crossing {
    TrafficWorld t{RoadGraph::Grid(3, 3, kBlock, kLaneOffset)};
    int approach = -1;  // lane from node 1 (60, 0) to node 4
    engine::GameObject& bus = t.world.CreateObject("bus");

    Crossing() {
        for (int i = 0; i < t.manager.Graph().LaneCount(); ++i) {
            const auto& lane = t.manager.Graph().Lanes()[static_cast<size_t>(i)];
            if (lane.from == 1 && lane.to == 4) approach = i;
        }
        t.manager.SetBus(&bus, kBusHalfWidth, kBusHalfLength);
    }
    float LaneLength() const { return t.manager.Graph().Lanes()[static_cast<size_t>(approach)].path.Length(); }
    // True while the car's front is past the stop line of the middle junction (or it is beyond).
    bool PastTheLine(const TrafficCar& car) const {
        return car.Lane() != approach || car.ArcLength() + car.Settings().length * 0.5f > LaneLength() + 0.05f;
    }
    // Puts the bus on the eastbound lane, its centre at `x`, heading east.
    void BusAt(float x) {
        bus.SetPositionAndRotation({x, 0.0f, kBlock - kLaneOffset}, engine::Quat::AngleAxis(90.0f, engine::Vec3::Up()));
    }
};

// The bus coming down the street towards the car turns left across the car's lane at the
// junction. When the car makes up its mind the bus is still in its own lane, clear of the car's
// way; the car gives way all the same, and waits at its line rather than in the junction.
TEST(BusGiveWayTest, ACarWaitsAtTheLineForAnOncomingBusTurningAcrossItsWay) {
    Crossing c;
    ASSERT_GE(c.approach, 0);
    TrafficCar& car = c.t.AddCar(c.approach, 20.0f, 10.0f);
    const float laneX = kBlock - kLaneOffset, radius = 6.0f, turnZ = kBlock - kLaneOffset + radius;
    const float startZ = 110.0f, straight = startZ - turnZ, arc = 1.5707963f * radius;
    // Where the bus is after `s` metres: south along its lane, a quarter circle left, then east.
    auto pose = [&](float s, engine::Vec3& at, engine::Vec3& heading) {
        if (s <= straight) {
            at = {laneX, 0.0f, startZ - s};
            heading = {0.0f, 0.0f, -1.0f};
        } else if (s <= straight + arc) {
            const float phi = (s - straight) / radius;
            at = {laneX + radius * (1.0f - std::cos(phi)), 0.0f, turnZ - radius * std::sin(phi)};
            heading = {std::sin(phi), 0.0f, -std::cos(phi)};
        } else {
            at = {laneX + radius + (s - straight - arc), 0.0f, kBlock - kLaneOffset};
            heading = {1.0f, 0.0f, 0.0f};
        }
    };
    const float busSpeed = 8.0f;
    bool waited = false;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        const float s = busSpeed * static_cast<float>(frame + 1) * static_cast<float>(kFrame);
        engine::Vec3 at, heading;
        pose(s, at, heading);
        c.bus.SetPositionAndRotation(at, engine::Quat::AngleAxis(traffic::YawDegrees(heading), engine::Vec3::Up()));
        c.t.Step();
        // From just before its turn until it is clear of the car's lane.
        const bool busOnTheCrossing = s > straight - kBusHalfLength && s < straight + arc + 2.0f * kBusHalfLength;
        if (busOnTheCrossing) {
            ASSERT_FALSE(c.PastTheLine(car)) << "the car met the bus in the junction, " << s << " m along its way";
            waited = true;
        }
    }
    EXPECT_TRUE(waited);
    EXPECT_NE(car.Lane(), c.approach) << "the car never went on after the bus had passed";
}

TEST(BusGiveWayTest, ACarWithTheBusBehindItCrossesWithoutWaitingForIt) {
    Crossing c;
    TrafficCar& car = c.t.AddCar(c.approach, 20.0f, 10.0f);
    // The bus follows the car up the same lane and keeps its distance, as a driver would.
    engine::GameObject& bus = c.bus;
    float busZ = 12.0f;
    for (int frame = 0; frame < 60 * 15 && car.Lane() == c.approach; ++frame) {
        const float carRear = car.Object().Position().z - car.Settings().length * 0.5f;
        busZ = std::min(busZ + 10.0f * static_cast<float>(kFrame), carRear - 3.0f - kBusHalfLength);
        bus.SetPositionAndRotation({kBlock + kLaneOffset, 0.0f, busZ}, engine::Quat::Identity());
        c.t.Step();
    }
    EXPECT_NE(car.Lane(), c.approach) << "the car waited for the bus behind it";
}

TEST(BusGiveWayTest, ABusParkedShortOfTheJunctionHoldsTheCarOnlyForAWhile) {
    Crossing c;
    // The bus stands on the cross street with its nose two metres short of the junction.
    c.BusAt(kBlock - 3.0f * kLaneOffset - 2.0f - kBusHalfLength);
    TrafficCar& car = c.t.AddCar(c.approach, 20.0f, 10.0f);
    c.t.Step(60 * 10);
    EXPECT_FALSE(c.PastTheLine(car)) << "a bus that may drive off any moment is given way to";
    EXPECT_EQ(car.Speed(), 0.0f);
    c.t.Step(60 * 25);
    EXPECT_NE(car.Lane(), c.approach) << "a parked bus held the car for good";
}

}  // namespace

// Traffic cars among others: keeping distance, stopping for the bus, never running into anyone.
#include <ostream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "traffic_test_support.h"

namespace {

using traffic::RoadGraph;
using traffic::TrafficCar;
using traffic_test::kLaneOffset;
using traffic_test::Street;
using traffic_test::TrafficWorld;

// Checks that cars brake for whatever stands or drives ahead on their route: another car on the
// lane, one past a junction, a bus, and a crowd on a grid. Each test places the vehicles, steps
// the world and looks at gaps or overlaps, in part while the cars are still moving, since a brief
// touch would be gone by the end. The follower and bus cases are tables whose rows become
// separately named tests. Lane lists are expected in order from rear to front, so the car ahead is
// the next entry.
struct FollowCase {
    const char* name;
    float leaderCruise, followerCruise, startGap;  // m/s, m/s, metres bumper to bumper
};
// Test names and failure messages show the case, not its raw bytes.
void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

class CarFollowingTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(CarFollowingTest, AFasterCarBehindKeepsTheGapAndNeverOvertakes) {
    const FollowCase& c = GetParam();
    TrafficWorld t(Street(2000.0f));
    TrafficCar& leader = t.AddCar(0, 40.0f, c.leaderCruise);
    // Arc lengths are taken at the middle of each car, so one car length comes off besides the
    // gap: with 4 m cars and a 6 m gap the follower starts at 30, its nose at 32 and the leader's
    // tail at 38.
    float followerAt = 40.0f - c.startGap - leader.Settings().length;
    TrafficCar& follower = t.AddCar(0, followerAt, c.followerCruise);
    float minGap = follower.Settings().minGap;
    for (int frame = 0; frame < 2400; ++frame) {
        t.Step();
        // In 2400 steps, 40 s, even 14 m/s covers only 560 m, so nobody reaches the end of the 2
        // km street.
        ASSERT_EQ(follower.Lane(), 0);
        ASSERT_GE(traffic_test::GapOnLane(follower, leader), minGap - 1e-3f) << "frame " << frame;
    }
    // It did catch up: same speed, at about its time gap.
    EXPECT_NEAR(follower.Speed(), leader.Speed(), 0.3f);
    // With a 2 m minimum and 1.5 s headway, a leader at 6 m/s gives 2 + 6 * 1.5 = 11 m, and the
    // gap must come out under 23 m.
    float settled = minGap + leader.Speed() * follower.Settings().timeHeadway;
    EXPECT_LT(traffic_test::GapOnLane(follower, leader), 2.0f * settled + 1.0f);
    const auto& cars = t.manager.CarsOnLane(0);
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0], &follower);
    EXPECT_EQ(cars[1], &leader);
}

// The last argument makes the test names from the case names, so these must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, CarFollowingTest,
                         ::testing::Values(FollowCase{"FarBehind", 6.0f, 14.0f, 60.0f},
                                           FollowCase{"CloseBehind", 4.0f, 13.0f, 6.0f},
                                           FollowCase{"SlightlyFaster", 9.0f, 10.0f, 20.0f},
                                           FollowCase{"BehindAStandingCar", 0.0f, 12.0f, 30.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CarFollowingAcrossJunctionTest, BrakesInTimeForACarStandingJustPastTheJunction) {
    traffic::RoadNetworkData data;
    data.nodes = {{{0, 0, 0}}, {{0, 0, 100}}, {{0, 0, 200}}};
    data.lanes = {{0, 1, {}, 14.0f}, {1, 2, {}, 14.0f}};
    TrafficWorld t(RoadGraph::Build(data));
    // It is on the next lane, so the car behind finds it only by looking past the end of its own.
    TrafficCar& standing = t.AddCar(1, 12.0f, 0.0f);
    TrafficCar& coming = t.AddCar(0, 20.0f, 12.0f);
    const auto& s = coming.Settings();
    float previousSpeed = 0.0f;
    for (int frame = 0; frame < 1200; ++frame) {
        t.Step();
        // This bounds the speed lost in each step: a car that noticed the other too late would
        // have to break either this or the gap below.
        ASSERT_GE(coming.Speed() - previousSpeed, -s.maxBraking / 60.0f - 1e-4f) << "frame " << frame;
        previousSpeed = coming.Speed();
    }
    ASSERT_EQ(coming.Lane(), 1);
    EXPECT_EQ(coming.Speed(), 0.0f);
    EXPECT_GE(traffic_test::GapOnLane(coming, standing), s.minGap - 1e-3f);
    EXPECT_LT(traffic_test::GapOnLane(coming, standing), s.minGap + 1.0f);
}

// A car on the northbound lane of a long street, and a bus put somewhere.
struct BusCase {
    const char* name;
    engine::Vec3 busAt;   // metres
    float busYaw;         // degrees
    bool blocks;
};
void PrintTo(const BusCase& c, std::ostream* out) { *out << c.name; }

class BusOnThePathTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusOnThePathTest, StopsBeforeTheBusOnlyWhenItBlocksThePath) {
    const BusCase& c = GetParam();
    TrafficWorld t(Street(400.0f));
    TrafficCar& car = t.AddCar(0, 20.0f, 12.0f);
    engine::GameObject& bus = t.world.CreateObject("bus");
    bus.SetPositionAndRotation(c.busAt, engine::Quat::AngleAxis(c.busYaw, engine::Vec3::Up()));
    const float halfWidth = 1.3f, halfLength = 6.0f;
    t.manager.SetBus(&bus, halfWidth, halfLength);
    t.Step(1200);
    float front = car.Object().Position().z + car.Settings().length * 0.5f;
    if (!c.blocks) {
        EXPECT_GT(front, c.busAt.z + 10.0f) << "drove on past it";
        return;
    }
    EXPECT_EQ(car.Speed(), 0.0f);
    // The side of the bus facing the car: lengthwise at z 120 it is 120 - 6 = 114, across the road
    // 120 - 1.3 = 118.7. The bus turned by 180 degrees doesn't block, so that case has already
    // returned.
    float busNear = c.busAt.z - (c.busYaw == 0.0f ? halfLength : halfWidth);
    float gap = busNear - front;
    EXPECT_GE(gap, car.Settings().busStopDistance - 0.05f);
    EXPECT_LE(gap, car.Settings().busStopDistance + 1.0f);
    // The bus drives off the road: the car goes on.
    bus.SetPosition(c.busAt + engine::Vec3{30, 0, 0});
    t.Step(600);
    EXPECT_GT(car.Object().Position().z, c.busAt.z + 10.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BusOnThePathTest,
    ::testing::Values(BusCase{"InTheLane", {kLaneOffset, 0, 120}, 0.0f, true},
                      BusCase{"AcrossTheRoad", {0, 0, 120}, 90.0f, true},
                      BusCase{"OnTheOtherLane", {-kLaneOffset, 0, 120}, 180.0f, false},
                      BusCase{"BehindTheCar", {kLaneOffset, 0, 5}, 0.0f, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TrafficCrowdTest, SixtyCarsOnAGridNeverOverlapAndKeepMoving) {
    TrafficWorld t(RoadGraph::Grid(6, 6, 60.0f, kLaneOffset), 21);
    int made = t.manager.Populate(t.world, 60, [](engine::World& w, int i) -> engine::GameObject& {
        return w.CreateObject("car " + std::to_string(i));
    });
    ASSERT_EQ(made, 60);
    std::vector<TrafficCar*> cars = t.manager.Cars();
    std::vector<engine::Vec3> last;
    std::vector<float> travelled(cars.size(), 0.0f);
    for (auto* car : cars) last.push_back(car->Object().Position());
    for (int frame = 1; frame <= 3600; ++frame) {
        t.Step();
        for (size_t i = 0; i < cars.size(); ++i) {
            // Summed step by step, since a car that went round a block can end near its start.
            travelled[i] += engine::Distance(last[i], cars[i]->Object().Position());
            last[i] = cars[i]->Object().Position();
        }
        // Sixty cars make 1770 pairs to compare; every fourth step still gives 900 looks at them.
        if (frame % 4 != 0) continue;
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t j = i + 1; j < cars.size(); ++j)
                ASSERT_FALSE(traffic_test::Overlap(*cars[i], *cars[j]))
                    << "frame " << frame << ": cars " << i << " and " << j << " on lanes " << cars[i]->Lane()
                    << ", " << cars[j]->Lane();
    }
    size_t listed = 0;
    for (int lane = 0; lane < t.manager.Graph().LaneCount(); ++lane) {
        const auto& onLane = t.manager.CarsOnLane(lane);
        listed += onLane.size();
        for (size_t k = 0; k < onLane.size(); ++k) {
            EXPECT_EQ(onLane[k]->Lane(), lane);
            if (k > 0) {
                EXPECT_LE(onLane[k - 1]->ArcLength(), onLane[k]->ArcLength());
            }
        }
    }
    // Each listed car names that lane as its own, so it can't be on the lists of two lanes, and a
    // smaller total would mean one is missing.
    EXPECT_EQ(listed, cars.size());
    float total = 0.0f;
    for (float d : travelled) {
        EXPECT_GT(d, 100.0f) << "a car got stuck";
        total += d;
    }
    // Over 3600 steps, a minute, 250 m is an average of about 4.2 m/s.
    EXPECT_GT(total / static_cast<float>(cars.size()), 250.0f);
}

}  // namespace

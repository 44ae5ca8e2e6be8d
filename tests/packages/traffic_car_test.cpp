// A traffic car on its own: lanes, junctions, bends, the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "traffic_test_support.h"

namespace {

using traffic::RoadGraph;
using traffic::TrafficCar;
using traffic_test::kFrame;
using traffic_test::kLaneOffset;
using traffic_test::Street;
using traffic_test::TrafficWorld;

// Drives cars over small roads step by step and checks speed, place and lane on the way. The tests
// up to the last add cars by hand at a given lane, distance and cruise speed; the last lets the
// manager fill a grid from a seed, with this helper making bare named objects. A car's arc length
// counts from the start of its present lane, so tests that follow a car treat the step of a lane
// change apart. Nothing outlives a test, since each builds its own world.
engine::GameObject& MakePlainCar(engine::World& world, int index) {
    return world.CreateObject("car " + std::to_string(index));
}

TEST(TrafficCarTest, FollowsItsLaneSmoothlyAndArrivesAtTheNextNode) {
    TrafficWorld t(Street(200.0f));
    TrafficCar& car = t.AddCar(0, 0.0f, 10.0f);
    const auto& lane = t.manager.Graph().Lanes()[0];
    const auto& s = car.Settings();
    float previousAt = 0.0f, previousSpeed = 0.0f, topSpeed = 0.0f;
    int frames = 0;
    while (car.Lane() == 0 && frames < 3600) {
        t.Step();
        ++frames;
        // Arc length starts over on the new lane, so the check that it never falls would fail on
        // this step.
        if (car.Lane() != 0) break;
        engine::Vec3 p = car.Object().Position(), forward = car.Object().Forward();
        // Near the lane's end the route goes over into the U-turn, so the straight-ahead checks
        // stop 1.25 m before it.
        if (car.ArcLength() + 1.25f < lane.path.Length()) {
            EXPECT_NEAR(p.x, kLaneOffset, 1e-3f);
            EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
        }
        EXPECT_GE(car.ArcLength(), previousAt);
        float change = car.Speed() - previousSpeed;
        EXPECT_LE(change, s.maxAcceleration * kFrame + 1e-4f);
        EXPECT_GE(change, -s.maxBraking * kFrame - 1e-4f);
        EXPECT_LE(car.Speed(), 10.0f + 1e-3f);
        previousAt = car.ArcLength();
        previousSpeed = car.Speed();
        topSpeed = std::max(topSpeed, car.Speed());
    }
    ASSERT_EQ(car.Lane(), 1) << "the U-turn is the only way on";
    EXPECT_GT(topSpeed, 9.9f);
    float seconds = static_cast<float>(frames * kFrame);
    // At the full 10 m/s a 190 m lane takes 19 s. The car starts from rest, so it must need more,
    // but less than 10 s extra.
    EXPECT_GT(seconds, lane.path.Length() / 10.0f);
    EXPECT_LT(seconds, lane.path.Length() / 10.0f + 10.0f);
    const auto& back = t.manager.Graph().Lanes()[1];
    EXPECT_LT(engine::Distance(car.Object().Position(), back.path.Points().front()), 1.0f);
}

TEST(TrafficCarTest, TakesARealWayAtEveryJunctionNeverTheUTurn) {
    RoadGraph grid = RoadGraph::Grid(3, 3, 50.0f, kLaneOffset);
    int straight = 0, left = 0, right = 0;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TrafficWorld t(grid, seed);
        TrafficCar& car = t.AddCar(static_cast<int>(seed % 7), 5.0f, 12.0f);
        const RoadGraph& g = t.manager.Graph();
        int lane = car.Lane(), junctions = 0;
        for (int frame = 0; frame < 4800; ++frame) {
            t.Step();
            if (car.Lane() == lane) continue;
            const auto& outgoing = g.Nodes()[g.Lanes()[lane].to].outgoing;
            ASSERT_NE(std::find(outgoing.begin(), outgoing.end(), car.Lane()), outgoing.end());
            EXPECT_FALSE(g.IsUTurn(lane, car.Lane()));
            engine::Vec3 in = g.Lanes()[lane].path.EndDirection(), out = g.Lanes()[car.Lane()].path.StartDirection();
            // Driving along +z, in is (0, 0, 1); a way out along +x gives 1 * 1 - 0 * 0 = 1, a
            // right turn. A dot product above 0.9, within about 26 degrees, counts as straight on
            // whatever the sign.
            float turn = in.z * out.x - in.x * out.z;  // positive: to the right
            (engine::Dot(in, out) > 0.9f ? straight : (turn > 0.0f ? right : left))++;
            lane = car.Lane();
            ++junctions;
        }
        EXPECT_GE(junctions, 6);
    }
    EXPECT_GT(straight, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST(TrafficCarTest, SlowsForTurnsAndSpeedsUpOnStraights) {
    TrafficWorld t(RoadGraph::Grid(3, 3, 60.0f, kLaneOffset), 3);
    TrafficCar& car = t.AddCar(0, 0.0f, 12.0f);
    const RoadGraph& g = t.manager.Graph();
    float lateral = car.Settings().lateralAcceleration;
    float topSpeed = 0.0f, before = car.ArcLength();
    int bendsPassed = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        // Read before the step, which may take the car onto the next lane and change both.
        int lane = car.Lane(), next = car.NextLane();
        t.Step();
        topSpeed = std::max(topSpeed, car.Speed());
        float laneLength = g.Lanes()[lane].path.Length();
        // Leaving the lane means the whole turn has been driven, so the huge value puts all its
        // bends behind the car. At the end of the loop the same case gives a huge negative start,
        // so no bend of the following turn counts as already passed.
        float now = car.Lane() == lane ? car.ArcLength() : 1e9f;
        // Each bend of the turn it drove through this step, at the speed it had there.
        if (const traffic::LanePath* turn = g.Turn(lane, next)) {
            for (const auto& bend : turn->Corners()) {
                // Bends are placed beyond the lane's end: with a 48 m lane and a bend 3 m into the
                // turn the place is 51 m, and it counts only in the step that goes from below 51
                // to 51 or more.
                if (bend.radius > 20.0f || laneLength + bend.at <= before || laneLength + bend.at > now) continue;
                EXPECT_LE(car.Speed(), traffic::BendSpeed(lateral, bend.radius) + 0.15f);
                ++bendsPassed;
            }
        }
        before = car.Lane() == lane ? car.ArcLength() : car.ArcLength() - 1e9f;
    }
    EXPECT_GT(bendsPassed, 30);
    EXPECT_GT(topSpeed, 11.5f);
}

TEST(TrafficCarTest, TimeScaleZeroHoldsTheTrafficStill) {
    TrafficWorld t(Street(200.0f));
    TrafficCar& car = t.AddCar(0, 0.0f, 10.0f);
    t.Step(60);
    engine::Vec3 before = car.Object().Position();
    float speed = car.Speed();
    ASSERT_GT(speed, 1.0f);
    t.world.SetTimeScale(0.0f);
    t.Step(120);
    EXPECT_EQ(car.Object().Position(), before);
    // Compared exactly: the speed is held, not lost, so the car drives on at once when time runs
    // again.
    EXPECT_EQ(car.Speed(), speed);
    t.world.SetTimeScale(1.0f);
    t.Step(30);
    EXPECT_GT(engine::Distance(car.Object().Position(), before), 0.5f);
}

TEST(TrafficCarTest, StopsAtTheEndOfADeadEnd) {
    traffic::RoadNetworkData data;
    data.nodes = {{{0, 0, 0}}, {{0, 0, 80}}};
    data.lanes = {{0, 1, {}, 12.0f}};
    TrafficWorld t(RoadGraph::Build(data));
    TrafficCar& first = t.AddCar(0, 30.0f, 12.0f);
    TrafficCar& second = t.AddCar(0, 5.0f, 12.0f);
    t.Step(1200);
    float halfLength = first.Settings().length * 0.5f;
    EXPECT_EQ(first.Speed(), 0.0f);
    // Arc length is measured at the car's middle, so a 4 m car with its nose at the end of the 80
    // m lane stands at 78.
    EXPECT_NEAR(first.ArcLength(), 80.0f - halfLength, 0.2f);
    EXPECT_EQ(second.Speed(), 0.0f);
    EXPECT_GE(traffic_test::GapOnLane(second, first), second.Settings().minGap - 1e-3f);
    EXPECT_LT(traffic_test::GapOnLane(second, first), second.Settings().minGap + 1.0f);
}

std::vector<engine::Vec3> PositionsAfter600Steps(uint64_t seed) {
    TrafficWorld t(RoadGraph::Grid(4, 4, 50.0f, kLaneOffset), seed);
    t.manager.Populate(t.world, 20, MakePlainCar);
    t.Step(600);
    std::vector<engine::Vec3> out;
    for (TrafficCar* car : t.manager.Cars()) out.push_back(car->Object().Position());
    return out;
}

TEST(TrafficCarTest, SameSeedSamePositions) {
    std::vector<engine::Vec3> a = PositionsAfter600Steps(11);
    // Without this, two empty lists would pass as equal.
    ASSERT_EQ(a.size(), 20u);
    EXPECT_TRUE(a == PositionsAfter600Steps(11));
    // Another seed must give another result, or the seed would have no effect.
    EXPECT_FALSE(a == PositionsAfter600Steps(12));
}

}  // namespace

// The small rules traffic is made of: junction turns, the bus's rectangle, the speed rules.
#include <ostream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "packages/traffic/bus_footprint.h"
#include "packages/traffic/car_driving.h"
#include "packages/traffic/car_route.h"
#include "packages/traffic/junction_gate.h"
#include "traffic_test_support.h"

namespace {

using traffic::JunctionGate;

// The second argument grows as the test goes on and serves as the time of asking. A granted
// Request adds a holder, even on a lane that already holds the gate, and has to be paired with one
// Release: after two grants to lane 3, lane 7 is still refused after the first Release.
TEST(JunctionGateTest, LetsOneIncomingLaneAtATime) {
    JunctionGate gate;
    EXPECT_TRUE(gate.Request(3, 1));
    EXPECT_TRUE(gate.Request(3, 1));  // the car behind on the same lane follows
    EXPECT_FALSE(gate.Request(7, 1));
    gate.Release();
    EXPECT_FALSE(gate.Request(7, 2));
    gate.Release();
    EXPECT_EQ(gate.Holders(), 0);
    EXPECT_TRUE(gate.Request(7, 3));
    EXPECT_EQ(gate.HolderLane(), 7);
}

TEST(JunctionGateTest, AWaitingLaneGoesBeforeMoreCarsOfTheHolder) {
    JunctionGate gate;
    ASSERT_TRUE(gate.Request(1, 1));
    EXPECT_FALSE(gate.Request(2, 1));
    EXPECT_FALSE(gate.Request(1, 2));  // lane 2 asked first
    EXPECT_FALSE(gate.Request(2, 2));  // and keeps asking
    gate.Release();
    // The gate is empty here, yet lane 1 is refused because lane 2 asked at 2 and still has its
    // place. The refused request also puts lane 1 in line, which is why it gets the gate at 4.
    EXPECT_FALSE(gate.Request(1, 3));
    EXPECT_TRUE(gate.Request(2, 3));
    gate.Release();
    EXPECT_TRUE(gate.Request(1, 4));  // and lane 1 is next
}

TEST(JunctionGateTest, ALaneThatStopsAskingLosesItsPlace) {
    JunctionGate gate;
    ASSERT_TRUE(gate.Request(1, 1));
    EXPECT_FALSE(gate.Request(2, 1));  // then lane 2's car goes elsewhere
    gate.Release();
    // Lane 2 last asked at 1, and by 5 that claim has lapsed. In the test above a claim one step
    // old still counted; the exact limit between the two is not pinned here.
    EXPECT_TRUE(gate.Request(1, 5));
}

TEST(ChooseNextLaneTest, NeverTurnsBackWhenAnotherWayLeads) {
    traffic::RoadGraph grid = traffic::RoadGraph::Grid(3, 3, 50.0f, traffic_test::kLaneOffset);
    // A fixed seed keeps the draws repeatable, so 200 tries per lane either find all the ways on
    // or fail the same way each run.
    engine::Random random(7);
    for (int lane = 0; lane < grid.LaneCount(); ++lane) {
        const auto& outgoing = grid.Nodes()[grid.Lanes()[lane].to].outgoing;
        std::vector<int> seen;
        for (int i = 0; i < 200; ++i) {
            int next = traffic::ChooseNextLane(grid, lane, random);
            ASSERT_NE(std::find(outgoing.begin(), outgoing.end(), next), outgoing.end());
            EXPECT_FALSE(grid.IsUTurn(lane, next));
            if (std::find(seen.begin(), seen.end(), next) == seen.end()) seen.push_back(next);
        }
        // The way back is the one left out: a corner leaves 1 choice, an edge 2 and the centre 3.
        EXPECT_EQ(seen.size(), outgoing.size() - 1) << "every other way is taken sometimes";
    }
    traffic::RoadGraph street = traffic_test::Street(100.0f);
    EXPECT_EQ(traffic::ChooseNextLane(street, 0, random), 1);  // the U-turn is the only way
}

// A road merging alongside a street (as a rounded corner road joins it): node 1 on a west-east
// street, with a lane leaving it eastwards that first runs back along the street's westward lane.
TEST(ChooseNextLaneTest, TakesAHairpinOnlyWhenNothingGentlerLeads) {
    traffic::RoadNetworkData data;
    data.nodes = {{{-50, 0, 0}}, {{0, 0, 0}}, {{50, 0, 0}}, {{40, 0, 40}}};
    data.lanes = {
        {2, 1, {{50, 0, 1.75f}, {6, 0, 1.75f}}},                       // 0: westwards into node 1
        {1, 0, {{-6, 0, 1.75f}, {-50, 0, 1.75f}}},                     // 1: on westwards
        {1, 2, {{6, 0, -1.75f}, {50, 0, -1.75f}}},                     // 2: back east (the U-turn)
        {1, 3, {{10, 0, -1.0f}, {25, 0, 8.0f}, {40, 0, 40}}},          // 3: the corner, leaving eastwards
        {0, 1, {{-50, 0, -1.75f}, {-6, 0, -1.75f}}},                   // 4: eastwards into node 1
    };
    const traffic::RoadGraph graph = traffic::RoadGraph::Build(data);
    ASSERT_EQ(graph.LaneCount(), 5);
    engine::Random random(3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(traffic::ChooseNextLane(graph, 0, random), 1) << "westwards: straight on only";
    // Eastwards the corner is a gentle left: both ways are taken.
    std::vector<int> seen;
    for (int i = 0; i < 100; ++i) {
        const int next = traffic::ChooseNextLane(graph, 4, random);
        if (std::find(seen.begin(), seen.end(), next) == seen.end()) seen.push_back(next);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    // With the street cut off beyond the node, the hairpin is the way left (before the U-turn).
    data.lanes.erase(data.lanes.begin() + 1);
    const traffic::RoadGraph cut = traffic::RoadGraph::Build(data);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(traffic::ChooseNextLane(cut, 0, random), 2) << "the corner, lane 2 now";
}

struct EntryCase {
    const char* name;
    engine::Vec3 a, b;
    float expected;  // metres along a→b, negative: never
};
// Test names and failure messages show the case, not its raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class FootprintEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FootprintEntryTest, FindsWhereAPathMeetsTheBus) {
    // A bus at (0, 0, 20) lying across the road (its length along x).
    traffic::Footprint bus{{0, 0, 20}, {1, 0, 0}, 1.25f, 6.0f};
    float got = traffic::EntryAlong(bus, GetParam().a, GetParam().b, 1.0f);
    if (GetParam().expected < 0.0f) {
        EXPECT_LT(got, 0.0f);
    } else {
        EXPECT_NEAR(got, GetParam().expected, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FootprintEntryTest,
    ::testing::Values(EntryCase{"StraightAtIt", {0, 0, 0}, {0, 0, 40}, 20.0f - 2.25f},
                      EntryCase{"PastItsEnd", {7.5f, 0, 0}, {7.5f, 0, 40}, -1.0f},
                      EntryCase{"GrazingItsEnd", {6.5f, 0, 0}, {6.5f, 0, 40}, 20.0f - 2.25f},
                      EntryCase{"StartingInside", {1, 0, 20}, {1, 0, 40}, 0.0f},
                      EntryCase{"StoppingShort", {0, 0, 0}, {0, 0, 17}, -1.0f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DrivingRulesTest, FollowingBrakesHarderTheCloserAndFasterItCloses) {
    traffic::DrivingSettings s;
    float free = traffic::FreeAcceleration(s, 5.0f, 10.0f);
    EXPECT_GT(free, 0.0f);
    EXPECT_LT(traffic::FreeAcceleration(s, 12.0f, 10.0f), 0.0f);
    // Only the gap changes between far and near (80 to 15), and only the last argument between
    // near and closing (10 to 0), so each comparison tests one cause.
    float far = traffic::FollowingAcceleration(s, 10.0f, 10.0f, 80.0f, 10.0f);
    float near = traffic::FollowingAcceleration(s, 10.0f, 10.0f, 15.0f, 10.0f);
    float closing = traffic::FollowingAcceleration(s, 10.0f, 10.0f, 15.0f, 0.0f);
    EXPECT_LT(near, far);
    EXPECT_LT(closing, near);
    // These share v² = 2·a·d: braking at 3 over 6 m allows √36 = 6 m/s, and 6 m/s needs 36 / 6 = 6
    // m to stop. The bend speed is √(3 · 12) = 6.
    EXPECT_NEAR(traffic::ApproachSpeed(3.0f, 6.0f, 0.0f), 6.0f, 1e-5f);
    EXPECT_NEAR(traffic::StoppingDistance(6.0f, 3.0f), 6.0f, 1e-5f);
    EXPECT_NEAR(traffic::BendSpeed(3.0f, 12.0f), 6.0f, 1e-5f);
}

}  // namespace

/*
 * Checks how road graphs are built and measured, from whole street grids down to a single lane
 * polyline. A graph comes either from Grid, which lays out regular streets, or from Build, which
 * takes explicit nodes and lanes and drops bad lanes with a log line. The tests then follow
 * indices through it: a node lists its outgoing lanes, a lane names its two nodes, and Turn joins
 * an incoming lane to an outgoing one. A LogCapture is created before the calls whose lines it
 * counts.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "packages/traffic/road_graph.h"
#include "traffic_test_support.h"

namespace {

using traffic::RoadGraph;
using traffic::RoadLaneData;
using traffic::RoadNetworkData;
using traffic_test::kLaneOffset;

void ExpectNear(engine::Vec3 a, engine::Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(RoadGridTest, HasTwoWayStreetsBetweenNeighboursOnly) {
    RoadGraph grid = RoadGraph::Grid(3, 2, 60.0f, kLaneOffset);
    ASSERT_EQ(grid.NodeCount(), 6);
    // Streets: 2 rows of 2 and 3 columns of 1, each two lanes.
    ASSERT_EQ(grid.LaneCount(), 14);
    for (const auto& lane : grid.Lanes()) {
        // With 60 m spacing a diagonal link would measure about 84.9 m, so the exact length also
        // proves that lanes join direct neighbours.
        engine::Vec3 between = grid.Nodes()[lane.to].position - grid.Nodes()[lane.from].position;
        EXPECT_FLOAT_EQ(engine::Length(between), 60.0f);
        EXPECT_FLOAT_EQ(lane.speedLimit, traffic::kCitySpeedLimit);
    }
    EXPECT_EQ(grid.Nodes()[0].outgoing.size(), 2u);  // corner
    EXPECT_EQ(grid.Nodes()[1].outgoing.size(), 3u);  // edge
    for (int n = 0; n < grid.NodeCount(); ++n)
        for (int lane : grid.Nodes()[n].outgoing) EXPECT_EQ(grid.Lanes()[lane].from, n);
}

TEST(RoadGridTest, LanesKeepRightOfTheCentreLineAndStopShortOfJunctions) {
    RoadGraph grid = RoadGraph::Grid(3, 3, 50.0f, kLaneOffset);
    for (const auto& lane : grid.Lanes()) {
        engine::Vec3 a = grid.Nodes()[lane.from].position, b = grid.Nodes()[lane.to].position;
        // Travel along +z gives d = (0, 0, 1) and right = (1, 0, 0), so the positive offset
        // checked below lies on the +x side.
        engine::Vec3 d = engine::Normalized(b - a), right{d.z, 0, -d.x};
        for (const auto& p : lane.path.Points()) EXPECT_NEAR(engine::Dot(p - a, right), kLaneOffset, 1e-4f);
        // Six offsets of 1.75 m take 10.5 m off the 50 m between nodes, which leaves 39.5 m of
        // lane.
        EXPECT_NEAR(lane.path.Length(), 50.0f - 6.0f * kLaneOffset, 1e-3f);
    }
}

TEST(RoadGridTest, TurnsJoinLaneEndsSmoothly) {
    RoadGraph grid = RoadGraph::Grid(3, 3, 50.0f, kLaneOffset);
    int turns = 0;
    for (int i = 0; i < grid.LaneCount(); ++i) {
        const auto& in = grid.Lanes()[i];
        // The outgoing lanes include the one straight back, so a U-turn needs a joining path too.
        for (int next : grid.Nodes()[in.to].outgoing) {
            const traffic::LanePath* turn = grid.Turn(i, next);
            ASSERT_NE(turn, nullptr);
            const auto& out = grid.Lanes()[next];
            ExpectNear(turn->Points().front(), in.path.Points().back());
            ExpectNear(turn->Points().back(), out.path.Points().front());
            EXPECT_GT(engine::Dot(turn->StartDirection(), in.path.EndDirection()), 0.95f);
            EXPECT_GT(engine::Dot(turn->EndDirection(), out.path.StartDirection()), 0.95f);
            ++turns;
        }
    }
    // A node adds its incoming times its outgoing lanes: 16 for the corners, 36 for the edges and
    // 16 for the centre, 68 in all.
    EXPECT_EQ(turns, 4 * 4 + 4 * 3 * 3 + 1 * 4 * 4);  // into corners, edges and the centre
    EXPECT_EQ(grid.Turn(0, 0), nullptr);  // lane 0 does not leave the node lane 0 reaches
}

TEST(RoadGridTest, BadSizesGiveAnEmptyGraphAndALogLine) {
    engine::LogCapture log;
    EXPECT_EQ(RoadGraph::Grid(0, 3, 50.0f, kLaneOffset).LaneCount(), 0);
    EXPECT_EQ(RoadGraph::Grid(3, 3, 50.0f, 0.0f).LaneCount(), 0);
    EXPECT_EQ(log.Lines().size(), 2u);
}

struct BadLaneCase {
    const char* name;
    RoadLaneData lane;
    const char* logged;
};
// Test names and failure messages show the case, not its raw bytes.
void PrintTo(const BadLaneCase& c, std::ostream* out) { *out << c.name; }

class RoadGraphValidationTest : public ::testing::TestWithParam<BadLaneCase> {};

TEST_P(RoadGraphValidationTest, SkipsTheBadLaneKeepsTheOthersAndSaysWhy) {
    RoadNetworkData data;
    data.nodes = {{{0, 0, 0}}, {{0, 0, 40}}};
    // The bad lane sits between two good ones, so input lane 2 has to become graph lane 1 while
    // the log still names the input index. The good lanes give both nodes a way out, so no
    // dead-end line disturbs the count of one.
    data.lanes = {{0, 1, {}, 10.0f}, GetParam().lane, {1, 0, {}, 10.0f}};
    engine::LogCapture log;
    RoadGraph graph = RoadGraph::Build(data);
    ASSERT_EQ(graph.LaneCount(), 2);
    EXPECT_EQ(graph.Lanes()[0].from, 0);
    EXPECT_EQ(graph.Lanes()[1].from, 1);
    EXPECT_EQ(graph.Nodes()[0].outgoing, std::vector<int>{0});
    EXPECT_EQ(graph.Nodes()[1].outgoing, std::vector<int>{1});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("lane 1 skipped")) << log.Lines()[0];
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Lines()[0];
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
// RepeatedPoint has its two points and fails on length alone, whereas OnePoint already fails on
// the count. GoogleTest needs the generated names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    BadLanes, RoadGraphValidationTest,
    ::testing::Values(BadLaneCase{"MissingFromNode", {5, 1, {}, 10.0f}, "from node 5 does not exist"},
                      BadLaneCase{"NegativeToNode", {0, -1, {}, 10.0f}, "to node -1 does not exist"},
                      BadLaneCase{"SameNodeNoPoints", {0, 0, {}, 10.0f}, "zero length"},
                      BadLaneCase{"RepeatedPoint", {0, 1, {{1, 0, 1}, {1, 0, 1}}, 10.0f}, "zero length"},
                      BadLaneCase{"OnePoint", {0, 1, {{1, 0, 1}}, 10.0f}, "two points"},
                      BadLaneCase{"NotANumber", {0, 1, {{0, 0, 0}, {kNaN, 0, 4}}, 10.0f}, "not a number"},
                      BadLaneCase{"NoSpeed", {0, 1, {}, 0.0f}, "speed limit"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RoadGraphTest, ReportsDeadEndsOnly) {
    RoadNetworkData data;
    data.nodes = {{{0, 0, 0}}, {{0, 0, 40}}, {{40, 0, 40}}};
    // The lane from node 1 to node 2 is kept although nothing leaves node 2: a dead end is
    // reported, not removed.
    data.lanes = {{0, 1, {}, 10.0f}, {1, 0, {}, 10.0f}, {1, 2, {}, 10.0f}};
    engine::LogCapture log;
    RoadGraph graph = RoadGraph::Build(data);
    EXPECT_EQ(graph.LaneCount(), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("node 2 is a dead end"));
}

TEST(RoadGraphTest, IndexOutOfRangeLogsAndGivesNothing) {
    // Four nodes and four two-way streets make node indices 0 to 3 and lane indices 0 to 7 valid.
    RoadGraph graph = RoadGraph::Grid(2, 2, 40.0f, kLaneOffset);
    engine::LogCapture log;
    EXPECT_EQ(graph.Lane(-1), nullptr);
    EXPECT_EQ(graph.Lane(graph.LaneCount()), nullptr);
    EXPECT_EQ(graph.Node(4), nullptr);
    EXPECT_EQ(graph.Turn(99, 0), nullptr);
    EXPECT_FALSE(graph.IsUTurn(0, 99));
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_NE(graph.Lane(0), nullptr);
}

TEST(LanePathTest, MeasuresProjectsAndFindsBends) {
    traffic::LanePath path({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 10}});
    ASSERT_EQ(path.Points().size(), 3u);  // the repeated point is dropped
    EXPECT_FLOAT_EQ(path.Length(), 20.0f);
    ExpectNear(path.PointAt(5.0f), {0, 0, 5});
    ExpectNear(path.PointAt(15.0f), {5, 0, 10});
    ExpectNear(path.PointAt(-3.0f), {0, 0, 0});
    ExpectNear(path.PointAt(99.0f), {10, 0, 10});
    ExpectNear(path.DirectionAt(12.0f), {1, 0, 0});
    float squared = 0.0f;
    // The nearest point is (3, 0, 10) on the second leg: 10 m + 3 m along the path, and 2 m away,
    // so 4 squared.
    EXPECT_NEAR(path.Project({3, 0, 12}, &squared), 13.0f, 1e-4f);
    EXPECT_NEAR(squared, 4.0f, 1e-4f);
    ASSERT_EQ(path.Corners().size(), 1u);
    EXPECT_FLOAT_EQ(path.Corners()[0].at, 10.0f);
    EXPECT_NEAR(path.Corners()[0].radius, 5.0f, 1e-3f);  // a right angle between 10 m sides
}

}  // namespace

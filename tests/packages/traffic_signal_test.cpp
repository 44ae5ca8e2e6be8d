// Traffic lights: the cycle's order and timing, which approaches take turns, the junction gate
// under lights, and cars stopping on red and going on green.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "packages/traffic/junction_gate.h"
#include "packages/traffic/traffic_signal.h"
#include "traffic_test_support.h"

namespace {

using traffic::SignalAspect;
using A = SignalAspect;

constexpr traffic::SignalTiming kTiming{10.0f, 3.0f, 2.0f};  // a 30 s cycle

struct CycleCase {
    double seconds;
    float offset;
    int phase;
    SignalAspect group0, group1;
    float toChange;
};

class SignalCycleTest : public testing::TestWithParam<CycleCase> {};

TEST_P(SignalCycleTest, ShowsThePhaseOfItsTable) {
    const CycleCase& c = GetParam();
    const traffic::SignalCycle cycle(kTiming, c.offset);
    EXPECT_FLOAT_EQ(cycle.LengthSeconds(), 30.0f);
    EXPECT_EQ(cycle.PhaseIndexAt(c.seconds), c.phase) << c.seconds << " s";
    EXPECT_EQ(cycle.AspectAt(0, c.seconds), c.group0) << c.seconds << " s";
    EXPECT_EQ(cycle.AspectAt(1, c.seconds), c.group1) << c.seconds << " s";
    EXPECT_NEAR(cycle.SecondsToChange(c.seconds), c.toChange, 1e-3f) << c.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Order, SignalCycleTest,
    testing::Values(CycleCase{0.0, 0.0f, 0, A::Green, A::Red, 10.0f}, CycleCase{9.5, 0.0f, 0, A::Green, A::Red, 0.5f},
                    CycleCase{10.0, 0.0f, 1, A::Amber, A::Red, 3.0f}, CycleCase{12.9, 0.0f, 1, A::Amber, A::Red, 0.1f},
                    CycleCase{13.0, 0.0f, 2, A::Red, A::Red, 2.0f}, CycleCase{15.0, 0.0f, 3, A::Red, A::Green, 10.0f},
                    CycleCase{25.0, 0.0f, 4, A::Red, A::Amber, 3.0f}, CycleCase{28.5, 0.0f, 5, A::Red, A::Red, 1.5f},
                    CycleCase{30.0, 0.0f, 0, A::Green, A::Red, 10.0f}, CycleCase{311.0, 0.0f, 1, A::Amber, A::Red, 2.0f},
                    // Shifted by 15 s the groups swap; a negative shift or one past a cycle wraps.
                    CycleCase{0.0, 15.0f, 3, A::Red, A::Green, 10.0f}, CycleCase{0.0, -15.0f, 3, A::Red, A::Green, 10.0f},
                    CycleCase{1.0, 42.0f, 2, A::Red, A::Red, 2.0f}));

TEST(SignalCycleTest, CrossingGroupsAreNeverOpenTogetherAndClearBetweenTurns) {
    for (const traffic::SignalTiming timing : {kTiming, traffic::SignalTiming{}, traffic::SignalTiming{4.0f, 0.0f, 0.0f}}) {
        for (float offset : {0.0f, 7.3f, -2.0f}) {
            const traffic::SignalCycle cycle(timing, offset);
            SignalAspect last0 = cycle.AspectAt(0, 0.0);
            int allRedAfterAmber = 0;
            for (double t = 0.0; t < 3.0 * cycle.LengthSeconds(); t += 0.01) {
                const SignalAspect a0 = cycle.AspectAt(0, t), a1 = cycle.AspectAt(1, t);
                ASSERT_TRUE(a0 == A::Red || a1 == A::Red) << "both open at " << t << " s, offset " << offset;
                if (last0 == A::Amber && a0 == A::Red) {
                    EXPECT_EQ(a1, A::Red) << "no clearance at " << t << " s";
                    ++allRedAfterAmber;
                }
                EXPECT_FALSE(last0 == A::Green && a0 == A::Red) << "green went red without amber at " << t << " s";
                last0 = a0;
            }
            EXPECT_GE(allRedAfterAmber, 2);
        }
    }
    // Phases too short (even none) are raised to a tenth of a second, so the cycle still turns.
    const traffic::SignalCycle degenerate(traffic::SignalTiming{0.0f, -1.0f, NAN});
    EXPECT_NEAR(degenerate.LengthSeconds(), 0.6f, 1e-5f);
    EXPECT_EQ(degenerate.AspectAt(2, 0.0), A::Red);  // no such group: logged, red
}

TEST(SignalGroupsTest, CrossingApproachesTakeTurnsAndBendsHaveNoLights) {
    const traffic::RoadGraph grid = traffic::RoadGraph::Grid(3, 3, 50.0f, traffic_test::kLaneOffset);
    // The middle node is a crossing: north-south against east-west.
    const std::vector<int> middle = traffic::SignalGroups(grid, 4);
    ASSERT_EQ(middle.size(), 4u);
    const auto& incoming = grid.Nodes()[4].incoming;
    for (size_t i = 0; i < incoming.size(); ++i)
        for (size_t j = 0; j < incoming.size(); ++j) {
            const auto& a = grid.Lanes()[static_cast<size_t>(incoming[i])];
            const auto& b = grid.Lanes()[static_cast<size_t>(incoming[j])];
            const bool along = std::fabs(engine::Dot(a.path.EndDirection(), b.path.EndDirection())) > 0.9f;
            EXPECT_EQ(middle[i] == middle[j], along) << "lanes " << incoming[i] << " and " << incoming[j];
        }
    EXPECT_EQ(traffic::SignalGroups(grid, 1).size(), 3u);  // a T-junction on the edge
    EXPECT_TRUE(traffic::SignalGroups(grid, 0).empty());   // a corner: two approaches
    EXPECT_TRUE(traffic::SignalGroups(grid, 99).empty());  // no such node: logged
}

TEST(JunctionGateTest, LightsTurnAwayRedAndStoppableAmberWithoutBlockingGreen) {
    traffic::JunctionGate gate;
    gate.SetSignals(traffic::SignalCycle(kTiming), {{7, 0}, {8, 1}});
    // 0 s: lane 7 green, lane 8 red. The red lane asks first but keeps nobody waiting.
    EXPECT_FALSE(gate.Request(8, 1, 0.0));
    EXPECT_TRUE(gate.Request(7, 1, 0.0));
    gate.Release();
    // 11 s: lane 7 amber. A car that can stop stops; one that cannot goes on.
    EXPECT_EQ(gate.AspectFor(7, 11.0), A::Amber);
    EXPECT_FALSE(gate.Request(7, 2, 11.0, true));
    EXPECT_TRUE(gate.Request(7, 2, 11.0, false));
    // 16 s: lane 8 green, but the late car of lane 7 is still inside: crossing paths never meet.
    EXPECT_FALSE(gate.Request(8, 3, 16.0));
    gate.Release();
    EXPECT_TRUE(gate.Request(8, 4, 16.0));
    EXPECT_EQ(gate.HolderLane(), 8);
    // A lane without a light is never held by one.
    EXPECT_EQ(gate.AspectFor(5, 0.0), A::Green);
    EXPECT_EQ(gate.SignalGroupOf(5), -1);
    gate.Release();
    gate.ClearSignals();
    EXPECT_FALSE(gate.HasSignals());
    EXPECT_TRUE(gate.Request(8, 5, 0.0));
}

// A crossing of two streets: node 0 in the middle, arms 60 m long to nodes 1..4 (dead ends),
// a lane each way on every arm stopping 6 m short of the middle.
traffic::RoadGraph Crossing() {
    traffic::RoadNetworkData data;
    const engine::Vec3 arms[4] = {{0, 0, 60}, {60, 0, 0}, {0, 0, -60}, {-60, 0, 0}};
    data.nodes.push_back({{0, 0, 0}});
    for (const engine::Vec3& a : arms) data.nodes.push_back({a});
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 out = engine::Normalized(arms[i]);
        const engine::Vec3 right{out.z, 0.0f, -out.x};  // right of travel outwards
        const float o = traffic_test::kLaneOffset;
        data.lanes.push_back({0, i + 1, {out * 6.0f + right * o, arms[i] + right * o}});
        data.lanes.push_back({i + 1, 0, {arms[i] - right * o, out * 6.0f - right * o}});
    }
    return traffic::RoadGraph::Build(data);
}

// The lane arriving at the middle from arm node `arm`.
int Arrival(const traffic::RoadGraph& graph, int arm) {
    for (int lane : graph.Nodes()[0].incoming)
        if (graph.Lanes()[static_cast<size_t>(lane)].from == arm) return lane;
    return -1;
}

class TrafficLightDrivingTest : public testing::Test {
protected:
    traffic_test::TrafficWorld t{Crossing()};
};

TEST_F(TrafficLightDrivingTest, ACarStopsAtTheLineOnRedAndGoesOnGreen) {
    ASSERT_EQ(t.manager.SetSignals(kTiming, 0.0f), 1);
    const traffic::JunctionGate* gate = t.manager.Gate(0);
    ASSERT_TRUE(gate && gate->HasSignals());
    // The approach from the south takes the second turn: red for its first 15 s.
    int lane = Arrival(t.manager.Graph(), 3);
    if (gate->SignalGroupOf(lane) == 0) lane = Arrival(t.manager.Graph(), 4);
    ASSERT_EQ(gate->SignalGroupOf(lane), 1);
    traffic::TrafficCar& car = t.AddCar(lane, 15.0f, 11.0f);
    const float line = t.manager.Graph().Lanes()[static_cast<size_t>(lane)].path.Length();
    const float halfLength = car.Settings().length * 0.5f;

    t.Step(8 * 60);  // 8 s: it has long reached the line
    for (int second = 8; second < 14; ++second) {
        ASSERT_EQ(gate->AspectFor(lane, t.manager.SignalSeconds()), A::Red);
        EXPECT_EQ(car.Lane(), lane) << second << " s";
        EXPECT_LE(car.ArcLength() + halfLength, line + 1e-3f) << "past the stop line at " << second << " s";
        EXPECT_GE(car.ArcLength() + halfLength, line - 2.5f) << "stopped short of the line at " << second << " s";
        EXPECT_LT(car.Speed(), 0.05f) << second << " s";
        EXPECT_FALSE(car.HoldsJunction(0));
        t.Step(60);
    }
    t.Step(2 * 60);  // 16 s: green since 15 s
    EXPECT_EQ(gate->AspectFor(lane, t.manager.SignalSeconds()), A::Green);
    EXPECT_GT(car.Speed(), 0.5f);
    t.Step(4 * 60);
    EXPECT_NE(car.Lane(), lane) << "still waiting on green";
}

TEST_F(TrafficLightDrivingTest, WithoutLightsTheSameCarCrossesAtOnce) {
    const int lane = Arrival(t.manager.Graph(), 3);
    traffic::TrafficCar& car = t.AddCar(lane, 15.0f, 11.0f);
    EXPECT_FALSE(t.manager.Gate(0)->HasSignals());
    t.Step(8 * 60);
    EXPECT_NE(car.Lane(), lane);
}

TEST_F(TrafficLightDrivingTest, CarsEnterOnlyOnTheirLightAndCrossingApproachesNeverShareTheJunction) {
    ASSERT_EQ(t.manager.SetSignals(kTiming, 3.0f), 1);
    const traffic::JunctionGate* gate = t.manager.Gate(0);
    std::vector<traffic::TrafficCar*> cars;
    for (int arm = 1; arm <= 4; ++arm)
        for (float at : {10.0f, 25.0f}) cars.push_back(&t.AddCar(Arrival(t.manager.Graph(), arm), at, 10.0f));
    std::vector<int> cameFrom(cars.size(), -1);  // lane a car holding the junction arrived on
    int entries = 0;
    for (int frame = 0; frame < 90 * 60; ++frame) {
        std::vector<int> laneBefore;
        for (const auto* car : cars) laneBefore.push_back(car->Lane());
        const double before = t.manager.SignalSeconds();
        t.Step();
        std::vector<int> groupsInside;
        for (size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i]->HoldsJunction(0)) {
                cameFrom[i] = -1;
                continue;
            }
            if (cameFrom[i] < 0) {  // it entered this step
                cameFrom[i] = laneBefore[i];
                ++entries;
                EXPECT_NE(gate->AspectFor(cameFrom[i], before), A::Red) << "entered on red at " << before << " s";
            }
            groupsInside.push_back(gate->SignalGroupOf(cameFrom[i]));
        }
        for (int g : groupsInside) ASSERT_EQ(g, groupsInside.front()) << "crossing approaches inside at " << before << " s";
    }
    EXPECT_GE(entries, 6) << "the cars should take their turns over three cycles";
}

}  // namespace

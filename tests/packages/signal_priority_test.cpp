// The bus first at traffic lights: the controller's held and cut greens, the approach the bus is
// found on, and a junction's lights with the bus standing on one of its approaches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "packages/traffic/bus_approach.h"
#include "packages/traffic/signal_controller.h"
#include "packages/traffic/traffic_signal.h"
#include "traffic_test_support.h"

namespace {

using traffic::SignalAspect;
using A = SignalAspect;
using traffic_test::kFrame;
using traffic_test::kLaneOffset;

constexpr traffic::SignalTiming kTiming{10.0f, 3.0f, 2.0f};  // a 30 s cycle: group 0 green 0-10 s, group 1 15-25 s
constexpr float kMinGreen = 5.0f, kMaxHold = 30.0f;
constexpr float kBoarding = 15.0f;  // seconds a bus stands before it asks for nothing
const traffic::SignalPriority kPriority{90.0f, kMinGreen, kMaxHold, kBoarding};

// Watches both groups' lights step by step and flags what must never be: both groups open, a
// green turned red without amber, an amber turned green, a green without the all-red before it.
class LightWatch {
public:
    void See(double seconds, A group0, A group1) {
        const std::array<A, 2> now{group0, group1};
        ASSERT_TRUE(group0 == A::Red || group1 == A::Red) << "both open at " << seconds << " s";
        for (int g = 0; g < 2; ++g) {
            const A before = last_[static_cast<size_t>(g)], after = now[static_cast<size_t>(g)];
            if (!started_) continue;
            EXPECT_FALSE(before == A::Green && after == A::Red) << "group " << g << " green to red at " << seconds << " s";
            EXPECT_FALSE(before == A::Amber && after == A::Green) << "group " << g << " amber to green at " << seconds << " s";
            if (before == A::Amber && after == A::Red) clearedAt_ = seconds;
            if (before == A::Red && after == A::Green) {
                ++greens_[static_cast<size_t>(g)];
                EXPECT_GE(seconds - clearedAt_, kTiming.allRedSeconds - 1.5 * kFrame)
                    << "group " << g << " green without the all-red at " << seconds << " s";
            }
        }
        last_ = now;
        started_ = true;
    }
    int Greens(int group) const { return greens_[static_cast<size_t>(group)]; }

private:
    std::array<A, 2> last_{A::Red, A::Red};
    std::array<int, 2> greens_{0, 0};
    double clearedAt_ = -1e9;
    bool started_ = false;
};

// A time span the bus drives up on an approach of `group`.
struct Request {
    double from, until;
    int group;
};

int BusGroupAt(const std::vector<Request>& requests, double t) {
    for (const Request& r : requests)
        if (t >= r.from && t < r.until) return r.group;
    return -1;
}

struct WalkCase {
    std::string name;
    float offset;
    std::vector<Request> requests;
};

class SignalControllerWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(SignalControllerWalkTest, NeverBothOpenAlwaysAmberThenAllRedAndBothGroupsKeepTakingTurns) {
    const WalkCase& c = GetParam();
    traffic::SignalController lights(traffic::SignalCycle(kTiming, c.offset), kPriority);
    LightWatch watch;
    for (int step = 0; step < 8 * 30 * 60; ++step) {
        const double t = step * kFrame;
        lights.AdvanceTo(t, BusGroupAt(c.requests, t));
        watch.See(t, lights.AspectAt(0, t), lights.AspectAt(1, t));
        if (HasFatalFailure()) return;
    }
    // Eight plain cycles' time: even a bus that never leaves keeps nobody waiting for good.
    EXPECT_GE(watch.Greens(0), 4);
    EXPECT_GE(watch.Greens(1), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SignalControllerWalkTest,
    testing::Values(WalkCase{"NoBus", 0.0f, {}}, WalkCase{"NoBusShifted", 7.3f, {}},
                    WalkCase{"BusNeverLeavesGroup0", 0.0f, {{0.0, 1e9, 0}}},
                    WalkCase{"BusNeverLeavesGroup1", 4.0f, {{0.0, 1e9, 1}}},
                    WalkCase{"BusComesAndGoes", 0.0f, {{3.0, 9.0, 1}, {20.0, 31.0, 0}, {40.0, 41.0, 1}, {60.0, 95.0, 1}}},
                    WalkCase{"BusSwitchesApproach", 11.0f, {{0.0, 12.0, 0}, {12.0, 24.0, 1}, {24.0, 36.0, 0}, {36.0, 48.0, 1}}},
                    WalkCase{"EveryFewSeconds", 2.5f,
                             {{1.0, 4.0, 1}, {6.0, 8.0, 0}, {9.0, 13.0, 1}, {14.5, 16.0, 0}, {17.0, 30.0, 1}, {33.0, 70.0, 0}}}),
    [](const testing::TestParamInfo<WalkCase>& param) { return param.param.name; });

TEST(SignalControllerTest, WithoutABusItShowsExactlyItsCycle) {
    for (float offset : {0.0f, 7.3f, -2.0f, 42.0f}) {
        const traffic::SignalCycle cycle(kTiming, offset);
        traffic::SignalController lights(cycle, kPriority);
        for (int step = 0; step < 3 * 30 * 60; ++step) {
            const double t = step * kFrame;
            lights.AdvanceTo(t, -1);
            ASSERT_EQ(lights.AspectAt(0, t), cycle.AspectAt(0, t)) << t << " s, offset " << offset;
            ASSERT_EQ(lights.AspectAt(1, t), cycle.AspectAt(1, t)) << t << " s, offset " << offset;
            ASSERT_EQ(lights.PhaseIndexAt(t), cycle.PhaseIndexAt(t)) << t << " s, offset " << offset;
        }
        EXPECT_EQ(lights.ShiftSeconds(), 0.0);
    }
}

// The bus starts driving up on group 1's approach at `from` and stays: when group 1 turns green.
struct CutCase {
    double from;
    double green;  // plain cycle: 15 s
};

class SignalControllerCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(SignalControllerCutTest, TheBusRedEndsAfterTheOtherGroupsMinimumGreenAmberAndAllRed) {
    const CutCase& c = GetParam();
    traffic::SignalController lights(traffic::SignalCycle(kTiming), kPriority);
    double greenAt = -1.0;
    for (int step = 0; step < 30 * 60 && greenAt < 0.0; ++step) {
        const double t = step * kFrame;
        lights.AdvanceTo(t, t >= c.from ? 1 : -1);
        if (lights.AspectAt(1, t) == A::Green) greenAt = t;
    }
    EXPECT_NEAR(greenAt, c.green, 1.5 * kFrame) << "bus from " << c.from << " s";
}

INSTANTIATE_TEST_SUITE_P(
    From, SignalControllerCutTest,
    testing::Values(CutCase{0.0, kMinGreen + 5.0},  // the other green just begun: it keeps its minimum
                    CutCase{3.0, kMinGreen + 5.0},  // still within it
                    CutCase{7.0, 12.0},             // past it: amber now, green 5 s on
                    CutCase{11.0, 15.0},            // amber already: the cycle as it stands
                    CutCase{14.0, 15.0}));          // all red already

TEST(SignalControllerTest, TheBusGreenIsHeldWhileItDrivesUpAndEndsThroughAmberOnceItLeaves) {
    traffic::SignalController lights(traffic::SignalCycle(kTiming), kPriority);
    auto run = [&lights](double from, double until, int busGroup) {
        for (int step = static_cast<int>(std::lround(from / kFrame)); step < std::lround(until / kFrame); ++step)
            lights.AdvanceTo(step * kFrame, busGroup);
    };
    run(0.0, 20.0, 0);  // plain: amber at 10 s
    EXPECT_EQ(lights.AspectAt(0, 20.0), A::Green);
    EXPECT_EQ(lights.AspectAt(1, 20.0), A::Red);
    EXPECT_TRUE(lights.IsHolding());
    EXPECT_NEAR(lights.HeldSeconds(), 10.0f, 0.05f);
    run(20.0, 20.0 + 2 * kFrame, -1);  // the bus has crossed
    EXPECT_FALSE(lights.IsHolding());
    EXPECT_EQ(lights.AspectAt(0, 20.0 + kFrame), A::Amber);
    run(20.0 + 2 * kFrame, 23.5, -1);
    EXPECT_EQ(lights.AspectAt(0, 23.5), A::Red);
    EXPECT_EQ(lights.AspectAt(1, 23.5), A::Red);  // the all-red
    run(23.5, 25.5, -1);
    EXPECT_EQ(lights.AspectAt(1, 25.5), A::Green);
    // From there on the plain cycle, ten seconds later than it would have been.
    EXPECT_NEAR(lights.ShiftSeconds(), -10.0, 0.05);
}

TEST(SignalControllerTest, AHeldGreenEndsAtTheCapAndTheBusIsNotFavouredAgainUntilItLeaves) {
    traffic::SignalController lights(traffic::SignalCycle(kTiming), kPriority);
    std::vector<std::array<A, 2>> shown;
    for (int step = 0; step < 70 * 60; ++step) {
        const double t = step * kFrame;
        lights.AdvanceTo(t, 0);  // the bus stands on group 0's approach all the while
        shown.push_back({lights.AspectAt(0, t), lights.AspectAt(1, t)});
    }
    auto at = [&shown](double t) { return shown[static_cast<size_t>(std::lround(t / kFrame))]; };
    EXPECT_EQ(at(39.9)[0], A::Green) << "held for 30 s past its end at 10 s";
    EXPECT_EQ(at(40.1)[0], A::Amber);
    // Group 1 then gets its whole green (not cut after 5 s), and group 0 the plain turn after it.
    for (double t = 45.1; t < 54.9; t += 0.5) EXPECT_EQ(at(t)[1], A::Green) << t << " s";
    EXPECT_EQ(at(55.1)[1], A::Amber);
    EXPECT_EQ(at(60.1)[0], A::Green);
}

TEST(SignalControllerTest, AFavourForAGroupThatDoesNotExistIsLoggedAndIgnored) {
    const traffic::SignalCycle cycle(kTiming);
    traffic::SignalController lights(cycle, kPriority);
    for (int step = 0; step < 20 * 60; ++step) {
        const double t = step * kFrame;
        lights.AdvanceTo(t, 2);
        ASSERT_EQ(lights.AspectAt(0, t), cycle.AspectAt(0, t)) << t << " s";
    }
    EXPECT_EQ(lights.AspectAt(5, 0.0), A::Red);
}

// A crossing (node 0) of four 60 m arms; the south arm goes on past a way point (node 3) for
// another 100 m to node 5. A lane each way on every arm; the arriving ones stop 6 m short of the
// middle. The north arrival is listed first: north-south is group 0, east-west group 1.
traffic::RoadGraph CrossingWithALongSouthArm() {
    traffic::RoadNetworkData data;
    const engine::Vec3 arms[4] = {{0, 0, 60}, {60, 0, 0}, {0, 0, -60}, {-60, 0, 0}};
    data.nodes.push_back({{0, 0, 0}});
    for (const engine::Vec3& a : arms) data.nodes.push_back({a});
    data.nodes.push_back({{0, 0, -160}});
    const float o = kLaneOffset;
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 out = engine::Normalized(arms[i]);
        const engine::Vec3 right{out.z, 0.0f, -out.x};  // right of travel outwards
        data.lanes.push_back({i + 1, 0, {arms[i] - right * o, out * 6.0f - right * o}});
        data.lanes.push_back({0, i + 1, {out * 6.0f + right * o, arms[i] + right * o}});
    }
    const engine::Vec3 southRight{-1.0f, 0.0f, 0.0f};
    data.lanes.push_back({5, 3, {engine::Vec3{0, 0, -160} - southRight * o, engine::Vec3{0, 0, -60} - southRight * o}});
    data.lanes.push_back({3, 5, {engine::Vec3{0, 0, -60} + southRight * o, engine::Vec3{0, 0, -160} + southRight * o}});
    return traffic::RoadGraph::Build(data);
}

int LaneBetween(const traffic::RoadGraph& graph, int from, int to) {
    for (int i = 0; i < graph.LaneCount(); ++i)
        if (graph.Lanes()[static_cast<size_t>(i)].from == from && graph.Lanes()[static_cast<size_t>(i)].to == to) return i;
    return -1;
}

constexpr float kBusHalfWidth = 1.3f, kBusHalfLength = 6.0f;

traffic::Footprint BusAt(engine::Vec3 centre, float yawDegrees) {
    traffic::Footprint bus;
    bus.centre = centre;
    bus.forward = engine::Quat::AngleAxis(yawDegrees, engine::Vec3::Up()).Rotate(engine::Vec3::Forward());
    bus.halfWidth = kBusHalfWidth;
    bus.halfLength = kBusHalfLength;
    return bus;
}

struct ApproachCase {
    std::string name;
    engine::Vec3 centre;
    float yaw;          // degrees: 0 north, 90 east
    int fromArm;        // the arm node whose arrival the bus is on, -1: none
};

class BusApproachTest : public testing::TestWithParam<ApproachCase> {};

TEST_P(BusApproachTest, FindsTheApproachTheBusDrivesUpOn) {
    const ApproachCase& c = GetParam();
    const traffic::RoadGraph graph = CrossingWithALongSouthArm();
    const int expected = c.fromArm < 0 ? -1 : LaneBetween(graph, c.fromArm, 0);
    EXPECT_EQ(traffic::BusApproachLane(graph, 0, BusAt(c.centre, c.yaw), 90.0f), expected);
}

// South arrivals run north at x = +1.75 to their line at z = -6; the way point is at z = -60.
INSTANTIATE_TEST_SUITE_P(
    Places, BusApproachTest,
    testing::Values(ApproachCase{"OnTheSouthApproach", {kLaneOffset, 0, -30}, 0.0f, 3},
                    ApproachCase{"NoseOverTheLineTailStillOnIt", {kLaneOffset, 0, -3}, 0.0f, 3},
                    ApproachCase{"WhollyOverTheLine", {kLaneOffset, 0, 1}, 0.0f, -1},
                    ApproachCase{"BeforeTheWayPointWithinReach", {kLaneOffset, 0, -100}, 0.0f, 3},  // 34 + 54 m
                    ApproachCase{"BeforeTheWayPointBeyondReach", {kLaneOffset, 0, -110}, 0.0f, -1},  // 44 + 54 m
                    ApproachCase{"AcrossTheWayPoint", {kLaneOffset, 0, -61}, 0.0f, 3},
                    ApproachCase{"LeavingOnTheOtherLane", {-kLaneOffset, 0, -30}, 180.0f, -1},
                    ApproachCase{"TurnedAcrossTheStreet", {kLaneOffset, 0, -30}, 90.0f, -1},
                    ApproachCase{"BesideTheStreet", {8.0f, 0, -30}, 0.0f, -1},
                    ApproachCase{"OnTheEastApproach", {30, 0, kLaneOffset}, -90.0f, 2}),
    [](const testing::TestParamInfo<ApproachCase>& param) { return param.param.name; });

TEST(BusApproachTest, NoSuchJunctionIsLogged) {
    const traffic::RoadGraph graph = CrossingWithALongSouthArm();
    EXPECT_EQ(traffic::BusApproachLane(graph, 99, BusAt({kLaneOffset, 0, -30}, 0.0f), 90.0f), -1);
    EXPECT_EQ(traffic::BusApproachLane(graph, 0, BusAt({kLaneOffset, 0, -30}, 0.0f), 0.0f), -1);  // no reach: no favour
}

// The crossing under lights, a bus object the traffic knows.
class SignalPriorityTest : public testing::Test {
protected:
    traffic_test::TrafficWorld t{CrossingWithALongSouthArm()};
    engine::GameObject& bus = t.world.CreateObject("bus");
    const traffic::JunctionGate* gate = nullptr;
    int south = -1, east = -1;  // arriving lanes
    engine::Vec3 busVelocity{};  // the bus is moved on by this each step, m/s

    void SetUp() override {
        t.manager.SetBus(&bus, kBusHalfWidth, kBusHalfLength);
        ASSERT_EQ(t.manager.SetSignals(kTiming, 0.0f, kPriority), 1);
        gate = t.manager.Gate(0);
        south = LaneBetween(t.manager.Graph(), 3, 0);
        east = LaneBetween(t.manager.Graph(), 2, 0);
        ASSERT_TRUE(gate && gate->HasSignals());
        ASSERT_EQ(gate->SignalGroupOf(south), 0);
        ASSERT_EQ(gate->SignalGroupOf(east), 1);
        PlaceBus({300, 0, 300}, 0.0f);  // far away
    }
    void PlaceBus(engine::Vec3 centre, float yaw) {
        bus.SetPositionAndRotation(centre, engine::Quat::AngleAxis(yaw, engine::Vec3::Up()));
    }
    A Shows(int lane) const { return gate->AspectFor(lane, t.manager.SignalSeconds()); }
    // Steps until `lane` shows `aspect` (at most `seconds`); the clock then, -1 when it never did.
    double StepUntil(int lane, A aspect, double seconds, LightWatch& watch) {
        for (int step = 0; step < static_cast<int>(seconds * 60.0); ++step) {
            bus.SetPosition(bus.Position() + busVelocity * static_cast<float>(kFrame));
            t.Step();
            watch.See(t.manager.SignalSeconds(), Shows(south), Shows(east));
            if (Shows(lane) == aspect) return t.manager.SignalSeconds();
        }
        return -1.0;
    }
};

TEST_F(SignalPriorityTest, ABusWaitingAtRedGetsItsGreenWithinMinimumGreenAmberAndAllRed) {
    PlaceBus({30, 0, kLaneOffset}, -90.0f);  // on the east approach, red until 15 s
    LightWatch watch;
    const double green = StepUntil(east, A::Green, 20.0, watch);
    EXPECT_NEAR(green, kMinGreen + kTiming.amberSeconds + kTiming.allRedSeconds, 2.0 * kFrame);
    EXPECT_EQ(t.manager.BusApproach(0), east);
}

TEST_F(SignalPriorityTest, TheBusGreenIsHeldWhileItDrivesUpAndReleasedOnceItHasCrossed) {
    PlaceBus({kLaneOffset, 0, -58}, 0.0f);  // on the south approach, green until 10 s
    busVelocity = {0.0f, 0.0f, 0.6f};       // creeping up in a queue
    LightWatch watch;
    EXPECT_LT(StepUntil(south, A::Amber, 25.0, watch), 0.0) << "the green ended under the bus";
    EXPECT_EQ(Shows(east), A::Red);
    busVelocity = {};
    PlaceBus({kLaneOffset, 0, 20}, 0.0f);  // across and on the north arm
    const double amber = StepUntil(south, A::Amber, 1.0, watch);
    EXPECT_NEAR(amber, 25.0 + kFrame, 2.0 * kFrame);
    EXPECT_NEAR(StepUntil(east, A::Green, 10.0, watch), amber + kTiming.amberSeconds + kTiming.allRedSeconds, 2.0 * kFrame);
}

TEST_F(SignalPriorityTest, ABusDrivingUpForEverHoldsItsGreenOnlyUpToTheCap) {
    PlaceBus({kLaneOffset, 0, -58}, 0.0f);
    busVelocity = {0.0f, 0.0f, 0.6f};
    LightWatch watch;
    EXPECT_NEAR(StepUntil(south, A::Amber, 60.0, watch), 10.0 + kMaxHold, 2.0 * kFrame);
    // Then the crossing group's whole green.
    const double green = StepUntil(east, A::Green, 10.0, watch);
    EXPECT_NEAR(StepUntil(east, A::Amber, 20.0, watch) - green, kTiming.greenSeconds, 2.0 * kFrame);
}

TEST_F(SignalPriorityTest, ABusStandingLongOnAnApproachIsBoardingAndHoldsNothing) {
    PlaceBus({kLaneOffset, 0, -40}, 0.0f);  // stands from the start: its green is held past 10 s
    LightWatch watch;
    EXPECT_NEAR(StepUntil(south, A::Amber, 30.0, watch), kBoarding, 3.0 * kFrame);  // standing counts from its second step
    EXPECT_EQ(t.manager.BusApproach(0), south) << "still on the approach, only not favoured";
    // Nor is its red cut short: the crossing group has its whole green.
    const double green = StepUntil(east, A::Green, 10.0, watch);
    EXPECT_NEAR(StepUntil(east, A::Amber, 20.0, watch) - green, kTiming.greenSeconds, 2.0 * kFrame);
}

struct AwayCase {
    std::string name;
    engine::Vec3 centre;
    float yaw;
};

class SignalPriorityAwayTest : public SignalPriorityTest, public testing::WithParamInterface<AwayCase> {};

TEST_P(SignalPriorityAwayTest, WithNoBusDrivingUpTheJunctionRunsItsPlainCycle) {
    const AwayCase& c = GetParam();
    if (c.name == "NoBus") t.manager.SetBus(nullptr);
    else PlaceBus(c.centre, c.yaw);
    const traffic::SignalCycle plain(kTiming, 0.0f);
    for (int step = 0; step < 3 * 30 * 60; ++step) {
        t.Step();
        const double now = t.manager.SignalSeconds();
        ASSERT_EQ(Shows(south), plain.AspectAt(0, now)) << now << " s";
        ASSERT_EQ(Shows(east), plain.AspectAt(1, now)) << now << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SignalPriorityAwayTest,
                         testing::Values(AwayCase{"NoBus", {}, 0.0f}, AwayCase{"FarAway", {300, 0, 300}, 0.0f},
                                         AwayCase{"LeavingSouth", {-kLaneOffset, 0, -30}, 180.0f},
                                         AwayCase{"BeyondReach", {kLaneOffset, 0, -130}, 0.0f},
                                         AwayCase{"BesideTheStreet", {12.0f, 0, -30}, 0.0f}),
                         [](const testing::TestParamInfo<AwayCase>& param) { return param.param.name; });

TEST_F(SignalPriorityTest, CarsStillEnterOnlyOnTheirLightAndNeverFromCrossingGroupsTogether) {
    std::vector<traffic::TrafficCar*> cars;
    for (int arm = 1; arm <= 4; ++arm)
        for (float at : {10.0f, 25.0f}) cars.push_back(&t.AddCar(LaneBetween(t.manager.Graph(), arm, 0), at, 10.0f));
    std::vector<int> cameFrom(cars.size(), -1);
    int entries = 0;
    LightWatch watch;
    for (int frame = 0; frame < 90 * 60; ++frame) {
        // The bus stands on the east approach for a while, then on the south one.
        if (frame == 0) PlaceBus({40, 0, kLaneOffset}, -90.0f);
        if (frame == 30 * 60) PlaceBus({kLaneOffset, 0, -45}, 0.0f);
        if (frame == 60 * 60) PlaceBus({300, 0, 300}, 0.0f);
        std::vector<int> laneBefore;
        for (const auto* car : cars) laneBefore.push_back(car->Lane());
        const double before = t.manager.SignalSeconds();
        t.Step();
        watch.See(t.manager.SignalSeconds(), Shows(south), Shows(east));
        std::vector<int> groupsInside;
        for (size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i]->HoldsJunction(0)) {
                cameFrom[i] = -1;
                continue;
            }
            if (cameFrom[i] < 0) {
                cameFrom[i] = laneBefore[i];
                ++entries;
                // What the car was shown during that step.
                EXPECT_NE(gate->AspectFor(cameFrom[i], before), A::Red) << "entered on red at " << before << " s";
            }
            groupsInside.push_back(gate->SignalGroupOf(cameFrom[i]));
        }
        for (int g : groupsInside) ASSERT_EQ(g, groupsInside.front()) << "crossing approaches inside at " << before << " s";
    }
    EXPECT_GE(entries, 6);
}

}  // namespace

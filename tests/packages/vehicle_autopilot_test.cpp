// The autopilot drives each bus along roads of straights and bends to a goal and stands there,
// keeps to the road, slows for bends, stops for what stands in its lane and goes on once it is
// gone, and finds its road again after the bus is put somewhere by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "packages/vehicle/autopilot.h"
#include "packages/vehicle/autopilot_route.h"
#include "packages/vehicle/car_controller.h"
#include "support/physics_fixture.h"
#include "vehicle_test_buses.h"

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRoadHalfWidth = 3.5f;  // metres
constexpr float kStopRadius = 3.0f;     // metres

// A road drawn as a turtle: straights and arcs, a point every two metres, and which stretches
// are bends (arc-length ranges along the road).
class RoadBuilder {
public:
    struct Bend {
        float from = 0.0f, to = 0.0f, radius = 0.0f;
    };

    RoadBuilder() { points_.push_back(at_); }

    RoadBuilder& Straight(float metres) {
        const int n = std::max(1, static_cast<int>(std::ceil(metres / 2.0f)));
        const Vec3 direction{std::sin(heading_), 0.0f, std::cos(heading_)};
        for (int i = 1; i <= n; ++i) points_.push_back(at_ + direction * (metres * static_cast<float>(i) / static_cast<float>(n)));
        at_ = points_.back();
        length_ += metres;
        return *this;
    }
    // Positive degrees turn right (nose from +z towards +x).
    RoadBuilder& Arc(float radius, float degrees) {
        const float turn = degrees * kPi / 180.0f;
        const float metres = radius * std::abs(turn);
        const int n = std::max(1, static_cast<int>(std::ceil(metres / 2.0f)));
        const float side = turn > 0.0f ? 1.0f : -1.0f;
        // The centre lies to the side the road turns to.
        const Vec3 right{std::cos(heading_), 0.0f, -std::sin(heading_)};
        const Vec3 centre = at_ + right * (radius * side);
        const float start = heading_;
        for (int i = 1; i <= n; ++i) {
            const float h = start + turn * static_cast<float>(i) / static_cast<float>(n);
            const Vec3 r{std::cos(h), 0.0f, -std::sin(h)};
            points_.push_back(centre - r * (radius * side));
        }
        heading_ = start + turn;
        at_ = points_.back();
        bends_.push_back({length_, length_ + metres, radius});
        length_ += metres;
        return *this;
    }

    const std::vector<Vec3>& Points() const { return points_; }
    const std::vector<Bend>& Bends() const { return bends_; }
    Vec3 End() const { return at_; }

private:
    std::vector<Vec3> points_;
    std::vector<Bend> bends_;
    Vec3 at_{};
    float heading_ = 0.0f;  // radians, 0 along +z
    float length_ = 0.0f;
};

// Distance of `p` from the polyline on the ground plane, and the arc length of its nearest point.
struct Nearest {
    float distance = std::numeric_limits<float>::infinity();
    float arc = 0.0f;
    float right = 0.0f;  // the distance, signed: positive right of travel
};
Nearest NearestOnRoad(const std::vector<Vec3>& road, Vec3 p) {
    Nearest best;
    float arc = 0.0f;
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        const Vec3 a{road[i].x, 0, road[i].z}, b{road[i + 1].x, 0, road[i + 1].z}, q{p.x, 0, p.z};
        const Vec3 ab = b - a;
        const float span = engine::Length(ab);
        const float t = std::clamp(engine::Dot(q - a, ab) / (span * span), 0.0f, 1.0f);
        const float d = engine::Distance(q, a + ab * t);
        const Vec3 offset = q - (a + ab * t);
        if (d < best.distance) best = {d, arc + span * t, (offset.x * ab.z - offset.z * ab.x) / span};
        arc += span;
    }
    return best;
}

// --- The road geometry on its own.

TEST(AutopilotRouteTest, MeasuresProjectsAndExtendsTheRoad) {
    const vehicle::AutopilotRoute road({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {std::nanf(""), 0, 0}, {10, 0, 10}});
    ASSERT_EQ(road.Points().size(), 3u);  // the repeated and the broken point are dropped
    EXPECT_FLOAT_EQ(road.Length(), 20.0f);
    const auto onFirst = road.Project({1.0f, 0, 4.0f});
    EXPECT_FLOAT_EQ(onFirst.arc, 4.0f);
    EXPECT_FLOAT_EQ(onFirst.lateral, 1.0f);  // +x is right of travel along +z
    const auto onSecond = road.Project({15.0f, 0, 8.0f});
    EXPECT_FLOAT_EQ(onSecond.arc, 20.0f);
    const Vec3 past = road.PointAt(25.0f);  // the last segment goes on
    EXPECT_FLOAT_EQ(past.x, 15.0f);
    EXPECT_FLOAT_EQ(past.z, 10.0f);
    const Vec3 before = road.PointAt(-3.0f);
    EXPECT_FLOAT_EQ(before.z, -3.0f);
    EXPECT_TRUE(vehicle::AutopilotRoute({{0, 0, 0}}).Empty());
    EXPECT_EQ(vehicle::AutopilotRoute({{0, 0, 0}}).Project({1, 0, 1}).arc, 0.0f);
}

TEST(AutopilotRouteTest, CurvatureReadsTheRadiusOfABendAndZeroOnAStraight) {
    RoadBuilder builder;
    builder.Straight(40).Arc(30, 90).Straight(40);
    const vehicle::AutopilotRoute road(builder.Points());
    EXPECT_NEAR(road.CurvatureAt(20.0f), 0.0f, 1e-4f);
    const float middle = 40.0f + 30.0f * kPi / 4.0f;
    EXPECT_NEAR(1.0f / road.CurvatureAt(middle), 30.0f, 2.0f);
    // A corner drawn as one point reads as a tight bend, so the bus slows for it.
    const vehicle::AutopilotRoute corner({{0, 0, 0}, {0, 0, 40}, {40, 0, 40}});
    EXPECT_LT(1.0f / corner.CurvatureAt(40.0f), 6.0f);
}

TEST(AutopilotRouteTest, ProjectionNearTheLastPlaceKeepsToItsOwnSideOfALoop) {
    RoadBuilder builder;
    builder.Straight(40).Arc(8, 180).Straight(40);  // back along a parallel road 16 m away
    const vehicle::AutopilotRoute road(builder.Points());
    const Vec3 nearStart{8.0f, 0, 2.0f};  // closer to the way back than to the way out
    EXPECT_GT(road.Project(nearStart).arc, 60.0f);
    EXPECT_LT(road.Project(nearStart, {0, 0, 1}).arc, 5.0f);  // heading out: the way out
    EXPECT_LT(road.ProjectNear(nearStart, 1.0f, 3.0f, 10.0f).arc, 5.0f);
}

// --- Driving.

class AutopilotTest : public test::PhysicsFixture {
protected:
    struct Run {
        bool arrived = false;
        float seconds = 0.0f;       // to Arrived()
        float maxLateral = 0.0f;    // the bus's origin from the road's centre line, metres
        float maxBendKmh = 0.0f;    // fastest while its origin is in a bend
        float maxKmh = 0.0f;
        float endToGoal = 0.0f;     // metres
        float endKmh = 0.0f;
        float nearGoalKmh = 0.0f;   // fastest with its nose within 5 m of the goal (in a stop's zone)
    };

    engine::GameObject* bus = nullptr;
    vehicle::CarController* car = nullptr;
    vehicle::Autopilot* pilot = nullptr;

    void SetUp() override { Ground(0.0f); }

    void PutBus(int busIndex, Vec3 at = {}, float yawDeg = 0.0f) {
        bus = &world.CreateObject("Bus", nullptr, false);
        car = &vehicle::CarController::Equip(*bus, test::Bus(busIndex));
        pilot = &bus->AddComponent<vehicle::Autopilot>();
        car->driver = engine::RefTo(pilot);
        bus->SetLocalPosition(at + Vec3{0, 0.4f, 0});
        bus->SetLocalRotation(engine::Quat::AngleAxis(yawDeg, Vec3::Up()));
        bus->SetActive(true);
        Steps(30);  // settle on the springs, brake held (no route yet)
    }

    // Steps until the autopilot arrives (or `limit` seconds), watching the drive.
    Run DriveTo(const RoadBuilder& road, float limitSeconds, float bendRadius = 0.0f) {
        Run run;
        const int frames = static_cast<int>(limitSeconds * 60.0f);
        for (int frame = 0; frame < frames && !pilot->Arrived(); ++frame) {
            Steps(1);
            const Nearest n = NearestOnRoad(road.Points(), bus->Position());
            run.maxLateral = std::max(run.maxLateral, n.distance);
            const float kmh = car->SpeedKmh();
            run.maxKmh = std::max(run.maxKmh, kmh);
            for (const auto& bend : road.Bends())
                if (bend.radius == bendRadius && n.arc > bend.from && n.arc < bend.to) run.maxBendKmh = std::max(run.maxBendKmh, kmh);
            run.seconds = static_cast<float>(frame + 1) / 60.0f;
            const Vec3 p = bus->Position();
            if (Distance(Vec3{p.x, 0, p.z}, Vec3{road.End().x, 0, road.End().z}) < car->tuning.chassisHalfExtents.z + 5.0f)
                run.nearGoalKmh = std::max(run.nearGoalKmh, kmh);
        }
        run.arrived = pilot->Arrived();
        run.endToGoal = Distance(Vec3{bus->Position().x, 0, bus->Position().z}, Vec3{road.End().x, 0, road.End().z});
        run.endKmh = car->SpeedKmh();
        return run;
    }
};

struct RouteCase {
    const char* name;
    RoadBuilder road;
    float bendRadius;   // the bends whose speed is checked; 0 for none
    float limitSeconds;
};

std::vector<RouteCase> RouteCases() {
    std::vector<RouteCase> cases;
    cases.push_back({"straight", RoadBuilder().Straight(150), 0.0f, 40.0f});
    cases.push_back({"L bend", RoadBuilder().Straight(40).Arc(30, 90).Straight(40), 30.0f, 40.0f});
    cases.push_back({"S bend", RoadBuilder().Straight(25).Arc(30, 60).Arc(30, -60).Straight(30), 30.0f, 40.0f});
    cases.push_back({"loop", RoadBuilder().Straight(30).Arc(20, 90).Straight(10).Arc(20, 90).Straight(30), 20.0f, 45.0f});
    return cases;
}

TEST_F(AutopilotTest, EveryBusDrivesEachRoadToItsGoalAndStandsThere) {
    for (int busIndex = 0; busIndex < vehicle::BusPresets::kBusCount; ++busIndex) {
        for (const RouteCase& c : RouteCases()) {
            SCOPED_TRACE(std::string(c.name) + ", bus " + std::to_string(busIndex + 1));
            PutBus(busIndex);
            pilot->SetRoute(c.road.Points(), c.road.End(), kStopRadius);
            const Run run = DriveTo(c.road, c.limitSeconds, c.bendRadius);
            std::printf("[ autopilot ] bus %d %-8s: %.1f s to goal, lateral <= %.2f m, top %.1f km/h, bend top %.1f km/h, "
                        "stood %.2f m from goal, %.1f km/h near it\n",
                        busIndex + 1, c.name, run.seconds, run.maxLateral, run.maxKmh, run.maxBendKmh, run.endToGoal,
                        run.nearGoalKmh);
            EXPECT_TRUE(run.arrived);
            EXPECT_LE(run.endToGoal, kStopRadius);
            EXPECT_LT(std::abs(run.endKmh), 0.5f);
            EXPECT_LT(run.nearGoalKmh, 10.0f);  // slow enough for the stop to take the bus in
            EXPECT_LT(run.maxLateral, kRoadHalfWidth);
            EXPECT_LT(run.maxKmh, pilot->GetSettings().cruiseKmh + 3.0f);
            EXPECT_GT(run.maxKmh, pilot->GetSettings().cruiseKmh * 0.5f);  // it did get going
            if (c.bendRadius > 0.0f) {
                const float bendKmh = std::sqrt(pilot->GetSettings().lateralAcceleration * c.bendRadius) * 3.6f;
                EXPECT_LT(run.maxBendKmh, bendKmh + 3.0f);
                EXPECT_GT(run.maxBendKmh, 0.5f * bendKmh);  // the bend was seen driven
            }
            // Arrived means standing: the brake holds it there.
            const Vec3 stood = bus->Position();
            Steps(60);
            EXPECT_LT(Distance(stood, bus->Position()), 0.05f);
            bus->Destroy();
            Steps(1);
        }
    }
}

struct ObstacleCase {
    const char* name;
    RoadBuilder road;
    float arc;       // where on the road it stands, metres
    bool kinematic;  // a traffic car's body moved by code, or a static box
};

TEST_F(AutopilotTest, StopsBeforeWhatStandsInItsLaneAndGoesOnOnceItIsGone) {
    const std::vector<ObstacleCase> cases{
        {"box", RoadBuilder().Straight(110), 60.0f, false},
        {"car", RoadBuilder().Straight(110), 60.0f, true},
        {"car in a bend", RoadBuilder().Straight(30).Arc(30, 90).Straight(30), 30.0f + 30.0f, true},
    };
    for (const ObstacleCase& c : cases) {
        const vehicle::AutopilotRoute road(c.road.Points());
        for (int busIndex = 0; busIndex < vehicle::BusPresets::kBusCount; ++busIndex) {
            SCOPED_TRACE(std::string(c.name) + ", bus " + std::to_string(busIndex + 1));
            auto& obstacle = world.CreateObject("Obstacle", nullptr, false);
            const Vec3 direction = road.DirectionAt(c.arc);
            const Vec3 right{direction.z, 0.0f, -direction.x};
            obstacle.SetLocalPosition(road.PointAt(c.arc) + right * 0.5f + Vec3{0, 0.8f, 0});  // a little off the centre line
            obstacle.SetLocalRotation(engine::Quat::AngleAxis(std::atan2(direction.x, direction.z) * 180.0f / kPi, Vec3::Up()));
            obstacle.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.5f, 4.2f});
            if (c.kinematic) {
                auto& body = obstacle.AddComponent<engine::RigidBody>();
                body.SetMass(1200.0f);
                body.SetKinematic(true);
            }
            obstacle.SetActive(true);
            PutBus(busIndex);
            pilot->SetRoute(c.road.Points(), c.road.End(), kStopRadius);
            const float nose = car->tuning.chassisHalfExtents.z;
            float closest = std::numeric_limits<float>::infinity();  // along the road, nose to the obstacle's back
            float topKmh = 0.0f;
            int still = 0;
            for (int frame = 0; frame < 60 * 30 && still < 60; ++frame) {
                Steps(1);
                closest = std::min(closest, c.arc - 2.1f - (NearestOnRoad(c.road.Points(), bus->Position()).arc + nose));
                topKmh = std::max(topKmh, car->SpeedKmh());
                still = std::abs(car->SpeedKmh()) < 0.3f ? still + 1 : 0;
            }
            std::printf("[ autopilot ] bus %d stops %.2f m before a %s (from %.1f km/h)\n", busIndex + 1, closest, c.name, topKmh);
            EXPECT_EQ(still, 60);
            EXPECT_GT(closest, 0.5f);  // never touched it
            EXPECT_LT(closest, 8.0f);  // and did not stop far short
            EXPECT_GT(topKmh, 20.0f);
            EXPECT_FALSE(pilot->Arrived());
            EXPECT_GT(pilot->ObstacleDistance(), 0.0f);
            // Gone: a box is removed, a car drives off sideways.
            if (c.kinematic) {
                for (int frame = 0; frame < 60; ++frame) {
                    obstacle.SetLocalPosition(obstacle.LocalPosition() + right * 0.1f);
                    Steps(1);
                }
            } else {
                obstacle.Destroy();
            }
            const Run run = DriveTo(c.road, 30.0f);
            EXPECT_TRUE(run.arrived);
            EXPECT_LE(run.endToGoal, kStopRadius);
            if (c.kinematic) obstacle.Destroy();
            bus->Destroy();
            Steps(1);
        }
    }
}

TEST_F(AutopilotTest, FollowsASlowerCarWithoutTouchingIt) {
    const RoadBuilder road = RoadBuilder().Straight(180);
    constexpr float kCarMps = 4.0f;  // 14.4 km/h
    auto& traffic = world.CreateObject("Car", nullptr, false);
    traffic.SetLocalPosition({0, 0.8f, 40.0f});
    traffic.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.5f, 4.2f});
    traffic.AddComponent<engine::RigidBody>().SetKinematic(true);
    traffic.SetActive(true);
    PutBus(3);
    pilot->SetRoute(road.Points(), road.End(), kStopRadius);
    float closest = std::numeric_limits<float>::infinity();
    for (int frame = 0; frame < 60 * 20; ++frame) {
        traffic.SetLocalPosition(traffic.LocalPosition() + Vec3{0, 0, kCarMps / 60.0f});
        Steps(1);
        closest = std::min(closest, traffic.Position().z - 2.1f - (bus->Position().z + car->tuning.chassisHalfExtents.z));
    }
    std::printf("[ autopilot ] following a car at %.1f km/h: %.1f km/h, closest %.2f m\n", kCarMps * 3.6f, car->SpeedKmh(), closest);
    EXPECT_GT(closest, 2.0f);
    EXPECT_NEAR(car->SpeedKmh(), kCarMps * 3.6f, 3.0f);  // keeps its pace, not stop and go
}

TEST_F(AutopilotTest, DrivesThroughTriggerVolumesAndWhatItsFilterIgnores) {
    const RoadBuilder road = RoadBuilder().Straight(100);
    Volume("StopZone", {0, 1.0f, 40.0f}, {8.0f, 2.0f, 6.0f});
    auto& walker = Body("Walker", {0, 0.9f, 75.0f}, {0.6f, 1.8f, 0.6f}, 70.0f);
    walker.GetComponent<engine::RigidBody>()->SetKinematic(true);
    walker.SetTag("Passenger");
    PutBus(0);
    pilot->SetObstacleFilter([](const engine::Collider& c) { return c.Object().CompareTag("Passenger"); });
    pilot->SetRoute(road.Points(), road.End(), kStopRadius);
    float throughZone = 0.0f;
    for (int frame = 0; frame < 60 * 20 && bus->Position().z < 60.0f; ++frame) {
        Steps(1);
        EXPECT_LT(pilot->ObstacleDistance(), 0.0f) << "frame " << frame;
        if (std::abs(bus->Position().z - 40.0f) < 8.0f) throughZone = std::max(throughZone, car->SpeedKmh());
    }
    EXPECT_GT(throughZone, 25.0f);  // the trigger volume slowed nothing
    walker.SetTag("Untagged");      // not ignored any more: it is in the way
    Steps(1);
    EXPECT_GT(pilot->ObstacleDistance(), 0.0f);
}

struct GoalCase {
    const char* name;
    std::vector<Vec3> road;
    Vec3 goal;
    float laneOffset;
};

TEST_F(AutopilotTest, ReachesAGoalPastTheRoadsEndWithoutARoadAndKeepingRight) {
    RoadBuilder bend;
    bend.Straight(30).Arc(30, 90).Straight(30);
    const std::vector<GoalCase> cases{
        {"goal past the end", {{0, 0, 0}, {0, 0, 40}}, {0, 0, 60}, 0.0f},
        {"no road", {}, {0, 0, 50}, 0.0f},
        {"one point", {{0, 0, 0}}, {0, 0, 50}, 0.0f},
        {"keeping right", bend.Points(), bend.End(), 1.5f},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PutBus(2);
        auto settings = pilot->GetSettings();
        settings.laneOffset = c.laneOffset;
        pilot->SetSettings(settings);
        pilot->SetRoute(c.road, c.goal, kStopRadius);
        std::vector<Vec3> centre = c.road.size() >= 2 ? c.road : std::vector<Vec3>{{0, 0, 0}, c.goal};
        if (Distance(centre.back(), c.goal) > 0.5f) centre.push_back(c.goal);
        float maxLateral = 0.0f, rightSum = 0.0f;
        int rightCount = 0;
        for (int frame = 0; frame < 60 * 30 && !pilot->Arrived(); ++frame) {
            Steps(1);
            const Nearest n = NearestOnRoad(centre, bus->Position());
            maxLateral = std::max(maxLateral, n.distance);
            if (n.arc > 20.0f && n.arc < 80.0f) {
                rightSum += n.right;
                ++rightCount;
            }
        }
        EXPECT_TRUE(pilot->Arrived());
        EXPECT_LE(Distance(Vec3{bus->Position().x, 0, bus->Position().z}, Vec3{c.goal.x, 0, c.goal.z}), kStopRadius);
        EXPECT_LT(maxLateral, kRoadHalfWidth);
        // Between start and goal, on average where it was asked to keep (bends included).
        ASSERT_GT(rightCount, 0);
        EXPECT_NEAR(rightSum / static_cast<float>(rightCount), c.laneOffset, 0.4f);
        bus->Destroy();
        Steps(1);
    }
}

TEST_F(AutopilotTest, StandingPastTheGoalItBacksUpToIt) {
    PutBus(0, {0, 0, 48.0f});  // 8 m past a goal at 40 m, facing on
    const std::vector<Vec3> road{{0, 0, 0}, {0, 0, 40}};
    pilot->SetRoute(road, road.back(), kStopRadius);
    float slowest = 0.0f;
    for (int frame = 0; frame < 60 * 30 && !pilot->Arrived(); ++frame) {
        Steps(1);
        slowest = std::min(slowest, car->SpeedKmh());
    }
    EXPECT_TRUE(pilot->Arrived());
    EXPECT_LT(slowest, -1.0f);  // it did back up
    EXPECT_GT(slowest, -6.0f);  // at a crawl
    EXPECT_LE(std::abs(bus->Position().z - 40.0f), kStopRadius);
    EXPECT_LT(std::abs(bus->Position().x), 0.3f);
    // The next road ahead: the lever goes back to D.
    pilot->SetRoute({{0, 0, 40}, {0, 0, 70}}, {0, 0, 70}, kStopRadius);
    for (int frame = 0; frame < 60 * 30 && !pilot->Arrived(); ++frame) Steps(1);
    EXPECT_TRUE(pilot->Arrived());
    EXPECT_EQ(car->Selector(), vehicle::GearSelector::Drive);
    EXPECT_NEAR(bus->Position().z, 70.0f, kStopRadius);
}

TEST_F(AutopilotTest, HoldsTheBrakeWhenAskedAndDrivesOnAfter) {
    const RoadBuilder road = RoadBuilder().Straight(80);
    PutBus(0);
    pilot->SetRoute(road.Points(), road.End(), kStopRadius);
    Steps(60 * 4);
    EXPECT_GT(car->SpeedKmh(), 10.0f);
    pilot->SetHoldBrake(true);
    Steps(60 * 5);
    const Vec3 held = bus->Position();
    Steps(60);
    EXPECT_LT(Distance(held, bus->Position()), 0.02f);
    EXPECT_EQ(car->AppliedInput().brake, 1.0f);
    EXPECT_EQ(car->AppliedInput().throttle, 0.0f);
    EXPECT_FALSE(pilot->Arrived());
    pilot->SetHoldBrake(false);
    EXPECT_TRUE(DriveTo(road, 30.0f).arrived);

    // Cleared: no route, the brake held, nothing else.
    pilot->Clear();
    Steps(2);
    EXPECT_FALSE(pilot->HasRoute());
    EXPECT_EQ(car->AppliedInput(), (vehicle::DriverInput{0.0f, 1.0f, 0.0f, false}));

    // Nonsense from outside changes nothing that matters.
    pilot->SetCruiseKmh(std::nanf(""));
    EXPECT_EQ(pilot->GetSettings().cruiseKmh, 35.0f);
    engine::LogCapture log;
    pilot->SetRoute(road.Points(), {std::nanf(""), 0, 0}, kStopRadius);
    EXPECT_FALSE(pilot->HasRoute());
    EXPECT_EQ(log.Lines().size(), 1u);
    Steps(2);
    EXPECT_EQ(car->AppliedInput(), (vehicle::DriverInput{0.0f, 1.0f, 0.0f, false}));
}

TEST_F(AutopilotTest, PutAtAStopByCodeItFindsItsNewRoadAndLeverInDrive) {
    PutBus(1);
    RoadBuilder first;
    first.Straight(50);
    pilot->SetRoute(first.Points(), first.End(), kStopRadius);
    ASSERT_TRUE(DriveTo(first, 30.0f).arrived);

    // Snapped elsewhere, facing +x, lever in N: the next road starts there and bends right.
    car->PlaceAt({-60.0f, 0.4f, 20.0f}, engine::Quat::AngleAxis(90.0f, Vec3::Up()));
    car->SetGearSelector(vehicle::GearSelector::Neutral);
    std::vector<Vec3> next;
    RoadBuilder second;
    second.Straight(20).Arc(25, 90).Straight(30);
    for (const Vec3& p : second.Points()) next.push_back(Vec3{-60.0f + p.z, 0.0f, 20.0f - p.x});  // turned to start along +x
    pilot->SetRoute(next, next.back(), kStopRadius);
    Steps(1);
    EXPECT_FALSE(pilot->Arrived());
    EXPECT_LT(pilot->Progress().arc, 1.0f);
    float maxLateral = 0.0f;
    for (int frame = 0; frame < 60 * 30 && !pilot->Arrived(); ++frame) {
        Steps(1);
        maxLateral = std::max(maxLateral, NearestOnRoad(next, bus->Position()).distance);
    }
    EXPECT_TRUE(pilot->Arrived());
    EXPECT_EQ(car->Selector(), vehicle::GearSelector::Drive);
    EXPECT_LT(maxLateral, kRoadHalfWidth);
    EXPECT_LE(Distance(Vec3{bus->Position().x, 0, bus->Position().z}, Vec3{next.back().x, 0, next.back().z}), kStopRadius);
}

// Each run in a world of its own, as two launches of the game would be.
class AutopilotRepeatTest : public AutopilotTest {
public:
    void TestBody() override {}
    std::vector<vehicle::DriverInput> Drive(const RoadBuilder& road) {
        SetUp();
        PutBus(0);
        pilot->SetRoute(road.Points(), road.End(), kStopRadius);
        std::vector<vehicle::DriverInput> inputs;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            Steps(1);
            inputs.push_back(car->AppliedInput());
        }
        return inputs;
    }
};

TEST(AutopilotDeterminismTest, TheSameDriveGivesTheSameInputsEveryTime) {
    const RoadBuilder road = RoadBuilder().Straight(20).Arc(30, 45);
    const auto first = AutopilotRepeatTest().Drive(road);
    const auto second = AutopilotRepeatTest().Drive(road);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
    const auto steered = std::count_if(first.begin(), first.end(), [](const vehicle::DriverInput& d) { return d.steering > 0.1f; });
    EXPECT_GT(steered, 10);  // it did drive into the bend
}

}  // namespace

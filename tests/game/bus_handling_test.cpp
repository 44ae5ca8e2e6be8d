// How the buses handle on each mode's road, driven as a player drives them: keys held in the
// InputState, read by the player's controls, through the car controller into Bullet's raycast
// vehicle, in simulated 1/60 s frames. A table of every mode's grip and every bus.
//
// The bands, chosen for a 12-16 t bus driven by keys:
//   - a 0.5 s steer key press, the heading change 2.5 s after the press (the bus has settled on
//     its new course): 3..12 degrees at 30 km/h, 1..5 degrees at 60 km/h, and less at 60 than
//     at 30. Pressed with the gas or the brake held at 40 km/h: 1.5..12 degrees. Before the
//     steering eased in and full lock shrank to a steady sideways pull, a press gave 14-20 degrees
//     at 30 km/h and 15-21 degrees at 60 km/h.
//   - sliding: the rear axle's sideways speed stays under 3 degrees of its speed in all of these,
//     on snow too (a bus that follows its wheels turns about its rear axle).
//   - holding the key 2 s at 40 km/h still makes a real turn, more than 20 degrees.
//   - stopping from 50 km/h with the brake key: 11..21 m on asphalt, 15..30 m on snow.
//   - on a 10 % slope, standing in D with no pedal: moves less than 2 cm in 4 s; pulling away
//     uphill it never goes back more than 2 cm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/level/level_definition.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/controls_mobile.h"
#include "packages/vehicle/vehicle_presets.h"

namespace {

using engine::Key;
using game::LevelMode;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kPi = 3.14159265358979f;
constexpr float kRadToDeg = 180.0f / kPi;

vehicle::VehicleTuning BusOnRoad(int bus, LevelMode mode) {
    std::string error;
    auto tuning = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(bus, error);
    EXPECT_TRUE(tuning) << error;
    return (tuning ? *tuning : vehicle::VehicleTuning{}).OnRoadGrip(game::RoadGrip(mode));
}

// A long straight road (tilted about x so that +z climbs by `grade`, rise over run) and a bus
// on it facing +z, driven by the player's controls.
class Road {
public:
    Road(const vehicle::VehicleTuning& tuning, float grade = 0.0f) {
        world_.CreateSystem<engine::PhysicsWorld>();
        vehicle::MobileControls::SetMode(vehicle::ControlMode::TouchButtons);
        world_.ProvideService<engine::InputState>(&input_);
        const engine::Quat tilt = engine::Quat::Euler({-std::atan(grade) * kRadToDeg, 0.0f, 0.0f});
        const engine::Vec3 up = tilt.Rotate(engine::Vec3{0, 1, 0});
        auto& ground = world_.CreateObject("Ground", nullptr, false);
        ground.SetLocalPosition(up * -0.5f);
        ground.SetLocalRotation(tilt);
        ground.AddComponent<engine::BoxCollider>().SetSize({400, 1, 6000});
        ground.SetActive(true);

        auto& controls = world_.CreateObject("PlayerControls").AddComponent<vehicle::MobileControls>();
        bus_ = &world_.CreateObject("Bus", nullptr, false);
        car_ = &vehicle::CarController::Equip(*bus_, tuning);
        car_->driver = engine::RefTo(&controls);
        bus_->SetLocalPosition(tilt.Rotate(engine::Vec3{0.0f, 0.05f, -2500.0f}));
        bus_->SetLocalRotation(tilt);
        bus_->SetActive(true);
        Frames(60);  // onto its springs
    }
    ~Road() { vehicle::MobileControls::SetMode(vehicle::ControlMode::TouchButtons); }

    void Hold(Key key, bool down) { input_.SetKey(key, down); }
    void Release() {
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) input_.SetKey(k, false);
    }
    void Frame() {
        input_.BeginFrame();
        world_.Step(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void For(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    float Speed() const { return car_->SpeedKmh(); }
    engine::Vec3 Position() const { return bus_->Position(); }
    // Heading about y, degrees, positive to the right (+z towards +x).
    float HeadingDeg() const {
        const engine::Vec3 f = bus_->Rotation().Rotate(engine::Vec3{0, 0, 1});
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
    // Angle between where the bus points and where it goes, degrees (0 when standing).
    float SlipDeg() const {
        const engine::Vec3 v = bus_->GetComponent<engine::RigidBody>()->Velocity();
        const engine::Vec3 f = bus_->Rotation().Rotate(engine::Vec3{0, 0, 1});
        const float flat = std::sqrt(v.x * v.x + v.z * v.z);
        if (flat < 1.0f) return 0.0f;
        const float c = std::clamp((v.x * f.x + v.z * f.z) / (flat * std::sqrt(f.x * f.x + f.z * f.z)), -1.0f, 1.0f);
        return std::acos(c) * kRadToDeg;
    }
    // Sideways speed of the rear axle against its speed, degrees: the tyres sliding (a bus that
    // follows its wheels turns about its rear axle, which then moves straight ahead).
    float RearSlipDeg(float rearAxleZ) const {
        const auto* body = bus_->GetComponent<engine::RigidBody>();
        const engine::Vec3 f = bus_->Rotation().Rotate(engine::Vec3{0, 0, 1});
        const engine::Vec3 r = bus_->Rotation().Rotate(engine::Vec3{1, 0, 0});
        const engine::Vec3 w = body->AngularVelocity();
        const engine::Vec3 arm = f * rearAxleZ;
        const engine::Vec3 v = body->Velocity() + engine::Cross(w, arm);
        const float along = engine::Dot(v, f), across = engine::Dot(v, r);
        if (std::abs(along) < 1.0f) return 0.0f;
        return std::atan2(std::abs(across), std::abs(along)) * kRadToDeg;
    }
    // Gas held until `kmh`; false when it is not reached in 40 s.
    bool GasTo(float kmh) {
        Hold(Key::Up, true);
        for (int i = 0; i < 60 * 40 && Speed() < kmh; ++i) Frame();
        Hold(Key::Up, false);
        return Speed() >= kmh;
    }

private:
    engine::InputState input_;
    engine::World world_;
    engine::GameObject* bus_ = nullptr;
    vehicle::CarController* car_ = nullptr;
};

struct Handling {
    LevelMode mode;
    int bus;
};

std::string Name(const testing::TestParamInfo<Handling>& info) {
    return std::string(game::LevelModeName(info.param.mode)) + "Bus" + std::to_string(info.param.bus + 1);
}

enum class Pedal { None, Gas, Brake };

struct Steer {
    float yawDeg = 0.0f;        // heading change 2.5 s after the press began
    float rearSlipDeg = 0.0f;   // the most the rear axle slid sideways, from the press on
};

// Reaches `kmh` on the gas, then holds the right steering key (and `pedal`) for `seconds`.
Steer SteerRight(const vehicle::VehicleTuning& tuning, float kmh, float seconds, Pedal pedal) {
    Road road(tuning);
    Steer result;
    EXPECT_TRUE(road.GasTo(kmh)) << kmh;
    const float before = road.HeadingDeg();
    road.Hold(Key::Right, true);
    road.Hold(Key::Up, pedal == Pedal::Gas);
    road.Hold(Key::Down, pedal == Pedal::Brake);
    const int pressed = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < pressed + 150; ++i) {
        if (i == pressed) road.Release();
        if (i == 150) result.yawDeg = road.HeadingDeg() - before;
        road.Frame();
        result.rearSlipDeg = std::max(result.rearSlipDeg, road.RearSlipDeg(tuning.rearAxleZ));
    }
    return result;
}

class BusHandlingTest : public testing::TestWithParam<Handling> {
protected:
    vehicle::VehicleTuning tuning_ = BusOnRoad(GetParam().bus, GetParam().mode);
};

TEST_P(BusHandlingTest, ASteerKeyPressTurnsGentlyAndLessAtSpeed) {
    struct Case {
        float kmh, seconds;
        Pedal pedal;
        float yawLo, yawHi;
    };
    const Case cases[] = {
        {30.0f, 0.5f, Pedal::None, 3.0f, 12.0f},
        {60.0f, 0.5f, Pedal::None, 1.0f, 5.0f},
        {40.0f, 0.5f, Pedal::Gas, 1.5f, 12.0f},
        {40.0f, 0.5f, Pedal::Brake, 1.5f, 12.0f},
        {40.0f, 2.0f, Pedal::None, 20.0f, 90.0f},
    };
    std::vector<float> yaws;
    for (const Case& c : cases) {
        const Steer s = SteerRight(tuning_, c.kmh, c.seconds, c.pedal);
        const std::string what = std::to_string(c.seconds) + " s at " + std::to_string(c.kmh) + " km/h, pedal " +
                                 std::to_string(static_cast<int>(c.pedal));
        EXPECT_GE(s.yawDeg, c.yawLo) << what;
        EXPECT_LE(s.yawDeg, c.yawHi) << what;
        EXPECT_LT(s.rearSlipDeg, 3.0f) << what;
        yaws.push_back(s.yawDeg);
        RecordProperty("yaw_deg_" + std::to_string(static_cast<int>(c.kmh)) + "kmh_" +
                           std::to_string(static_cast<int>(c.seconds * 10.0f)) + "ds_pedal" +
                           std::to_string(static_cast<int>(c.pedal)),
                       std::to_string(s.yawDeg));
    }
    EXPECT_LT(yaws[1], yaws[0]);  // slower at speed
}

TEST_P(BusHandlingTest, StopsFromFiftyWithinItsBand) {
    Road road(tuning_);
    ASSERT_TRUE(road.GasTo(50.0f));
    const engine::Vec3 from = road.Position();
    road.Hold(Key::Down, true);
    for (int i = 0; i < 60 * 15 && road.Speed() > 0.1f; ++i) road.Frame();
    const float metres = engine::Length(road.Position() - from);
    const bool snow = GetParam().mode == LevelMode::Snow;
    EXPECT_GE(metres, snow ? 15.0f : 11.0f);
    EXPECT_LE(metres, snow ? 30.0f : 21.0f);
    EXPECT_LT(std::abs(road.Position().x), 0.5f);  // straight
    RecordProperty("stop_from_50_m", std::to_string(metres));
}

TEST_P(BusHandlingTest, StandsOnATenPercentSlopeInDAndPullsAwayWithoutRollingBack) {
    Road road(tuning_, 0.1f);
    road.Hold(Key::Down, true);
    road.For(1.0f);
    road.Release();
    const engine::Vec3 from = road.Position();
    const engine::Vec3 uphill = engine::Normalized(engine::Vec3{0.0f, 0.1f, 1.0f});
    road.For(4.0f);
    const float drift = engine::Length(road.Position() - from);
    EXPECT_LT(drift, 0.02f);
    road.Hold(Key::Up, true);
    float least = 0.0f;
    for (int i = 0; i < 60 * 4; ++i) {
        road.Frame();
        least = std::min(least, engine::Dot(road.Position() - from, uphill));
    }
    EXPECT_GT(least, -0.02f);
    EXPECT_GT(road.Speed(), 10.0f);
    RecordProperty("slope_drift_m", std::to_string(drift));
}

const Handling kCases[] = {
    {LevelMode::Green, 0}, {LevelMode::Green, 1}, {LevelMode::Green, 2}, {LevelMode::Green, 3},
    {LevelMode::Snow, 0},  {LevelMode::Snow, 1},  {LevelMode::Snow, 2},  {LevelMode::Snow, 3},
    {LevelMode::City, 0},  {LevelMode::City, 1},  {LevelMode::City, 2},  {LevelMode::City, 3},
};
INSTANTIATE_TEST_SUITE_P(Roads, BusHandlingTest, testing::ValuesIn(kCases), Name);

// Snow is slower and answers the steering less than the dry, for every bus.
TEST(BusHandlingSnowTest, SlowerAndGentlerThanTheDry) {
    EXPECT_EQ(game::RoadGrip(LevelMode::Green), 1.0f);
    EXPECT_EQ(game::RoadGrip(LevelMode::City), 1.0f);
    EXPECT_LT(game::RoadGrip(LevelMode::Snow), 1.0f);
    for (int bus = 0; bus < vehicle::BusPresets::kBusCount; ++bus) {
        const vehicle::VehicleTuning dry = BusOnRoad(bus, LevelMode::Green), snow = BusOnRoad(bus, LevelMode::Snow);
        EXPECT_LT(snow.topSpeedKmh, dry.topSpeedKmh) << bus;
        EXPECT_LT(SteerRight(snow, 30.0f, 0.5f, Pedal::None).yawDeg, SteerRight(dry, 30.0f, 0.5f, Pedal::None).yawDeg) << bus;
    }
}

}  // namespace

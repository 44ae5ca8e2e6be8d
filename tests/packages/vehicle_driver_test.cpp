// The seam between a bus and whoever drives it: when the car controller asks, what it gets, and
// what a missing driver gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/controls_mobile.h"
#include "packages/vehicle/scripted_driver.h"
#include "packages/vehicle/vehicle_model.h"
#include "support/physics_fixture.h"
#include "vehicle_test_buses.h"

namespace {

using vehicle::DriverInput;

// Passes on the input of another driver, keeping what it was asked and what it answered.
class RecordingDriver : public vehicle::Driver {
public:
    struct Call {
        const vehicle::CarController* car;
        engine::Vec3 position;
        engine::Quat rotation;
        float speedKmh;
        float seconds;
        uint64_t physicsStep;
        DriverInput answer;
    };
    engine::Ref<vehicle::Driver> inner;
    std::vector<Call> calls;

    DriverInput Drive(const vehicle::DriveStep& step) override {
        vehicle::Driver* d = inner.Get();
        const DriverInput answer = d ? d->Drive(step) : DriverInput{};
        calls.push_back({&step.car, step.position, step.rotation, step.speedKmh, step.seconds,
                         GetWorld().GetTime().physicsStep, answer});
        return answer;
    }
};

class VehicleDriverTest : public test::PhysicsFixture {
protected:
    engine::GameObject& bus = world.CreateObject("Bus", nullptr, false);
    vehicle::CarController* car = nullptr;
    engine::InputState input;

    void SetUp() override {
        vehicle::MobileControls::SetMode(vehicle::ControlMode::TouchButtons);
        world.ProvideService(&input);
        Ground(0.0f);
        car = &vehicle::CarController::Equip(bus, test::Bus(0));
        bus.SetLocalPosition({0, 0.4f, 0});
        bus.SetActive(true);
        Steps(30);  // settle on the springs, nobody driving
    }

    // One frame as the app runs it: the window's events fill the input state, then the world steps.
    void Frame(const std::function<void(engine::InputState&)>& events, double seconds = kStep) {
        input.BeginFrame();
        if (events) events(input);
        world.Step(seconds);
    }

    template <class T>
    T& Drives() {
        auto& driver = bus.AddComponent<T>();
        car->driver = engine::RefTo(&driver);
        return driver;
    }
};

TEST_F(VehicleDriverTest, AKeyPressedBeforeAFrameDrivesThatFramesPhysicsStep) {
    auto& player = Drives<vehicle::MobileControls>();
    Frame({});
    EXPECT_EQ(car->AppliedInput(), DriverInput{});
    Frame([](engine::InputState& in) { in.SetKey(engine::Key::Up, true); });
    EXPECT_EQ(car->AppliedInput().throttle, 1.0f);  // not a frame late
    ASSERT_NE(car->Model(), nullptr);
    EXPECT_EQ(car->Model()->Throttle(), 1.0f);
    EXPECT_EQ(player.Current().throttle, 1.0f);
    Frame([](engine::InputState& in) { in.SetKey(engine::Key::Up, false); });
    EXPECT_EQ(car->AppliedInput().throttle, 0.0f);
}

TEST_F(VehicleDriverTest, RampsAdvanceOncePerFrameByItsRealTimeHoweverManyStepsItHas) {
    auto& player = bus.AddComponent<vehicle::MobileControls>();
    auto& recorder = Drives<RecordingDriver>();
    recorder.inner = engine::RefTo(&player);
    vehicle::DesktopDriving::Settings keys = player.Desktop().GetSettings();
    keys.keySteering.easeInSeconds = 0.0f;  // a constant rate, the same at any speed: round numbers
    keys.keySteering.highSpeedSteerRate = keys.keySteering.steerRate;
    player.Desktop().SetSettings(keys);
    const float rate = keys.keySteering.steerRate;  // per second of real time

    Frame([](engine::InputState& in) { in.SetKey(engine::Key::Right, true); }, 3 * kStep);  // three physics steps
    ASSERT_EQ(recorder.calls.size(), 3u);
    for (const auto& call : recorder.calls) EXPECT_FLOAT_EQ(call.answer.steering, rate * 3 * kStep);
    Frame({}, kStep);  // one step, one frame later
    ASSERT_EQ(recorder.calls.size(), 4u);
    EXPECT_FLOAT_EQ(recorder.calls.back().answer.steering, rate * 4 * kStep);

    world.SetTimeScale(0.0f);  // paused: no physics steps, the ramp still runs on real time
    Frame({}, 2 * kStep);
    EXPECT_EQ(recorder.calls.size(), 4u);
    EXPECT_FLOAT_EQ(player.Current().steering, rate * 6 * kStep);
    world.SetTimeScale(0.5f);  // slow motion: a step every other frame, the ramp at full speed
    Frame({}, kStep);
    Frame({}, kStep);
    EXPECT_EQ(recorder.calls.size(), 5u);
    EXPECT_FLOAT_EQ(recorder.calls.back().answer.steering, rate * 8 * kStep);
}

TEST_F(VehicleDriverTest, TheDriverSeesTheBusAsItIsBeforeTheStep) {
    auto& script = bus.AddComponent<vehicle::ScriptedDriver>();
    script.Hold({1.0f, 0.0f, 0.3f, false});
    auto& recorder = Drives<RecordingDriver>();
    recorder.inner = engine::RefTo(&script);
    Steps(60);
    world.SetTimeScale(0.5f);
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 position = bus.Position();
        const engine::Quat rotation = bus.Rotation();
        const float speed = car->SpeedKmh();
        const size_t before = recorder.calls.size();
        Steps(1);
        if (recorder.calls.size() == before) continue;  // a frame without a step at half speed
        const auto& call = recorder.calls.back();
        EXPECT_EQ(call.car, car);
        EXPECT_EQ(call.position, position);
        EXPECT_EQ(call.rotation.w, rotation.w);
        EXPECT_EQ(call.rotation.y, rotation.y);
        EXPECT_EQ(call.speedKmh, speed);
        EXPECT_GT(call.speedKmh, 1.0f);
        EXPECT_FLOAT_EQ(call.seconds, static_cast<float>(kStep));  // the fixed step, whatever the time scale
    }
    EXPECT_EQ(recorder.calls.size(), 62u);
}

// Without a live, enabled driver the bus gets neutral input; a driver back in its seat drives.
TEST_F(VehicleDriverTest, NoDriverMeansNeutralInput) {
    const struct {
        const char* what;
        std::function<void(vehicle::ScriptedDriver&, vehicle::CarController&)> leave, comeBack;
    } cases[] = {
        {"destroyed", [](auto& d, auto&) { d.Destroy(); }, {}},
        {"disabled", [](auto& d, auto&) { d.SetEnabled(false); }, [](auto& d, auto&) { d.SetEnabled(true); }},
        {"its object hidden", [](auto& d, auto&) { d.Object().SetActive(false); },
         [](auto& d, auto&) { d.Object().SetActive(true); }},
        {"handle cleared", [](auto&, auto& c) { c.driver.Reset(); }, [](auto& d, auto& c) { c.driver = engine::RefTo(&d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& seat = world.CreateObject("Seat");
        auto& script = seat.AddComponent<vehicle::ScriptedDriver>();
        car->driver = engine::RefTo(&script);
        script.Hold({0.7f, 0.0f, -0.5f, false});
        Steps(2);
        EXPECT_EQ(car->AppliedInput(), (DriverInput{0.7f, 0.0f, -0.5f, false}));
        c.leave(script, *car);
        Steps(2);
        EXPECT_EQ(car->AppliedInput(), DriverInput{});
        EXPECT_EQ(car->Model()->Throttle(), 0.0f);
        if (c.comeBack) {
            c.comeBack(script, *car);
            Steps(1);
            EXPECT_EQ(car->AppliedInput().throttle, 0.7f);
        }
        world.Destroy(seat);
        Steps(1);
    }
}

// A driver that takes the bus's body away while it decides: the step goes on without a model.
class BodyTakingDriver : public vehicle::Driver {
public:
    DriverInput Drive(const vehicle::DriveStep& step) override {
        step.car.Object().GetComponent<engine::RigidBody>()->SetEnabled(false);
        return {1.0f, 0.0f, 0.0f, false};
    }
};

TEST_F(VehicleDriverTest, ADriverMayTakeTheBodyAwayWhileDeciding) {
    Drives<BodyTakingDriver>();
    Steps(3);
    EXPECT_EQ(car->Model(), nullptr);
    EXPECT_EQ(car->SpeedKmh(), 0.0f);
}

// The script's clock counts physics steps, so the same script drives the same steps at any
// frame rate; steps come in time order, whatever order they were given in.
TEST_F(VehicleDriverTest, AScriptSwitchesAtItsTimesAtAnyFrameRate) {
    const DriverInput first{0.0f, 0.2f, 0.0f, false}, second{1.0f, 0.0f, 0.0f, false}, third{1.0f, 0.0f, 0.4f, false};
    for (int stepsPerFrame : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(stepsPerFrame) + " steps a frame");
        auto& seat = world.CreateObject("Seat");
        auto& script = seat.AddComponent<vehicle::ScriptedDriver>();
        auto& recorder = Drives<RecordingDriver>();
        recorder.inner = engine::RefTo(&script);
        script.SetScript({{1.0, third}, {0.0, first}, {0.5, second}});
        for (int frame = 0; frame < 90 / stepsPerFrame; ++frame) world.Step(stepsPerFrame * kStep);
        ASSERT_EQ(recorder.calls.size(), 90u);
        for (size_t k = 0; k < recorder.calls.size(); ++k)
            EXPECT_EQ(recorder.calls[k].answer, k < 30 ? first : (k < 60 ? second : third)) << "step " << k;
        EXPECT_NEAR(script.Seconds(), 89 * kStep, 1e-6);  // at the start of the latest step (float steps)
        recorder.Destroy();
        world.Destroy(seat);
        Steps(1);
    }
}

TEST_F(VehicleDriverTest, AScriptStartsOverWhenSetAndSkipsStepsWithoutATime) {
    auto& script = Drives<vehicle::ScriptedDriver>();
    const DriverInput brake{0.0f, 1.0f, 0.0f, false}, gas{1.0f, 0.0f, 0.0f, false};
    {
        engine::LogCapture log;
        script.SetScript({{0.25, gas}, {std::numeric_limits<double>::quiet_NaN(), brake}, {0.25, brake}});
        EXPECT_TRUE(log.Contains("dropped 1 step(s) without a time on 'Bus'")) << testing::PrintToString(log.Lines());
    }
    Steps(15);  // 0 .. 14/60 s: before the first step, neutral
    EXPECT_EQ(car->AppliedInput(), DriverInput{});
    Steps(1);  // 15/60 s: both steps are due, the one given later wins
    EXPECT_EQ(car->AppliedInput(), brake);
    Steps(20);
    EXPECT_EQ(car->AppliedInput(), brake);  // the last step holds
    script.SetScript({{0.0, gas}, {0.1, brake}});
    Steps(6);  // 0 .. 5/60 s of the new script
    EXPECT_EQ(car->AppliedInput(), gas);
    EXPECT_NEAR(script.Seconds(), 5 * kStep, 1e-6);
    Steps(1);
    EXPECT_EQ(car->AppliedInput(), brake);
}

TEST_F(VehicleDriverTest, BusesSharingAScriptShareItsClock) {
    auto& other = world.CreateObject("Other", nullptr, false);
    auto& second = vehicle::CarController::Equip(other, test::Bus(0));
    other.SetLocalPosition({10, 0.4f, 0});
    other.SetActive(true);
    auto& script = Drives<vehicle::ScriptedDriver>();
    second.driver = engine::RefTo(&script);
    const DriverInput gas{1.0f, 0.0f, 0.0f, false}, brake{0.0f, 1.0f, 0.0f, false};
    script.SetScript({{0.0, gas}, {0.5, brake}});
    Steps(30);  // 0 .. 29/60 s
    EXPECT_EQ(car->AppliedInput(), gas);
    EXPECT_EQ(second.AppliedInput(), gas);
    Steps(1);
    EXPECT_EQ(car->AppliedInput(), brake);
    EXPECT_EQ(second.AppliedInput(), brake);
}

}  // namespace

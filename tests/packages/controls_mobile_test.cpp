/*
 * Drives the touch control component through a real engine world and checks the driver input it
 * reports each frame. A test adds one or more components, feeds pointer, key, controller, tilt or
 * button state, steps the world and then reads the merged result back. The control mode and its
 * listeners are static, shared by all the components, so the fixture puts the mode back around
 * each test, and a test that adds listeners removes them before its locals go away. Event order
 * matters: a frame is opened on the input state first, then events arrive, then the world steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "packages/vehicle/controls_mobile.h"

namespace {

using engine::InputState;
using vehicle::ControlMode;
using vehicle::DriverInput;
using vehicle::MobileControls;
using Button = vehicle::TouchButtonsLogic::Button;

class MobileControlsTest : public ::testing::Test {
protected:
    // The mode is static and outlives a test, so it is set here as well as in the destructor: each
    // test starts from the arrows whatever ran before it.
    MobileControlsTest() {
        MobileControls::SetMode(ControlMode::TouchButtons);
        world.ProvideService<InputState>(&input);
    }
    ~MobileControlsTest() override { MobileControls::SetMode(ControlMode::TouchButtons); }

    // The reference is used after further objects have been added, so a component must keep its
    // address while the world grows.
    MobileControls& AddBus(const char* name) { return world.CreateObject(name).AddComponent<MobileControls>(); }

    // One frame: the window layer's events, then the world's step.
    void Frame(const std::function<void(InputState&)>& events = {}, double seconds = 1.0 / 60.0) {
        // BeginFrame has to come before the events, so that they belong to the frame that Step is
        // about to process.
        input.BeginFrame();
        // An empty std::function would throw when called; the default argument means a frame with
        // no new events.
        if (events) events(input);
        world.Step(seconds);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // Declared before the world, so it is destroyed after it and the pointer handed over in the
    // constructor outlasts the world.
    InputState input;
    engine::World world;
};

TEST_F(MobileControlsTest, NeutralBeforeAnyInput) {
    auto& bus = AddBus("bus");
    // Current() has to be readable before the component has seen its first step.
    EXPECT_EQ(bus.Current(), DriverInput{});
    Frame();
    EXPECT_EQ(bus.Current(), DriverInput{});
}

TEST_F(MobileControlsTest, ModeSwitchReachesEveryBusAtOnce) {
    auto& first = AddBus("first");
    auto& second = AddBus("second");
    std::vector<ControlMode> heard;
    // The listener list is static while this lambda refers to a local, so it must be removed
    // before the test ends: the fixture's destructor changes the mode again and would otherwise
    // call it with a dead reference.
    const auto id = MobileControls::AddModeListener([&heard](ControlMode m) { heard.push_back(m); });
    // Tilt steers right and the arrow left, so the sign of the steering tells which source is in
    // charge.
    input.SetTilt(0.55f);
    for (auto* bus : {&first, &second}) bus->Buttons().SetButton(Button::Left, true);
    Frames(60);
    EXPECT_FLOAT_EQ(first.Current().steering, -1.0f);  // arrows steer; the tilt does not
    EXPECT_FLOAT_EQ(second.Current().steering, -1.0f);

    MobileControls::SetMode(ControlMode::Tilt);
    // Comparing the whole vector also proves a single call: two components exist, but the listener
    // is told once per change, not once per bus.
    EXPECT_EQ(heard, std::vector<ControlMode>{ControlMode::Tilt});  // told before any frame
    Frame();
    for (auto* bus : {&first, &second}) {
        EXPECT_GT(bus->Current().steering, 0.5f);  // the tilt steers; the arrows were let go
        EXPECT_FALSE(bus->Buttons().IsHeld(Button::Left));
    }

    MobileControls::SetMode(ControlMode::Tilt);  // unchanged: nobody is told
    MobileControls::RemoveModeListener(id);
    // This is a real change of mode, so the count staying at 1 shows the removal worked and not
    // that the call was skipped as unchanged.
    MobileControls::SetMode(ControlMode::SteeringWheel);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(MobileControls::Mode(), ControlMode::SteeringWheel);
}

TEST_F(MobileControlsTest, ListenersMayRemoveListenersWhileCalled) {
    int firstCalls = 0, secondCalls = 0, thirdCalls = 0;
    // Both ids are captured by reference because they are only assigned after the first lambda
    // exists; a copy would still hold 0 when the lambda runs.
    MobileControls::ListenerId first = 0, second = 0;
    first = MobileControls::AddModeListener([&](ControlMode) {
        ++firstCalls;
        MobileControls::RemoveModeListener(first);
        MobileControls::RemoveModeListener(second);  // not yet called this time: never is
    });
    second = MobileControls::AddModeListener([&](ControlMode) { ++secondCalls; });
    // The third listener shows that removals during the call do not cut the round short: it must
    // hear both changes although the two entries before it are gone after the first.
    const auto third = MobileControls::AddModeListener([&](ControlMode) { ++thirdCalls; });
    MobileControls::SetMode(ControlMode::Tilt);
    MobileControls::SetMode(ControlMode::TouchButtons);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(thirdCalls, 2);
    // Its lambda refers to locals of this test, so it may not stay in the static list for later
    // tests to call.
    MobileControls::RemoveModeListener(third);
    MobileControls::RemoveModeListener(12345);  // unknown: nothing happens
}

TEST_F(MobileControlsTest, StoredModesAndUnknownValues) {
    struct Case {
        int32_t stored;
        ControlMode mode;
    };
    const Case cases[] = {{0, ControlMode::TouchButtons}, {1, ControlMode::SteeringWheel}, {2, ControlMode::Tilt},
                          {3, ControlMode::TouchButtons}, {-1, ControlMode::TouchButtons}};
    for (const auto& c : cases) {
        EXPECT_EQ(vehicle::ControlModeFromStored(c.stored), c.mode) << c.stored;
        // The cast bypasses ControlModeFromStored, so SetMode must handle odd values itself. The 3
        // comes right after Tilt, so reading TouchButtons back shows that the mode was really set
        // and not left alone.
        MobileControls::SetMode(static_cast<ControlMode>(c.stored));
        EXPECT_EQ(MobileControls::Mode(), c.mode) << c.stored;
    }
}

// Adds one bus with a wheel of round numbers. The base fixture is built first, then the bus, which
// needs the world, and only then does the constructor body switch the mode and adjust the wheel.
class WheelModeTest : public MobileControlsTest {
protected:
    WheelModeTest() {
        MobileControls::SetMode(ControlMode::SteeringWheel);
        // Reads the settings, changes a few and writes them back, so the fields not named here
        // keep their defaults.
        auto s = bus.Wheel().GetSettings();
        s.centreX = 200;
        s.centreY = 500;
        s.radius = 120;
        s.maxAngle = 450;
        // 450°/s is 7.5° per 1/60 s frame, the step the return checks below count in.
        s.returnSpeed = 450;
        bus.Wheel().SetSettings(s);
    }
    // The points lie 100 from the centre, inside the radius of 120, so a press there grabs the
    // wheel. Screen y points down, so -90° is the top: (200, 400).
    static float RimX(float degrees) { return 200 + 100 * std::cos(degrees * std::numbers::pi_v<float> / 180); }
    static float RimY(float degrees) { return 500 + 100 * std::sin(degrees * std::numbers::pi_v<float> / 180); }

    MobileControls& bus = AddBus("bus");
};

TEST_F(WheelModeTest, FingerOnTheWheelTurnsItAndPedalsStillWork) {
    bus.Buttons().SetButton(Button::Gas, true);
    Frame([](InputState& in) { in.PointerDown(3, RimX(-90), RimY(-90)); });
    // Nine moves of 10° take the finger from the top to the right side, 90° clockwise in total,
    // which is 0.2 of the 450° lock.
    for (int a = -80; a <= 0; a += 10) Frame([a](InputState& in) { in.PointerMove(3, RimX(a), RimY(a)); });
    EXPECT_NEAR(bus.Current().steering, 90.0f / 450.0f, 1e-3f);
    EXPECT_EQ(bus.Current().throttle, 1.0f);

    // A second finger elsewhere (the gas pedal) neither grabs nor turns the wheel.
    Frame([](InputState& in) { in.PointerDown(4, 1000, 600); });
    Frame([](InputState& in) { in.PointerMove(4, 1100, 300); });
    EXPECT_NEAR(bus.Wheel().Angle(), 90.0f, 1e-2f);

    Frame([](InputState& in) { in.PointerUp(3, RimX(0), RimY(0)); });
    EXPECT_FALSE(bus.Wheel().IsHeld());
    Frames(6);  // 0.1 s at 450°/s on top of the lift frame
    // The frame that lifts the finger already turns the wheel back, so seven steps count: 90 -
    // 52.5 = 37.5°.
    EXPECT_NEAR(bus.Wheel().Angle(), 90.0f - 7 * 7.5f, 1e-2f);
    // The remaining 37.5° need five frames; the other five show that it rests at exactly 0 and
    // does not swing past.
    Frames(10);
    EXPECT_EQ(bus.Current().steering, 0.0f);
}

TEST_F(WheelModeTest, TouchOffTheWheelOrOutsideWheelModeDoesNothing) {
    // 400 to the right of the centre, well outside the radius of 120.
    Frame([](InputState& in) { in.PointerDown(1, 600, 500); });
    // The finger now slides onto the wheel, but a grab is decided when the finger goes down, so
    // passing over the wheel later does not take it.
    Frame([](InputState& in) { in.PointerMove(1, 200, 380); });
    EXPECT_FALSE(bus.Wheel().IsHeld());

    MobileControls::SetMode(ControlMode::TouchButtons);
    Frame([](InputState& in) { in.PointerDown(2, RimX(0), RimY(0)); });
    Frame([](InputState& in) { in.PointerMove(2, RimX(60), RimY(60)); });
    EXPECT_FALSE(bus.Wheel().IsHeld());
    EXPECT_EQ(bus.Current().steering, 0.0f);
}

TEST_F(WheelModeTest, LostFocusOrModeChangeLetsGoOfTheWheel) {
    Frame([](InputState& in) { in.PointerDown(1, RimX(0), RimY(0)); });
    Frame([](InputState& in) { in.PointerMove(1, RimX(45), RimY(45)); });
    ASSERT_TRUE(bus.Wheel().IsHeld());
    // ReleaseAll stands for the lost focus: no pointer-up arrives for finger 1, and the wheel must
    // still let go.
    Frame([](InputState& in) { in.ReleaseAll(); });
    EXPECT_FALSE(bus.Wheel().IsHeld());

    Frame([](InputState& in) { in.PointerDown(2, RimX(0), RimY(0)); });
    Frame([](InputState& in) { in.PointerMove(2, RimX(90), RimY(90)); });
    MobileControls::SetMode(ControlMode::Tilt);
    Frame();
    EXPECT_FALSE(bus.Wheel().IsHeld());
    // The drag added 90° and one frame of returning covers only 7.5°, so exactly 0 means the mode
    // change resets the wheel instead of letting it swing back.
    EXPECT_EQ(bus.Wheel().Angle(), 0.0f);
}

TEST_F(MobileControlsTest, KeyboardAndControllerDriveInEveryMode) {
    for (ControlMode mode : {ControlMode::TouchButtons, ControlMode::SteeringWheel, ControlMode::Tilt}) {
        MobileControls::SetMode(mode);
        // A world and input of its own for each mode, so no key or controller state carries over
        // from the round before.
        engine::World local;
        InputState in;
        local.ProvideService<InputState>(&in);
        auto& bus = local.CreateObject("bus").AddComponent<MobileControls>();
        in.SetKey(engine::Key::W, true);
        in.ConnectController(1);
        in.SetControllerAxis(1, engine::ControllerAxis::LeftTrigger, 0.3f);
        in.SetControllerAxis(1, engine::ControllerAxis::LeftX, -1.0f);
        local.Step(1.0 / 60.0);
        // The stick gives full left after a single step: unlike the arrows, it does not go through
        // a ramp.
        EXPECT_EQ(bus.Current(), (DriverInput{1.0f, 0.3f, -1.0f, false})) << static_cast<int>(mode);
    }
}

TEST_F(MobileControlsTest, StrongestSourceWinsAcrossDevices) {
    auto& bus = AddBus("bus");
    bus.Buttons().SetButton(Button::Right, true);
    input.ConnectController(1);
    input.SetControllerAxis(1, engine::ControllerAxis::LeftX, -0.6f);  // about −0.53 after the dead zone
    input.SetControllerAxis(1, engine::ControllerAxis::RightTrigger, 0.4f);
    Frames(6);  // the arrow is at 0.25: the stick is stronger
    // The larger magnitude wins and keeps its sign. Adding the two would give about -0.28 and fail
    // here.
    EXPECT_LT(bus.Current().steering, -0.5f);
    Frames(30);  // the arrow reached full lock
    EXPECT_FLOAT_EQ(bus.Current().steering, 1.0f);
    // Each value is picked on its own: the steering now comes from the arrow while the throttle
    // still comes from the trigger.
    EXPECT_FLOAT_EQ(bus.Current().throttle, 0.4f);
    bus.Buttons().SetButton(Button::Gas, true);
    Frame();
    EXPECT_EQ(bus.Current().throttle, 1.0f);
}

TEST_F(MobileControlsTest, UnpluggedControllerNoLongerCounts) {
    auto& bus = AddBus("bus");
    input.ConnectController(7);
    input.SetControllerAxis(7, engine::ControllerAxis::RightTrigger, 1.0f);
    input.SetControllerButton(7, engine::ControllerButton::A, true);
    Frame();
    EXPECT_EQ(bus.Current(), (DriverInput{1.0f, 0.0f, 0.0f, true}));
    // The trigger and button were never let go, so dropping the controller alone has to remove
    // what they contributed.
    Frame([](InputState& in) { in.DisconnectController(7); });
    EXPECT_EQ(bus.Current(), DriverInput{});
}

TEST_F(MobileControlsTest, RampsRunOnRealTimeWhilePaused) {
    auto& bus = AddBus("bus");
    vehicle::SteeringRamp::Settings linear;  // constant rate, for round numbers
    linear.easeInSeconds = 0.0f;
    bus.Buttons().Ramp().SetSettings(linear);
    // With scaled time stopped, a ramp fed from the scaled step would stay at 0.
    world.SetTimeScale(0.0f);
    bus.Buttons().SetButton(Button::Right, true);
    Frames(12);  // 0.2 s real time, none scaled
    // 0.5 after 0.2 s rests on the default steer rate of 2.5 per second, so changing that default
    // changes this number.
    EXPECT_NEAR(bus.Current().steering, 0.5f, 1e-4f);
}

TEST_F(MobileControlsTest, WorksWithoutAnInputServiceAndIsNeutralWhileDisabled) {
    engine::World bare;
    auto& bus = bare.CreateObject("bus").AddComponent<MobileControls>();
    bus.Buttons().SetButton(Button::Brake, true);
    bare.Step(1.0 / 60.0);
    EXPECT_EQ(bus.Current().brake, 1.0f);
    bus.SetEnabled(false);
    // Read without a step in between: a disabled component reports neutral at once, not from the
    // next frame on.
    EXPECT_EQ(bus.Current(), DriverInput{});
    bus.SetEnabled(true);
    bare.Step(1.0 / 60.0);
    EXPECT_EQ(bus.Current(), DriverInput{});  // disabling let go of the buttons
}

}  // namespace

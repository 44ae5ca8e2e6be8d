/*
 * Feeds a Gearbox with wheel speeds at a fixed step and checks which gear it picks, when it shifts
 * and how long the drive is cut. WheelRpmFor turns an intended engine speed into the wheel speed
 * that Update takes, and InGear uses it with FinishShift to reach a known gear. Gear() names the
 * new gear as soon as a shift starts, while Engaged() follows only after the shift time.
 */
#include <gtest/gtest.h>

#include "packages/vehicle/gearbox.h"

namespace {

using vehicle::Gearbox;
using vehicle::GearboxTuning;
using vehicle::GearSelector;

constexpr float kDt = 1.0f / 60.0f;

// Wheel speed that turns the engine at `engineRpm` in forward gear `gear`.
float WheelRpmFor(const GearboxTuning& t, float engineRpm, int gear) {
    // Gears count from 1 and the ratios from 0, so `gear` must be at least 1. With ratio 3.4 and
    // final drive 5, 1700 engine rpm is 100 wheel rpm.
    return engineRpm / (t.forwardRatios[static_cast<size_t>(gear - 1)] * t.finalDrive);
}

void FinishShift(Gearbox& box, float wheelRpm) {
    // The cap of 600 updates, 10 s, keeps a shift that never ends from hanging the test.
    for (int i = 0; i < 600 && box.IsShifting(); ++i) box.Update(kDt, wheelRpm);
}

// A gearbox in D, settled in `gear` at 1700 rpm (a speed no lower gear can take).
Gearbox InGear(const GearboxTuning& t, int gear) {
    Gearbox box(t);
    const float wheel = WheelRpmFor(t, 1700.0f, gear);
    // Select takes no speed, so the box must have seen the wheel speed before it can pick a
    // fitting gear. With ratios 1.0 and 0.8, 1700 rpm in fifth would be 2125 in fourth, above the
    // shift-up point.
    box.Update(kDt, wheel);
    box.Select(GearSelector::Drive);
    FinishShift(box, wheel);
    return box;
}

TEST(VehicleGearboxTest, DriveChangesGearAtTheShiftPoints) {
    const GearboxTuning t;  // up at 2000 rpm, down at 1050 rpm, five gears
    struct Case {
        int gear;
        float engineRpm;
        int expected;
    };
    const Case cases[] = {
        {1, 2050.0f, 2}, {1, 1990.0f, 1}, {2, 2050.0f, 3}, {4, 2100.0f, 5},  // up
        {2, 1100.0f, 2}, {3, 1500.0f, 3},                                     // inside the band
        {2, 1000.0f, 1}, {3, 1040.0f, 2}, {5, 900.0f, 4},                      // down
        {5, 2200.0f, 5}, {1, 300.0f, 1},                                      // no gear beyond
    };
    for (const Case& c : cases) {
        Gearbox box = InGear(t, c.gear);
        ASSERT_EQ(box.Gear(), c.gear);
        const float wheel = WheelRpmFor(t, c.engineRpm, c.gear);
        // A single update decides. It starts a shift of one gear at most, which is still running
        // when IsShifting() is read.
        box.Update(kDt, wheel);
        EXPECT_EQ(box.Gear(), c.expected) << "gear " << c.gear << " at " << c.engineRpm << " rpm";
        EXPECT_EQ(box.IsShifting(), c.expected != c.gear);
    }
}

TEST(VehicleGearboxTest, SweepingTheSpeedChangesEachGearOnceEachWay) {
    const GearboxTuning t;
    Gearbox box(t);
    box.Select(GearSelector::Drive);
    int changes = 0, last = box.Gear();
    auto drive = [&](float wheelRpm) {
        box.Update(kDt, wheelRpm);
        if (box.Gear() != last) ++changes;
        last = box.Gear();
    };
    // 1900 rpm in fifth is enough to have passed every shift-up point, yet below 2000.
    const float top = WheelRpmFor(t, 1900.0f, 5);
    for (int i = 0; i <= 6000; ++i) drive(top * static_cast<float>(i) / 6000.0f);
    EXPECT_EQ(box.Gear(), 5);
    // Four changes from first to fifth means no gear was left and taken again. The way down must
    // add exactly four more.
    EXPECT_EQ(changes, 4);
    for (int i = 0; i < 600; ++i) drive(top);  // cruising keeps the gear
    EXPECT_EQ(changes, 4);
    for (int i = 6000; i >= 0; --i) drive(top * static_cast<float>(i) / 6000.0f);
    EXPECT_EQ(box.Gear(), 1);
    EXPECT_EQ(changes, 8);
}

TEST(VehicleGearboxTest, NarrowBandIsReportedAndDoesNotHunt) {
    GearboxTuning t;
    t.shiftDownRpm = 1900.0f;  // changing up at 2000 rpm would land near 1200 rpm
    EXPECT_FALSE(t.Problems().empty());
    Gearbox box = InGear(t, 1);
    // With ratios 3.4 and 2.0, second would turn the engine at 2050 * 2.0 / 3.4, about 1206 rpm.
    // That is under the raised shift-down point, so the box would change straight back and has to
    // stay in first.
    box.Update(kDt, WheelRpmFor(t, 2050.0f, 1));
    EXPECT_EQ(box.Gear(), 1);
    EXPECT_TRUE(GearboxTuning{}.Problems().empty());
}

TEST(VehicleGearboxTest, NeutralAndReverse) {
    const GearboxTuning t;
    Gearbox box = InGear(t, 3);
    box.Select(GearSelector::Neutral);
    for (int i = 0; i < 120; ++i) box.Update(kDt, 400.0f);
    EXPECT_EQ(box.Gear(), Gearbox::kNeutral);
    EXPECT_FALSE(box.Engaged());
    EXPECT_FALSE(box.IsShifting());
    EXPECT_EQ(box.Ratio(), 0.0f);
    // With a ratio of 0 the turning wheels say nothing about the engine speed.
    EXPECT_EQ(box.EngineRpmAt(400.0f), 0.0f);

    box.Select(GearSelector::Reverse);
    FinishShift(box, -50.0f);
    for (float wheel : {-50.0f, -400.0f, 300.0f}) {
        box.Update(kDt, wheel);
        EXPECT_EQ(box.Gear(), Gearbox::kReverse);  // one reverse gear, whatever the speed
        EXPECT_TRUE(box.Engaged());
    }
    // The reverse ratio is negative, so backward wheel speed gives positive engine speed: with 4.0
    // and 5.0, -50 wheel rpm is 1000.
    EXPECT_FLOAT_EQ(box.Ratio(), -t.reverseRatio * t.finalDrive);
    EXPECT_FLOAT_EQ(box.EngineRpmAt(-50.0f), 50.0f * t.reverseRatio * t.finalDrive);
}

TEST(VehicleGearboxTest, NoDriveForTheShiftTime) {
    for (float shiftTime : {0.0f, 0.25f, 0.5f}) {
        GearboxTuning t;
        t.shiftTime = shiftTime;
        // Engaging D from N, changing up, and engaging R all take the shift time.
        Gearbox box(t);
        // Counts the updates until the drive is back, or gives -1 if it never comes, which matches
        // no expected count.
        auto countDead = [&](float wheelRpm) {
            int dead = 0;
            while (!box.Engaged() && dead < 600) {
                box.Update(kDt, wheelRpm);
                ++dead;
            }
            return box.Engaged() ? dead : -1;
        };
        // Half is added because the cast cuts off and the quotient may fall just short: 0.25 s
        // gives 15 updates, 0.5 s gives 30.
        const int expected = static_cast<int>(shiftTime / kDt + 0.5f);
        box.Select(GearSelector::Drive);
        EXPECT_EQ(box.Gear(), 1);
        EXPECT_EQ(countDead(0.0f), expected) << shiftTime;

        const float fast = WheelRpmFor(t, 2100.0f, 1);
        // This update starts the shift and is not counted. The full shift time still lies ahead of
        // it.
        box.Update(kDt, fast);
        ASSERT_EQ(box.Gear(), 2);
        EXPECT_EQ(box.Engaged(), shiftTime == 0.0f);
        // The rpm already follows the new gear during the shift: with ratios 3.4 and 2.0, 2100
        // drops to about 1235.
        EXPECT_NEAR(box.EngineRpmAt(fast), 2100.0f * t.forwardRatios[1] / t.forwardRatios[0], 0.5f);
        EXPECT_EQ(countDead(fast), expected) << shiftTime;

        box.Select(GearSelector::Reverse);
        EXPECT_EQ(countDead(0.0f), expected) << shiftTime;
    }
}

TEST(VehicleGearboxTest, EngagingDriveAtSpeedPicksAFittingGear) {
    const GearboxTuning t;
    for (int gear = 1; gear <= 5; ++gear) {
        Gearbox box(t);
        const float wheel = WheelRpmFor(t, 1700.0f, gear);
        box.Update(kDt, wheel);
        box.Select(GearSelector::Drive);
        // The gear is right at once, without climbing up from first.
        EXPECT_EQ(box.Gear(), gear);
        const float rpm = box.EngineRpmAt(wheel);
        EXPECT_LE(rpm, t.shiftUpRpm);
        EXPECT_GE(rpm, t.shiftDownRpm);
    }
}

TEST(VehicleGearboxTest, RollingBackwardsInDriveFallsToFirst) {
    const GearboxTuning t;
    Gearbox box = InGear(t, 3);
    // Backward speed must count as too slow for third, whatever its size.
    for (int i = 0; i < 300; ++i) box.Update(kDt, -80.0f);
    EXPECT_EQ(box.Gear(), 1);
    EXPECT_TRUE(box.Engaged());
}

}  // namespace

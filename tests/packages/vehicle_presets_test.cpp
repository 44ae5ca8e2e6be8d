// The four buses of the game, value for value, and the strict reading of tuning files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>

#include "packages/vehicle/vehicle_presets.h"
#include "packages/vehicle/vehicle_tuning.h"
#include "packages/vehicle/vehicle_tuning_file.h"
#include "support/temp_dir.h"
#include "vehicle_test_buses.h"

namespace {

using vehicle::VehicleTuning;

// The buses as tuned: a 12 m city bus, a 10.4 m midi bus, a tall 12.8 m coach and a 12 m
// double-deck coach. Every field spelled out, so that a change of a default in VehicleTuning
// cannot slip into a bus unnoticed.
VehicleTuning TunedBus(int index) {
    // Holds just the values that set the buses apart; what TunedBus writes as a literal below is
    // the same for all four. A value that starts to differ for one bus needs a member here and a
    // column in each row.
    struct Differences {
        float massKg;
        engine::Vec3 halfExtents;
        float centreOfMassHeight, frontAxleZ, rearAxleZ, trackWidth, rollInfluence, torqueScale, finalDrive,
            topSpeedKmh, maxBrakeForceN, maxSteerAngleDeg;
    };
    // Each row is filled by position, in the order the members are declared above, so two swapped
    // floats still compile and end up in the wrong fields. Row 0 is bus 1. The loops over
    // kBusCount index this table, so a higher count needs a further row here, or the lookup reads
    // past the end.
    const Differences buses[] = {
        {11000.0f, {1.275f, 1.45f, 6.0f}, 0.8f, 3.3f, -2.6f, 2.1f, 0.6f, 1.0f, 5.0f, 75.0f, 60000.0f, 35.0f},
        {11600.0f, {1.2f, 1.45f, 5.2f}, 0.8f, 2.9f, -2.1f, 2.0f, 0.6f, 1.2f, 4.6f, 82.0f, 70000.0f, 38.0f},
        {14500.0f, {1.275f, 1.75f, 6.4f}, 0.95f, 3.9f, -2.9f, 2.1f, 0.5f, 1.6f, 3.9f, 100.0f, 95000.0f, 32.0f},
        {16500.0f, {1.275f, 1.9f, 6.0f}, 1.05f, 3.4f, -2.7f, 2.1f, 0.45f, 1.9f, 3.9f, 105.0f, 118000.0f, 36.0f},
    };
    const Differences& d = buses[index];  // callers stay within the four buses
    VehicleTuning t;
    t.massKg = d.massKg;
    t.chassisHalfExtents = d.halfExtents;
    t.centreOfMassHeight = d.centreOfMassHeight;
    t.frontAxleZ = d.frontAxleZ;
    t.rearAxleZ = d.rearAxleZ;
    t.trackWidth = d.trackWidth;
    t.wheelRadius = 0.5f;
    t.wheelConnectionHeight = 0.3f;
    t.driveWheels = vehicle::DriveWheels::Rear;
    t.suspensionRestLength = 0.35f;
    t.suspensionTravel = 0.25f;
    t.suspensionStiffness = 25.0f;
    t.suspensionCompressionDamping = 3.0f;
    t.suspensionRelaxationDamping = 5.0f;
    t.maxSuspensionForceRatio = 4.0f;
    t.frictionSlip = 1.1f;
    t.rollInfluence = d.rollInfluence;
    t.torqueCurve = {{600.0f, 750.0f}, {1000.0f, 1150.0f}, {1400.0f, 1200.0f}, {1900.0f, 1050.0f}, {2300.0f, 800.0f}};
    // One base curve serves all buses, scaled to whole newton metres. The 1200 Nm peak becomes
    // 1440 with scale 1.2 and 2280 with 1.9. Scales such as 1.2f have no exact binary form, so
    // rounding removes the residue that would break the exact comparison with the file.
    for (auto& point : t.torqueCurve) point.torqueNm = std::round(point.torqueNm * d.torqueScale);
    t.idleRpm = 600.0f;
    t.redlineRpm = 2300.0f;
    t.drivetrainEfficiency = 0.85f;
    t.engineBrakeTorqueNm = 150.0f;
    t.gearbox.forwardRatios = {3.4f, 2.0f, 1.4f, 1.0f, 0.8f};
    t.gearbox.reverseRatio = 4.0f;
    t.gearbox.finalDrive = d.finalDrive;
    t.gearbox.shiftUpRpm = 2000.0f;
    t.gearbox.shiftDownRpm = 1050.0f;
    t.gearbox.shiftTime = 0.35f;
    t.topSpeedKmh = d.topSpeedKmh;
    t.reverseTopSpeedKmh = 15.0f;
    t.maxBrakeForceN = d.maxBrakeForceN;
    // Derived, not a column: half of the service brake force, so 30000 N for the first bus and
    // 59000 N for the last. The files hold the result as a number of its own, which must be edited
    // along with the brake force.
    t.handbrakeForceN = d.maxBrakeForceN * 0.5f;
    t.maxSteerAngleDeg = d.maxSteerAngleDeg;
    t.highSpeedSteerAngleDeg = 3.0f;
    t.steerReductionSpeedKmh = 80.0f;
    t.steeringRate = 2.0f;
    t.rollingResistance = 0.01f;
    t.dragArea = 5.0f;
    return t;
}

// A failing comparison shows both tunings in the file format.
void ExpectSameTuning(const VehicleTuning& actual, const VehicleTuning& expected) {
    EXPECT_TRUE(actual == expected) << "actual:\n"
                                    << vehicle::TuningToJson(actual) << "expected:\n"
                                    << vehicle::TuningToJson(expected);
}

// Compares each shipped file with TunedBus, so retuning a bus means changing both its file and the
// table.
TEST(VehiclePresetsTest, EachBusFileHoldsItsTunedValuesExactly) {
    const vehicle::BusPresets presets = test::SourceBusPresets();
    for (int i = 0; i < vehicle::BusPresets::kBusCount; ++i) {
        SCOPED_TRACE("bus " + std::to_string(i + 1));
        // Indices count from 0 and file names from 1, so index 0 is bus1.json.
        EXPECT_EQ(presets.FileOf(i), std::filesystem::path(BUSLINE_SOURCE_DIR "/assets/vehicles") /
                                         ("bus" + std::to_string(i + 1) + ".json"));
        std::string error;
        const auto tuning = presets.Load(i, error);
        // Must be an ASSERT, as the next line dereferences the result. A file that fails to load
        // therefore ends the test, and the buses after it are not compared.
        ASSERT_TRUE(tuning) << error;
        ExpectSameTuning(*tuning, TunedBus(i));
    }
}

// Covers the index just below the range, the one just past it and one far outside. The message
// counts from 1, so index -1 is reported as bus 0 and index 4 as bus 5. The range "1 to 4" is
// spelled out in the expected text and has to follow any change of kBusCount.
TEST(VehiclePresetsTest, OnlyTheFourBusesExist) {
    const vehicle::BusPresets presets = test::SourceBusPresets();
    for (int index : {-1, vehicle::BusPresets::kBusCount, 1000}) {
        std::string error;
        EXPECT_FALSE(presets.Load(index, error)) << index;
        EXPECT_EQ(error, "there is no bus " + std::to_string(index + 1) + " (the buses are 1 to 4)");
    }
    std::string error;
    // The constructor takes the assets folder and Load adds vehicles/bus1.json to it. A wrong
    // folder is reported by Load, with the full path and the system's reason.
    EXPECT_FALSE(vehicle::BusPresets("/nonexistent-assets").Load(0, error));
    EXPECT_EQ(error, "/nonexistent-assets/vehicles/bus1.json: cannot open (No such file or directory)");
}

// Writes tunings as JSON and reads them back, expecting equal values. The odd tuning uses numbers
// that a short decimal text would lose: a third has no finite decimal form, and 1e-7 printed with
// six decimals would come back as 0. It also has three gears and two curve points where the buses
// have five of each, so list lengths must survive too.
TEST(VehicleTuningFileTest, WritesWhatItReadsToTheBit) {
    VehicleTuning odd = TunedBus(3);
    odd.driveWheels = vehicle::DriveWheels::All;
    odd.gearbox.forwardRatios = {4.1f, 2.2f, 1.0f / 3.0f * 3.9f};
    odd.frictionSlip = 0.1f;
    odd.dragArea = 1e-7f;
    odd.chassisHalfExtents.x = 1.0f / 3.0f + 1.0f;
    odd.torqueCurve = {{0.0f, 123.456f}, {1800.0f, 2000.0f / 7.0f}};
    // TuningFromJson also rejects values that fail validation, so an invalid odd tuning would fail
    // here for a reason unrelated to number formatting. The message is evaluated only on failure,
    // when the list has a front element.
    ASSERT_TRUE(odd.Validate().empty()) << odd.Validate().front();
    for (const VehicleTuning& t : {odd, TunedBus(0), VehicleTuning{}}) {
        std::string error;
        const auto back = vehicle::TuningFromJson(vehicle::TuningToJson(t), "written", error);
        ASSERT_TRUE(back) << error;
        ExpectSameTuning(*back, t);
    }
}

// Bus 1's file with `from` replaced by `to`; fails the test when `from` is not in it.
std::string Edited(const std::string& from, const std::string& to) {
    // The edits match the writer's exact layout and number format, such as 2 rather than 2.0. Only
    // the first match is replaced, so `from` has to be long enough to hit the intended place
    // first.
    std::string text = vehicle::TuningToJson(TunedBus(0));
    const auto at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "not in the file: " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

TEST(VehicleTuningFileTest, EveryProblemNamesTheFileAndTheField) {
    // Includes the comma before the section, so that cutting the whole text out leaves valid JSON
    // and the reader gets as far as noticing the missing section.
    const std::string resistance = ",\n  \"resistance\": {\n    \"rolling\": 0.01,\n    \"drag_area_m2\": 5\n  }";
    // Each text breaks one thing. List indices in the errors count from 0 while gears count from
    // 1, so ratios[2] is gear 3. The value 1e39 fits a double but not a float, whose limit is
    // about 3.4e38, and 1e400 exceeds even a double; both must give the same range error. The edit
    // on "{\n" hits the outermost brace, which puts "paint" among the sections.
    const struct {
        const char* what;
        std::string text;
        std::string error;  // the start of the error line after "bus.json: "
    } cases[] = {
        {"text for a number", Edited("\"mass_kg\": 11000", "\"mass_kg\": \"heavy\""), "body.mass_kg: expected a number"},
        {"bool for a number", Edited("\"rate\": 2", "\"rate\": true"), "steering.rate: expected a number"},
        {"text in a list", Edited("[3.4, 2, 1.4", "[3.4, \"2\", 1.4"), "gearbox.ratios[1]: expected a number"},
        {"two of three", Edited("[1.275, 1.45, 6]", "[1.275, 1.45]"), "body.half_extents_m: expected an array of 3 numbers"},
        {"missing field", Edited("    \"track_width_m\": 2.1,\n", ""), "wheels.track_width_m: missing"},
        {"unknown field", Edited("\"mass_kg\": 11000,", "\"mass_kg\": 11000, \"colour\": 1,"), "body.colour: unknown field"},
        {"unknown section", Edited("{\n", "{\n  \"paint\": {},\n"), "paint: unknown field"},
        {"missing section", Edited(resistance, ""), "resistance: missing"},
        {"section not an object", Edited(resistance, ",\n  \"resistance\": [1]"), "resistance: expected an object"},
        {"field given twice", Edited("\"mass_kg\": 11000,", "\"mass_kg\": 11000, \"mass_kg\": 9000,"),
         "body.mass_kg: given twice"},
        {"point field given twice", Edited("{\"rpm\": 1000,", "{\"rpm\": 1000, \"rpm\": 1000,"),
         "engine.torque_curve[1].rpm: given twice"},
        {"point without torque", Edited("{\"rpm\": 1000, \"torque_nm\": 1150}", "{\"rpm\": 1000}"),
         "engine.torque_curve[1].torque_nm: missing"},
        {"point with more", Edited("\"torque_nm\": 1150}", "\"torque_nm\": 1150, \"at\": 1}"),
         "engine.torque_curve[1].at: unknown field"},
        {"point not an object", Edited("{\"rpm\": 1000, \"torque_nm\": 1150}", "[1000, 1150]"),
         "engine.torque_curve[1]: expected an object"},
        {"unknown drive", Edited("\"rear\"", "\"sideways\""), "wheels.drive: expected \"rear\", \"front\" or \"all\""},
        {"beyond a float", Edited("\"mass_kg\": 11000", "\"mass_kg\": 1e39"), "body.mass_kg: number out of range"},
        {"beyond a double", Edited("\"mass_kg\": 11000", "\"mass_kg\": -1e400"), "body.mass_kg: number out of range"},
        {"negative mass", Edited("\"mass_kg\": 11000", "\"mass_kg\": -5"), "body.mass_kg: mass must be positive"},
        {"gears out of order", Edited("[3.4, 2, 1.4", "[3.4, 2, 2.4"), "gearbox.ratios[2]: gear 3 is not taller than gear 2"},
        {"shift past redline", Edited("\"shift_up_rpm\": 2000", "\"shift_up_rpm\": 2400"),
         "gearbox.shift_up_rpm: shift-up rpm must be below redline"},
        {"cut short", vehicle::TuningToJson(TunedBus(0)).substr(0, 40), "not valid JSON at line 4, column"},
        {"not an object", "[]", "expected a JSON object of sections"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(vehicle::TuningFromJson(c.text, "bus.json", error));
        // A prefix is enough because some expected texts stop early: the cut-off file's error goes
        // on with a column number that is not pinned here.
        EXPECT_THAT(error, testing::StartsWith("bus.json: " + c.error));
        // The error has to stay on one line, even where the input itself has line breaks.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(VehicleTuningFileTest, ReadsOnlySmallRegularFiles) {
    const test::TempDir dir;
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is handed back for reading.
    const auto write = [&dir](const char* name, const std::string& text) {
        std::ofstream(dir.Path() / name, std::ios::binary) << text;
        return dir.Path() / name;
    };
    const std::string bus = vehicle::TuningToJson(TunedBus(0));
    // Trailing spaces are legal JSON whitespace, so the padded files differ from a good bus file
    // in size alone. This one has exactly the permitted 1048576 bytes and the next has one more,
    // which pins the limit to the byte.
    const auto fits = write("fits.json", bus + std::string(vehicle::kMaxTuningFileBytes - bus.size(), ' '));
    const auto tooLarge = write("large.json", bus + std::string(vehicle::kMaxTuningFileBytes - bus.size() + 1, ' '));
    const auto pipe = dir.Path() / "pipe.json";
    // Opening a named pipe for reading normally blocks until something opens it for writing, and
    // nothing here does, so a plain open would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto name = [](const std::filesystem::path& p) { return p.string() + ": "; };

    std::string error;
    const auto loaded = vehicle::LoadTuningFile(fits, error);
    ASSERT_TRUE(loaded) << error;  // exactly the largest size
    ExpectSameTuning(*loaded, TunedBus(0));

    const struct {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {tooLarge, name(tooLarge) + "is larger than 1048576 bytes"},
        {"/dev/zero", "/dev/zero: is not a regular file"},  // endless: must not be read at all
        {pipe, name(pipe) + "is not a regular file"},       // opening must not wait for a writer
        {dir.Path(), name(dir.Path()) + "is a folder, not a tuning file"},
        {dir.Path() / "none.json", name(dir.Path() / "none.json") + "cannot open (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        // The error string is reused from case to case without being cleared. As the expected
        // messages all differ, a call that left the old text in place would fail the comparison
        // below.
        EXPECT_FALSE(vehicle::LoadTuningFile(c.file, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace

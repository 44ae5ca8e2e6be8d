// The bus's drive is deterministic: the first bus, driven by a fixed script for 30 s of 1/60 s
// frames on flat ground, ends at the very same pose, to the bit, in every run of a build.
//
// kExpectedPoseHash is that pose's hash. It changes whenever the physics, the vehicle code or
// bus 1's tuning change on purpose (or the compiler or Bullet change the floating-point sums).
// To regenerate it: run
//     package_tests --gtest_filter=VehicleDeterminismTest.*
// and copy the "actual" hash the failing test prints into kExpectedPoseHash, after making sure
// the change of the drive was intended (the test also prints the end pose).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "support/physics_fixture.h"
#include "vehicle_test_buses.h"

namespace {

constexpr uint64_t kExpectedPoseHash = 0x7b8965f138357ea3ull;

// FNV-1a over the bytes of the floats.
uint64_t PoseHash(std::initializer_list<float> values) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (float v : values) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

class VehicleDeterminismTest : public test::PhysicsFixture {};

TEST_F(VehicleDeterminismTest, ScriptedDriveEndsAtTheKnownPose) {
    auto& ground = world.CreateObject("Ground", nullptr, false);
    ground.SetLocalPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().SetSize({800, 1, 800});
    ground.SetActive(true);
    auto& bus = world.CreateObject("Bus", nullptr, false);
    auto& car = vehicle::CarController::Equip(bus, test::Bus(0));
    auto& script = bus.AddComponent<vehicle::ScriptedDriver>();
    car.driver = engine::RefTo(&script);
    script.SetScript({
        {0.0, {1.0f, 0.0f, 0.0f, false}},
        {6.0, {0.5f, 0.0f, 1.0f, false}},
        {12.0, {0.0f, 0.6f, 1.0f, false}},
        {15.0, {1.0f, 0.0f, -0.5f, false}},
        {20.0, {0.4f, 0.0f, 0.8f, false}},
        {24.0, {0.0f, 1.0f, 0.0f, true}},
        {26.0, {0.7f, 0.0f, -1.0f, false}},
    });
    bus.SetLocalPosition({0, 0.4f, 0});
    bus.SetActive(true);
    float farthest = 0.0f, lowest = 10.0f;  // metres
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Steps(1);
        farthest = std::max(farthest, std::max(std::abs(bus.Position().x), std::abs(bus.Position().z)));
        lowest = std::min(lowest, bus.Position().y);
    }
    EXPECT_LT(farthest, 350.0f);  // on the ground all the way: a bus falling off it proves nothing
    EXPECT_GT(lowest, 0.2f);

    const engine::Vec3 p = bus.Position();
    const engine::Quat q = bus.Rotation();
    EXPECT_GT(engine::Length(p), 30.0f);  // it did drive
    const uint64_t hash = PoseHash({p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    EXPECT_EQ(hash, kExpectedPoseHash) << "actual " << Hex(hash) << ", expected " << Hex(kExpectedPoseHash)
                                       << "; end position (" << p.x << ", " << p.y << ", " << p.z << ") rotation (" << q.w
                                       << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}

}  // namespace

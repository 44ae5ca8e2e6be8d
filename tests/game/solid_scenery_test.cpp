// A bus driven at full throttle into a piece of a level's scenery (a house, a barn, a fence, a
// tree, a pine, a city building, a street lamp, a tall rock) stops against it, upright, instead
// of driving through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "game/level/level_file.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"
#include "scenes/level_decor.h"
#include "scenes/level_layers.h"
#include "scenes/level_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using scenes::DecorItem;
using scenes::DecorKind;

// Drives a bus at a piece of level scenery and checks that physics stops it there. The fixture
// loads the level of each case; the test plans the decor as plain data, picks a piece with a free
// run-up, and only then builds the world and finds that piece's collider by its position. A
// scripted driver holds full throttle for eight simulated seconds while the deepest reach of the
// bus's nose into the collider is recorded. The geometry helpers work on the ground plane and
// ignore height.
struct CrashCase {
    const char* mode;
    int level;
    DecorKind kind;
    const char* name;
    float minHeightM = 0.0f;  // a rock lower than a bumper is driven over, as a kerb is
};

// GoogleTest finds this by argument-dependent lookup and names the case in failure messages with
// it; without it the struct would be printed as raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.mode << " " << c.level << " " << c.name; }

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Projects `p` onto the line and clamps to the ends, so past an end the distance is to that end:
// for a = (0, 0), b = (10, 0), p = (13, 4) in x and z, t is 1.3, clamped to 1, and the result is
// 5. A segment of no length counts as the point `a`.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z, l2 = dx * dx + dz * dz;
    const float t = l2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
}

// How deep `p` (world) is inside a box or capsule collider on the ground plane; negative outside.
float Inside(const engine::Collider& c, Vec3 p) {
    const GameObject& o = c.Object();
    const Vec3 scale = o.LossyScale();
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        // Undoing the rotation puts the point in the box's own axes, but still in world metres, so
        // the centre and the size have to be scaled to match.
        const Vec3 local = o.Rotation().Inverse().Rotate(p - o.Position()) - engine::Scale(box->Center(), scale);
        const Vec3 half = engine::Scale(box->Size(), scale) * 0.5f;
        // The nearest side decides: half extents of 3 and 4 with the point at x = 2.8, z = 0 give
        // min(0.2, 4) = 0.2 m.
        return std::min(half.x - std::fabs(local.x), half.z - std::fabs(local.z));
    }
    // A reference cast, so a collider that is neither a box nor a capsule throws std::bad_cast
    // instead of giving a wrong depth.
    const auto& capsule = dynamic_cast<const engine::CapsuleCollider&>(c);
    return capsule.Radius() * std::max(scale.x, scale.z) - Flat(p, o.Position());
}

class SolidSceneryTest : public ::testing::TestWithParam<CrashCase> {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    engine::World world;
    // Initialised from `world`, so it must stay declared after it.
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    game::LevelDefinition level;

    void SetUp() override {
        std::string error;
        // Single-digit levels are padded: "green" and 3 give green/level03.json.
        const std::string file = std::string(BUSLINE_SOURCE_DIR) + "/assets/levels/" + GetParam().mode + "/level" +
                                 (GetParam().level < 10 ? "0" : "") + std::to_string(GetParam().level) + ".json";
        auto loaded = game::LoadLevelFile(file, error);
        // A fatal failure here makes GoogleTest skip the test body, which therefore can rely on
        // `level` being filled.
        ASSERT_TRUE(loaded) << error;
        level = *loaded;
        physics.SetLayersCollide(scenes::kBusLayer, scenes::kPassengerLayer, false);
        physics.SetLayersCollide(scenes::kSceneryLayer, scenes::kPassengerLayer, false);
    }

    // The nearest point on any road to `p`.
    Vec3 NearestRoadPoint(Vec3 p) const {
        float best = std::numeric_limits<float>::max();
        // Returned unchanged when no road has two points.
        Vec3 at = p;
        for (const auto& road : level.roads)
            for (size_t i = 0; i + 1 < road.points.size(); ++i) {
                const Vec3 a = road.points[i], b = road.points[i + 1];
                const float dx = b.x - a.x, dz = b.z - a.z, l2 = dx * dx + dz * dz;
                const float t = l2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f) : 0.0f;
                const Vec3 q{a.x + dx * t, 0.0f, a.z + dz * t};
                if (Flat(p, q) < best) best = Flat(p, q), at = q;
            }
        return at;
    }
};

TEST_P(SolidSceneryTest, ABusDrivenIntoItStopsAgainstItUpright) {
    const CrashCase& c = GetParam();
    const std::vector<DecorItem> items = scenes::PlanDecor(level);
    // The first piece of its kind, at least as tall as asked, with a clear run of 12 m to it from
    // the road's side, or else from one of its other sides.
    const DecorItem* target = nullptr;
    Vec3 start{};
    for (const DecorItem& item : items) {
        // `target` in this condition makes the first match win, since the break below leaves only
        // the loop over sides.
        if (item.kind != c.kind || item.height < c.minHeightM || target) continue;
        const Vec3 toRoad = engine::Normalized(NearestRoadPoint(item.position) - Vec3{item.position.x, 0.0f, item.position.z});
        // Tried in order of preference: towards the road, the two directions across it, then
        // directly away from it.
        for (const Vec3 side : {toRoad, Vec3{toRoad.z, 0.0f, -toRoad.x}, Vec3{-toRoad.z, 0.0f, toRoad.x}, toRoad * -1.0f}) {
            // The half diagonal keeps the run outside the footprint at any yaw: half sizes of 3
            // and 4 start the bus 5 + 12 = 17 m from the centre.
            const Vec3 from = item.position + side * (std::hypot(item.halfX, item.halfZ) + 12.0f);
            // The start stays 15 m inside the ground's edge; on a 200 m ground both coordinates
            // must be within 85 m of the middle.
            bool clear = std::fabs(from.x) < level.ground.sizeM * 0.5f - 15.0f && std::fabs(from.z) < level.ground.sizeM * 0.5f - 15.0f;
            for (const DecorItem& other : items) {
                if (&other == &item || other.kind == DecorKind::Bush || other.kind == DecorKind::Field || other.kind == DecorKind::SnowPole)
                    continue;
                // Long pieces (a fence, a hedge) are sampled along their length, not taken as a round.
                const float yaw = other.yawDeg * engine::Quat::kDegToRad;
                const Vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)}, forward{std::sin(yaw), 0.0f, std::cos(yaw)};
                // A circle of this radius covers a square with the piece's short side, corners
                // included. A piece of half sizes 4 and 0.5 gets circles of 0.71 m with centres
                // from -3.5 to 3.5 m along its length.
                const float radius = std::min(other.halfX, other.halfZ) * std::sqrt(2.0f);
                const float longest = std::max(other.halfX, other.halfZ) - std::min(other.halfX, other.halfZ);
                const Vec3 axis = other.halfZ >= other.halfX ? forward : right;
                // The step is at least 0.5 m, so a piece of no width cannot keep the loop from
                // ending.
                for (float t = -longest; t <= longest + 0.01f && clear; t += std::max(0.5f, radius))
                    if (SegmentDistance(other.position + axis * t, from + side * 8.0f, item.position) < radius + 2.5f) clear = false;
            }
            if (clear) {
                // Points into `items`, which must outlive every use of it and not be resized.
                target = &item;
                start = from;
                break;
            }
        }
    }
    ASSERT_NE(target, nullptr) << "no " << c.name << " with a clear run";

    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, look, "Level", scenes::kPassengerLayer);
    GameObject& decor = scenes::DecorateLevel(world, *objects.root, level);
    objects.root->SetActive(true);
    const engine::Collider* solid = nullptr;
    // The plan and the built objects are linked only by position, so the collider's object has to
    // stand within 0.3 m of the planned spot. If several do, the last is used.
    for (const engine::Collider* collider : decor.GetComponentsInChildren<engine::Collider>(true))
        if (Flat(collider->Object().Position(), target->position) < 0.3f) solid = collider;
    ASSERT_NE(solid, nullptr) << "the " << c.name << " has no collider";
    const Vec3 placed = solid->Object().Position();

    std::string error;
    const auto tuning = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(0, error);
    ASSERT_TRUE(tuning) << error;
    scenes::BusDefinition def;
    def.tuning = *tuning;
    def.physicsLayer = scenes::kBusLayer;
    GameObject& bus = scenes::BuildBus(world, def);
    const Vec3 ahead = engine::Normalized(Vec3{target->position.x - start.x, 0.0f, target->position.z - start.z});
    bus.SetLocalPosition({start.x, scenes::FlattenedGroundHeight(level, start.x, start.z) + scenes::kRideHeight + 0.2f, start.z});
    // Yaw 0 faces +z, hence x before z in atan2: heading along +x gives 90 degrees.
    bus.SetLocalEulerAngles({0.0f, std::atan2(ahead.x, ahead.z) / engine::Quat::kDegToRad, 0.0f});
    auto& driver = bus.AddComponent<vehicle::ScriptedDriver>();
    bus.GetComponent<vehicle::CarController>()->driver = engine::RefTo(&driver);
    // Switched on once its place and its driver are set, so that its first step already has both.
    bus.SetActive(true);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);  // on its springs
    vehicle::DriverInput flatOut;
    flatOut.throttle = 1.0f;
    driver.Hold(flatOut);

    const float halfLength = tuning->chassisHalfExtents.z, halfWidth = tuning->chassisHalfExtents.x;
    // Starts at the lowest float because a start of 0 would pass the "reached" check below even if
    // the bus never came near.
    float deepest = -std::numeric_limits<float>::max();
    float topSpeed = 0.0f;
    for (int i = 0; i < 8 * 60; ++i) {
        world.Step(kFrame);
        topSpeed = std::max(topSpeed, bus.GetComponent<vehicle::CarController>()->SpeedKmh());
        // Both front corners and the middle are tested every frame, so a brief plunge counts even
        // if the bus is pushed out again.
        for (const float across : {-1.0f, 0.0f, 1.0f}) {
            const Vec3 nose = bus.Position() + bus.Rotation().Rotate(Vec3{across * halfWidth, 0.0f, halfLength});
            deepest = std::max(deepest, Inside(*solid, nose));
        }
    }
    // Without this, a bus that never moved would pass the check for having stopped.
    EXPECT_GT(topSpeed, 15.0f) << "it got going";
    // With the next check this brackets the closest approach: from 0.6 m short of the surface to
    // 0.35 m inside it.
    EXPECT_GT(deepest, -0.6f) << "it reached the " << c.name;
    EXPECT_LT(deepest, 0.35f) << "its nose went into the " << c.name;
    EXPECT_LT(std::fabs(bus.GetComponent<vehicle::CarController>()->SpeedKmh()), 3.0f) << "still moving at full throttle";
    // The y of the bus's up vector is the cosine of its tilt, so 0.9 allows about 26 degrees.
    EXPECT_GT(bus.Rotation().Rotate(Vec3{0.0f, 1.0f, 0.0f}).y, 0.9f) << "upright";
    EXPECT_EQ(solid->Object().Position(), placed) << "scenery stands where it was built";
}

// `name` also becomes the test's suffix below, so it must be unique and made of letters, digits or
// underscores.
constexpr CrashCase kCases[] = {
    {"green", 3, DecorKind::House, "House"},       {"green", 3, DecorKind::Barn, "Barn"},
    {"green", 3, DecorKind::Tree, "Tree"},         {"green", 5, DecorKind::Fence, "Fence"},
    {"green", 3, DecorKind::Silo, "Silo"},
    {"snow", 2, DecorKind::Pine, "Pine"},          {"snow", 2, DecorKind::SnowHouse, "SnowHouse"},
    {"snow", 4, DecorKind::Rock, "Rock", 1.2f},          {"city", 2, DecorKind::Building, "Building"},
    {"city", 2, DecorKind::StreetLamp, "StreetLamp"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SolidSceneryTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

// The scenery of a level: where it goes (never on the route), that it is the same every time,
// what a level's world gets built from it, and the per-mode looks the play scene swaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "game/level/level_file.h"
#include "game/level/level_ground.h"
#include "scenes/level_decor.h"
#include "scenes/level_layers.h"
#include "scenes/level_world.h"
#include "scenes/mode_looks.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;
using scenes::DecorItem;
using scenes::DecorKind;

const fs::path kLevels = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels";
constexpr float kOutlineStepM = 0.25f;   // footprint outlines are checked at points this far apart
constexpr float kToleranceM = 0.15f;     // what that sampling may miss
constexpr size_t kMinItems = 120;        // fewer reads as an empty field again
constexpr size_t kMaxObjects = 1000;     // objects under "Decor" for one level

// Points of an item's footprint: its outline and its centre.
std::vector<Vec3> Footprint(const DecorItem& item) {
    // Turns the item's yaw into two axes on the ground. Yaw 0 gives right = +x and forward = +z,
    // and yaw 90 gives right = -z and forward = +x.
    const float yaw = item.yawDeg * engine::Quat::kDegToRad;
    const Vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)}, forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    std::vector<Vec3> points{item.position};
    // The corners go round the rectangle in order, so that each corner and its successor form a
    // side and not a diagonal.
    const Vec3 c[4] = {item.position - right * item.halfX - forward * item.halfZ, item.position + right * item.halfX - forward * item.halfZ,
                       item.position + right * item.halfX + forward * item.halfZ, item.position - right * item.halfX + forward * item.halfZ};
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = c[i], b = c[(i + 1) % 4];
        // A 2 m side is cut into 8 pieces of 0.25 m. The minimum of 1 matters for an item with no
        // width or depth: with 0 pieces the corner itself would be left out.
        const int n = std::max(1, static_cast<int>(std::ceil(engine::Length(b - a) / kOutlineStepM)));
        // Stops before the far corner, which the next side adds as its first point.
        for (int k = 0; k < n; ++k) points.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
    }
    return points;
}

// Distance on the ground from a point to a piece of road, height ignored. The point is projected
// onto the line and the position is clamped to the ends: for a piece from (0, 0) to (0, 50) and a
// point at (8, 60), t is 1.2, clamped to 1, and the distance is hypot(8, 10), about 12.8. A piece
// of no length counts as its first point.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z, l2 = dx * dx + dz * dz;
    const float t = l2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
}

// Distance from `p` to the outline of a volume's box on the ground (negative inside).
float OutsideBox(Vec3 p, const game::LevelVolume& v) {
    const float yaw = v.pose.yawDeg * engine::Quat::kDegToRad;
    // The offset is turned into the box's own axes, so a turned box is measured like a straight
    // one. The larger of the two excesses is returned: a point 3 m past one side and 4 m past the
    // other gives 4, not the true 5. Near corners the result is thus below the real distance, and
    // the checks that demand a minimum become a little stricter, not looser.
    const float dx = p.x - v.pose.position.x, dz = p.z - v.pose.position.z;
    const float across = std::fabs(dx * std::cos(yaw) - dz * std::sin(yaw)) - v.size.x * 0.5f;
    const float along = std::fabs(dx * std::sin(yaw) + dz * std::cos(yaw)) - v.size.z * 0.5f;
    return std::max(across, along);
}

// Leaves the height out, so a slope between two points does not make them seem farther apart.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::vector<fs::path> LevelFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kLevels))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // A directory is walked in no promised order, so the files are sorted to keep the tests in the
    // same order on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Runs each test below on each level file found, with the level loaded and its scenery planned but
// with no world built yet.
class LevelDecorFileTest : public ::testing::TestWithParam<fs::path> {
protected:
    // A file that does not load is a fatal failure here, and the test framework then skips the
    // test body, so the bodies can use the level without checking it.
    void SetUp() override {
        std::string error;
        auto loaded = game::LoadLevelFile(GetParam(), error);
        ASSERT_TRUE(loaded) << error;
        level = *loaded;
        items = scenes::PlanDecor(level);
    }
    game::LevelDefinition level;
    std::vector<DecorItem> items;
};

TEST_P(LevelDecorFileTest, NothingStandsOnARoadNearAStopTheDropPointTheStartOrInWater) {
    for (const DecorItem& item : items) {
        // The distance to keep from the road depends on the kind of item, so it is looked up once
        // for each item and not fixed for all.
        const float clearance = scenes::RoadClearance(item.kind);
        // With outline points at most 0.25 m apart, a spot between two of them is within 0.125 m
        // of the nearer one, which the tolerance of 0.15 m covers.
        for (const Vec3& p : Footprint(item)) {
            // The distance is measured from the middle line, so half the width is added: beside an
            // 8 m road a footprint point must be at least 4 m plus the clearance from the line,
            // less the tolerance.
            for (const auto& road : level.roads)
                for (size_t i = 0; i + 1 < road.points.size(); ++i)
                    ASSERT_GE(SegmentDistance(p, road.points[i], road.points[i + 1]), road.widthM * 0.5f + clearance - kToleranceM)
                        << "kind " << static_cast<int>(item.kind) << " at " << item.position.x << "," << item.position.z << " by "
                        << road.name;
            for (const auto& stop : level.stops) {
                ASSERT_GE(Flat(p, stop.volume.pose.position), scenes::kStopClearanceM - kToleranceM);
                // Waiting passengers get half the clearance of their stop, measured from each
                // one's own position.
                for (const auto& person : stop.passengers) ASSERT_GE(Flat(p, person.position), scenes::kStopClearanceM * 0.5f - kToleranceM);
            }
            ASSERT_GE(Flat(p, level.dropPoint.pose.position), scenes::kDropPointClearanceM - kToleranceM);
            ASSERT_GE(Flat(p, level.start.position), scenes::kStopClearanceM - kToleranceM);
            // Off the drawn pond: its box, its shore and the foot of its bank.
            for (const auto& water : level.water)
                ASSERT_GE(OutsideBox(p, water), game::PondSurfaceMarginM(level.ground) + scenes::kWaterClearanceM - kToleranceM);
            // The land is a square around the origin, so the larger of |x| and |z| decides. There
            // is no tolerance here: a footprint may touch the edge but not hang over it.
            const float half = level.ground.sizeM * 0.5f;
            ASSERT_LE(std::max(std::fabs(p.x), std::fabs(p.z)), half);
        }
    }
}

TEST_P(LevelDecorFileTest, EachModeGetsItsOwnSceneryWithinTheBudget) {
    EXPECT_GE(items.size(), kMinItems);
    EXPECT_LE(items.size(), scenes::kMaxDecorItems);
    // Reading a missing kind from the map adds it with 0, so the checks for kinds that must be
    // absent need no special case.
    std::map<DecorKind, int> count;
    for (const DecorItem& item : items) ++count[item.kind];
    // Each branch asks for enough of what makes the mode recognisable and then for none of what
    // belongs to the other modes. The absent kinds are added up because counts cannot be negative:
    // a sum of 0 means each one is 0.
    switch (level.mode) {
        case game::LevelMode::Green:
            EXPECT_GE(count[DecorKind::Tree], 80);
            EXPECT_GE(count[DecorKind::Bush], 10);
            EXPECT_GE(count[DecorKind::House], 2);
            EXPECT_EQ(count[DecorKind::Pine] + count[DecorKind::Building], 0);
            break;
        case game::LevelMode::Snow:
            EXPECT_GE(count[DecorKind::Pine], 80);
            EXPECT_GE(count[DecorKind::SnowHouse], 2);
            EXPECT_GE(count[DecorKind::Rock], 5);
            EXPECT_EQ(count[DecorKind::Tree] + count[DecorKind::Building], 0);
            break;
        case game::LevelMode::City:
            EXPECT_GE(count[DecorKind::Building], 80);
            EXPECT_GE(count[DecorKind::StreetLamp], 30);
            EXPECT_EQ(count[DecorKind::Tree] + count[DecorKind::Pine], 0);
            break;
    }
}

TEST_P(LevelDecorFileTest, BuiltUnderTheLevelRootAsSceneryOnlyAndTheSameEveryTime) {
    // Plans the same level a second time and compares the floats exactly. Anything random that is
    // not seeded from the level would show up as a difference.
    const auto again = scenes::PlanDecor(level);
    ASSERT_EQ(again.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // The position in the list matters as well, since items are compared pair by pair.
        EXPECT_EQ(again[i].kind, items[i].kind) << i;
        EXPECT_EQ(again[i].position, items[i].position) << i;
        EXPECT_EQ(again[i].yawDeg, items[i].yawDeg) << i;
        EXPECT_EQ(again[i].halfX, items[i].halfX) << i;
    }

    engine::World world;
    engine::GameObject& root = world.CreateObject("Level", nullptr, false);
    engine::GameObject& decor = scenes::DecorateLevel(world, root, level);
    EXPECT_EQ(decor.Parent(), &root);
    EXPECT_EQ(root.Find("Decor"), &decor);
    size_t objects = 0;
    // Walks the tree with a stack of its own. The Decor object is counted too, so the total is one
    // more than what hangs beneath it.
    std::vector<const engine::GameObject*> open{&decor};
    while (!open.empty()) {
        const engine::GameObject* o = open.back();
        open.pop_back();
        ++objects;
        for (const engine::GameObject* child : o->Children()) open.push_back(child);
    }
    EXPECT_GE(objects, items.size());
    EXPECT_LE(objects, kMaxObjects);
    // Solid pieces: static boxes and capsules, gathered under a few static bodies on the scenery
    // layer; no trigger that a bus could set off.
    size_t solid = 0;
    std::map<const engine::RigidBody*, int> bodies;
    for (const engine::Collider* c : decor.GetComponentsInChildren<engine::Collider>(true)) {
        ++solid;
        EXPECT_FALSE(c->IsTrigger()) << c->Object().Name();
        EXPECT_TRUE(dynamic_cast<const engine::BoxCollider*>(c) || dynamic_cast<const engine::CapsuleCollider*>(c)) << c->Object().Name();
        const engine::RigidBody* body = nullptr;
        // Looks for the nearest body, starting with the collider's own object and going up through
        // its parents. A collider without one would be a body by itself, which is what merging is
        // meant to avoid.
        for (const engine::GameObject* o = &c->Object(); o && !body; o = o->Parent()) body = o->GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr) << c->Object().Name() << " stands alone";
        EXPECT_TRUE(body->IsStatic());
        EXPECT_EQ(body->Object().Layer(), scenes::kSceneryLayer);
        // The map's size is the number of different bodies, however many colliders each one holds.
        ++bodies[body];
    }
    // Bushes, fields and snow poles are left out because the bus may pass through them. The
    // comparison adds 1 or 0 to the sum for each item.
    size_t solidKinds = 0;
    for (const DecorItem& item : items)
        solidKinds += item.kind != DecorKind::Bush && item.kind != DecorKind::Field && item.kind != DecorKind::SnowPole;
    // At least one collider for each solid item, not exactly one, because an item may be made of
    // several pieces.
    EXPECT_GE(solid, solidKinds) << "every house, barn, silo, fence, hedge, building, tree, pine, rock and lamp is solid";
    EXPECT_LE(bodies.size(), 40u) << "merged: a static body holds many pieces";
    // Asks for four pieces per body on average, so a level with few items cannot pass the limit of
    // 40 by giving each piece its own body.
    EXPECT_GE(solid, bodies.size() * 4);
    // Shared meshes and materials: a handful of kinds, not one per object.
    std::map<const void*, int> materials;
    // Keyed by address, so two materials that look alike but were created separately count as two.
    // That is the waste this limit is there to catch.
    for (auto* r : decor.GetComponentsInChildren<engine::MeshRenderer>(true)) ++materials[r->material.get()];
    EXPECT_LE(materials.size(), 80u);
}

// Points of a solid collider's outline on the ground: a box's edges projected down, sampled, or
// a capsule's circle.
std::vector<Vec3> SolidOutline(const engine::Collider& c) {
    const engine::GameObject& o = c.Object();
    const Vec3 scale = o.LossyScale();
    std::vector<Vec3> points;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        // A mirrored object has a negative scale. Its absolute value keeps the half sizes
        // positive, while the centre below is scaled with the sign so that it lands on the
        // mirrored side.
        const Vec3 half = engine::Scale(box->Size(), engine::Vec3{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // The three bits of the index choose the signs of x, y and z. Index 5, binary 101, is
            // the corner at +x, -y, +z.
            const Vec3 local{(i & 1 ? 1.0f : -1.0f) * half.x, (i & 2 ? 1.0f : -1.0f) * half.y, (i & 4 ? 1.0f : -1.0f) * half.z};
            // Scale comes first, then rotation, then position. The other order would shift the
            // centre of a scaled or turned object to the wrong place.
            corners[i] = o.Position() + o.Rotation().Rotate(engine::Scale(box->Center(), scale) + local);
        }
        for (int a = 0; a < 8; ++a)
            for (int bit : {1, 2, 4}) {
                // Two corners share an edge when one bit differs. Setting a bit that is already
                // set gives the same corner, which is skipped, so of the 24 pairs 12 remain and
                // each edge is sampled once. All twelve are needed because a tilted box may reach
                // farthest out with an upper edge.
                const int b = a | bit;
                if (b == a) continue;
                const int n = std::max(1, static_cast<int>(std::ceil(engine::Length(corners[b] - corners[a]) / kOutlineStepM)));
                // Here both ends are included. Corners appear more than once in the list, which
                // does no harm to a check of minimum distances.
                for (int k = 0; k <= n; ++k) points.push_back(corners[a] + (corners[b] - corners[a]) * (static_cast<float>(k) / static_cast<float>(n)));
            }
    } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        // Takes the larger of the two horizontal scales, so an unevenly scaled object is measured
        // at its widest.
        const float r = capsule->Radius() * std::max(std::fabs(scale.x), std::fabs(scale.z));
        const Vec3 centre = o.Position() + o.Rotation().Rotate(engine::Scale(capsule->Center(), scale));
        // Sixteen points, 22.5 degrees apart, laid flat round the centre as for an upright
        // capsule. Between two of them the true circle bulges out by about 2 percent of the
        // radius, or 2 cm for a radius of 1 m.
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 6.2831853f / 16.0f;
            points.push_back(centre + Vec3{r * std::cos(a), 0.0f, r * std::sin(a)});
        }
    }
    return points;
}

// Everything solid the level's world and scenery build stands clear of where the bus and the
// traffic drive and stop, by these distances (metres), so that no driver, the autopilot
// included, has to steer round it: beyond the kerb of every road, beside each stop's bay (its
// shelter stands there, off the road), and clear of the gates' approaches, the drop point and
// the start.
constexpr float kSolidFromRoadEdgeM = 1.0f;
constexpr float kSolidFromBayM = 3.0f;
constexpr float kSolidFromGateM = 3.0f;
constexpr float kSolidFromDropPointM = 3.0f;
constexpr float kSolidFromStartM = 8.0f;

TEST_P(LevelDecorFileTest, SolidSceneryStandsClearOfRoadsBaysGatesTheDropPointAndTheStart) {
    engine::World world;
    // Plain white materials will do, since this test looks only at colliders.
    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    // The world's own solid pieces, such as the stops' shelters, are built first, and the scenery
    // is then hung under the same root, so one search from there finds both.
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, look, "Level", scenes::kPassengerLayer);
    scenes::DecorateLevel(world, *objects.root, level);
    std::vector<const engine::Collider*> solids;
    for (const engine::Collider* c : objects.root->GetComponentsInChildren<engine::Collider>(true)) {
        // Triggers do not block anything, and the terrain is what the bus drives on, so neither
        // counts as an obstacle.
        if (c->IsTrigger() || dynamic_cast<const engine::TerrainCollider*>(c)) continue;
        bool river = false, moves = false;  // bridges are the road's own, over the water; passengers walk
        // Goes up to the root, because the name or the body that settles the question may sit on a
        // parent and not on the collider's own object. rfind with position 0 tests whether the
        // name starts with the word.
        for (const engine::GameObject* o = &c->Object(); o; o = o->Parent()) {
            river = river || o->Name().rfind("River", 0) == 0;
            if (const auto* body = o->GetComponent<engine::RigidBody>()) moves = moves || !body->IsStatic();
        }
        if (!river && !moves) solids.push_back(c);
    }
    size_t shelters = 0;
    // Relies on each shelter having exactly one collider on an object whose name begins with
    // BusStop. Splitting a shelter into several colliders, or renaming it, changes this count.
    for (const engine::Collider* c : solids) shelters += c->Object().Name().rfind("BusStop", 0) == 0;
    EXPECT_EQ(shelters, level.stops.size()) << "each stop's shelter is solid";
    // Makes sure that the search found a good part of the scenery; with an almost empty list the
    // distance checks below would prove nothing.
    ASSERT_GT(solids.size(), items.size() / 2);

    std::vector<game::LevelVolume> gates;
    for (const auto& gate : level.gates) {  // the barrier and the approach its trigger covers
        game::LevelVolume v;
        v.pose.yawDeg = gate.pose.yawDeg;
        // The box's middle is moved 10 m back against the driving direction, and the box is 24 m
        // long, so it reaches from 22 m before the gate to 2 m beyond it. Its width adds 0.6 m on
        // either side of the opening.
        v.pose.position = gate.pose.position + game::YawForward(gate.pose.yawDeg) * -10.0f;
        v.size = {gate.widthM + 1.2f, 4.0f, 24.0f};
        gates.push_back(v);
    }
    for (const engine::Collider* c : solids) {
        // Built once for each collider, so a failed distance check tells which piece stands where.
        const std::string name = c->Object().Name() + " at " + std::to_string(c->Object().Position().x) + "," +
                                 std::to_string(c->Object().Position().z);
        for (const Vec3& p : SolidOutline(*c)) {
            // Beside an 8 m road this asks for 4 + 1 - 0.15 = 4.85 m from the middle line. The
            // checks after it measure from boxes or from the start and allow no tolerance.
            for (const auto& road : level.roads)
                for (size_t i = 0; i + 1 < road.points.size(); ++i)
                    ASSERT_GE(SegmentDistance(p, road.points[i], road.points[i + 1]), road.widthM * 0.5f + kSolidFromRoadEdgeM - kToleranceM)
                        << name << " by " << road.name;
            for (const auto& stop : level.stops) ASSERT_GE(OutsideBox(p, stop.volume), kSolidFromBayM) << name;
            for (const auto& gate : gates) ASSERT_GE(OutsideBox(p, gate), kSolidFromGateM) << name;
            ASSERT_GE(OutsideBox(p, level.dropPoint), kSolidFromDropPointM) << name;
            ASSERT_GE(Flat(p, level.start.position), kSolidFromStartM) << name;
        }
    }
}

// Farmland reads from the road in Green: strips of more than one crop, divided by hedges or
// fences, with farms of a barn and a silo; nothing else stands in a field.
TEST_P(LevelDecorFileTest, GreenFarmlandLiesInOpenStripsAndSnowRoadsAreMarkedByPoles) {
    std::map<DecorKind, int> count;
    // Counts fields by their variant, so the number of keys is the number of different crops in
    // the level.
    std::map<uint32_t, int> looks;
    for (const DecorItem& item : items) {
        ++count[item.kind];
        if (item.kind == DecorKind::Field) ++looks[item.variant];
    }
    if (level.mode == game::LevelMode::Green) {
        EXPECT_GE(count[DecorKind::Field], 6);
        EXPECT_GE(looks.size(), 3u) << "fields of different crops";
        EXPECT_GE(count[DecorKind::Hedge] + count[DecorKind::Fence], 4);
        for (const DecorItem& field : items) {
            if (field.kind != DecorKind::Field) continue;
            EXPECT_LT(field.variant, scenes::kFieldLooks);
            for (const DecorItem& other : items) {
                // Compares addresses, not contents: the field must be left out of its own check,
                // while another field lying over it has to be found.
                if (&other == &field) continue;
                for (const Vec3& p : Footprint(other)) {
                    const float yaw = field.yawDeg * engine::Quat::kDegToRad;
                    // Turns the point into the field's own axes, as a field may lie at any angle.
                    // The point counts as inside only if it is within both half sizes by more than
                    // the tolerance, so hedges and fences may stand along the edge.
                    const float dx = p.x - field.position.x, dz = p.z - field.position.z;
                    const float across = std::fabs(dx * std::cos(yaw) - dz * std::sin(yaw)), along = std::fabs(dx * std::sin(yaw) + dz * std::cos(yaw));
                    ASSERT_FALSE(across < field.halfX - kToleranceM && along < field.halfZ - kToleranceM)
                        << "kind " << static_cast<int>(other.kind) << " stands in a field at " << field.position.x << "," << field.position.z;
                }
            }
        }
    } else {
        EXPECT_EQ(count[DecorKind::Field] + count[DecorKind::Hedge] + count[DecorKind::Silo], 0);
    }
    if (level.mode == game::LevelMode::Snow) {
        // Poles on both sides of the roads, each just beyond the bank.
        int left = 0, right = 0;
        for (const DecorItem& pole : items) {
            if (pole.kind != DecorKind::SnowPole) continue;
            // Begins far beyond any real distance, so the first piece of road is taken, and each
            // nearer one then replaces both the distance and the side.
            float best = 1e9f, side = 0.0f;
            for (const auto& road : level.roads)
                for (size_t i = 0; i + 1 < road.points.size(); ++i) {
                    // Half the width is taken off, so this is the distance from the road's edge
                    // and 0 means exactly on it.
                    const float d = SegmentDistance(pole.position, road.points[i], road.points[i + 1]) - road.widthM * 0.5f;
                    if (d < best) {
                        best = d;
                        const Vec3 a = road.points[i], b = road.points[i + 1];
                        // The sign of the cross product tells the side. For a road running from
                        // (0, 0) to (0, 10) and a pole at x = -5 it is 0 - 10 * -5 = 50, positive,
                        // so the pole is on the left in the order of the road's points.
                        side = (b.x - a.x) * (pole.position.z - a.z) - (b.z - a.z) * (pole.position.x - a.x);
                    }
                }
            // A pole has to stand in a narrow strip: no nearer than its clearance and at most 6 m
            // from the edge of the nearest road.
            EXPECT_GE(best, scenes::RoadClearance(DecorKind::SnowPole) - kToleranceM);
            EXPECT_LE(best, 6.0f) << "a pole marks the road's edge, not the woods";
            (side > 0.0f ? left : right)++;
        }
        // The sides are counted apart, as a total would also accept poles along only one edge.
        EXPECT_GE(left, 8);
        EXPECT_GE(right, 8);
    } else {
        EXPECT_EQ(count[DecorKind::SnowPole], 0);
    }
}

// The merged meshes of fields, fences, hedges and poles are built where the plan put them: none
// of their vertices lies on a road or in the drawn water.
TEST_P(LevelDecorFileTest, MergedSceneryIsDrawnOffTheRoadsAndTheWater) {
    engine::World world;
    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    // Builds the roads and the water along with the scenery under one root, so the chunks are
    // formed as they are in a real level.
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, look, "Level", scenes::kPassengerLayer);
    engine::GameObject& decor = scenes::DecorateLevel(world, *objects.root, level);
    size_t merged = 0, vertices = 0, chunks = 0;
    // Only direct children are counted. This number sets the limit for the merged meshes at the
    // end of the test.
    for (const engine::GameObject* child : decor.Children()) chunks += child->Name() == "DecorChunk";
    for (const engine::MeshRenderer* r : decor.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (r->Object().Name() != "Merged") continue;
        ++merged;
        ASSERT_TRUE(r->mesh);
        // The vertices are compared with the roads as they stand, with no object transform
        // applied, so merged meshes must hold their points in world coordinates and their objects
        // must stay unmoved.
        for (const Vec3& p : r->mesh->Data().positions) {
            ++vertices;
            for (const auto& road : level.roads)
                for (size_t i = 0; i + 1 < road.points.size(); ++i)
                    ASSERT_GE(SegmentDistance(p, road.points[i], road.points[i + 1]), road.widthM * 0.5f + 2.5f)
                        << "at " << p.x << "," << p.z << " by " << road.name;
            for (const auto& water : level.water) ASSERT_GE(OutsideBox(p, water), game::PondSurfaceMarginM(level.ground));
        }
    }
    // City has none of the kinds that are merged. Elsewhere at least one vertex must have been
    // seen, or the loop above would have checked nothing.
    if (level.mode == game::LevelMode::City) {
        EXPECT_EQ(merged, 0u);
    } else {
        EXPECT_GT(vertices, 0u);
        // At most seven meshes for each chunk on average. The limit grows with the number of
        // chunks and not with the number of items, so a fuller level gets no more draw calls per
        // square.
        EXPECT_LE(merged, chunks * 7) << "a mesh per material and square of the ground, not one per piece";
    }
}

// A Snow road has its plough's banks along both edges, off the asphalt, and none where the bus
// pulls in at a stop or the drop point; no other mode has them.
TEST_P(LevelDecorFileTest, SnowBanksLineSnowRoadsButLeaveTheStopsClear) {
    engine::World world;
    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    // The scenery is not added here: the banks come with the level's world, next to the roads they
    // follow.
    scenes::LevelObjects objects = scenes::BuildLevelWorld(world, level, look, "Level", scenes::kPassengerLayer);
    size_t banks = 0, raised = 0;
    for (const engine::MeshRenderer* r : objects.root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (r->Object().Name() != "SnowBank") continue;
        ++banks;
        ASSERT_TRUE(r->mesh);
        for (const Vec3& p : r->mesh->Data().positions) {
            // Measured against the nearest of all roads, so a bank of one road that runs across
            // another at a junction is found as well.
            const game::RoadNearby road = game::NearestRoadEdge(level, p.x, p.z);
            // With the tolerance taken off, a vertex must be at least 0.05 m outside the asphalt.
            ASSERT_GE(road.edgeDistance, 0.2f - kToleranceM) << "a bank on the asphalt at " << p.x << "," << p.z;
            // The height is taken relative to the road, so banks along a climbing road are judged
            // like those on flat land.
            const float above = p.y - road.height;
            // Adds 1 for each vertex more than 0.2 m up. The total shows later that the banks
            // really rise and are not flat strips.
            raised += above > 0.2f;
            std::vector<game::LevelVolume> bays{level.dropPoint};
            for (const auto& stop : level.stops) bays.push_back(stop.volume);
            for (const auto& bay : bays) {
                // Half of the longer side serves as a radius, whichever way the bay is turned. A
                // bay of 3.5 by 14 m gives 7, and with the 4 m added the bank must be level within
                // 11 m of its middle.
                const float reach = std::max(bay.size.x, bay.size.z) * 0.5f;
                if (Flat(p, bay.pose.position) < reach + 4.0f) {
                    // The mesh may run on past a stop, but there it may rise no more than 5 cm,
                    // low enough not to stand in the way of a bus pulling in.
                    ASSERT_LE(above, 0.05f) << "a bank at a stop, " << p.x << "," << p.z;
                }
            }
        }
    }
    if (level.mode == game::LevelMode::Snow) {
        EXPECT_GE(banks, level.roads.size()) << "a junction may break a bank, but every road has them";
        EXPECT_GT(raised, 0u);
    } else {
        EXPECT_EQ(banks, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDecorFileTest, ::testing::ValuesIn(LevelFiles()), [](const auto& param) {
    // The folder's name goes in front because the modes use the same file names: city/level15.json
    // becomes citylevel15. Test names must be unique and may hold only letters, digits and
    // underscores.
    return param.param.parent_path().filename().string() + param.param.stem().string();
});

// Makes a small level by hand, with two roads crossing at z = 40, one stop, a drop point and a
// turned pond. The number is only stored as the level's number, so two levels of one mode have
// exactly the same layout.
game::LevelDefinition OpenLevel(game::LevelMode mode, int number) {
    game::LevelDefinition level;
    level.mode = mode;
    level.level = number;
    level.start = {{0.0f, 0.0f, -140.0f}, 0.0f};
    level.ground = {400.0f, 4.0f, 0.0f, 6.0f, {}};
    level.roads.push_back({"main", 8.0f, {{0, 0, -150}, {0, 0, 0}, {0, 0, 150}}});
    level.roads.push_back({"cross", 8.0f, {{-150, 0, 40}, {150, 0, 40}}});
    game::LevelVolume stop{{{2.0f, 0.0f, 0.0f}, 0.0f}, {3.0f, 4.0f, 12.0f}};
    level.stops.push_back({stop, {{"Male1", {7.0f, 0.0f, 0.0f}, 1.2f}}});
    level.checkpoints = {{0, stop}};
    level.dropPoint = {{{2.0f, 0.0f, 120.0f}, 0.0f}, {3.0f, 4.0f, 12.0f}};
    // Turned by 30 degrees. Its corners are 25 m from its middle at x = -40, so at any angle it
    // stays west of x = -15 and clear of the main road, whose edge is at -4.
    level.water.push_back({{{-40.0f, -1.0f, -60.0f}, 30.0f}, {40.0f, 2.0f, 30.0f}});
    return level;
}

// The two Green levels differ in nothing but their number, so different first items can only come
// from the seed.
TEST(LevelDecorTest, SeededByModeAndLevelSoLevelsDiffer) {
    const auto first = scenes::PlanDecor(OpenLevel(game::LevelMode::Green, 1));
    const auto second = scenes::PlanDecor(OpenLevel(game::LevelMode::Green, 2));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first.front().position, second.front().position);
    // The same layout in Snow must follow the mode and plant no broadleaf Tree at all.
    const auto snow = scenes::PlanDecor(OpenLevel(game::LevelMode::Snow, 1));
    ASSERT_FALSE(snow.empty());
    EXPECT_TRUE(std::none_of(snow.begin(), snow.end(), [](const DecorItem& i) { return i.kind == DecorKind::Tree; }));
}

TEST(LevelDecorTest, ARotatedPondKeepsItsClearanceAllRound) {
    const auto level = OpenLevel(game::LevelMode::Snow, 4);
    const auto items = scenes::PlanDecor(level);
    size_t nearPond = 0;
    for (const DecorItem& item : items) {
        // OutsideBox measures in the pond's own turned axes, so scenery that only respected an
        // unturned box would fail here.
        for (const Vec3& p : Footprint(item)) ASSERT_GE(OutsideBox(p, level.water[0]), scenes::kWaterClearanceM - kToleranceM);
        // The corners are 25 m from the middle, so 45 m takes in a ring of at least 20 m around
        // the pond.
        if (Flat(item.position, level.water[0].pose.position) < 45.0f) ++nearPond;
    }
    EXPECT_GT(nearPond, 0u) << "the land around the pond is not left bare";
}

TEST(ModeLooksTest, EveryLookIsThereAndSnowDiffersFromGreen) {
    const scenes::ModeLooks looks = scenes::BuildModeLooks();
    // Goes through pointers, so the lists inside the looks are checked and not copies of them.
    for (const auto* layers : {&looks.GreenLayers, &looks.SnowLayers, &looks.CityLayers}) {
        ASSERT_EQ(layers->size(), 2u);
        for (const auto& layer : *layers) {
            ASSERT_TRUE(layer.texture);
            EXPECT_TRUE(layer.texture->Image().Valid());
            // The ground is far larger than one tile, so the picture must repeat; the tile size
            // must also be positive to give it a scale.
            EXPECT_TRUE(layer.texture->repeat);
            EXPECT_GT(layer.tileSize, 0.0f);
        }
    }
    for (const auto& t : {looks.SimpleRoad, looks.SnowRoad, looks.SimpleRoadSide, looks.SnowRoadSide}) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->Image().Valid());
    }
    ASSERT_TRUE(looks.RoadMat);
    ASSERT_TRUE(looks.RoadSidesMat);
    // Freshly built looks start with the plain roads, before any mode has been dressed.
    EXPECT_EQ(looks.RoadMat->mainTexture, looks.SimpleRoad);
    EXPECT_EQ(looks.RoadSidesMat->mainTexture, looks.SimpleRoadSide);
    ASSERT_TRUE(looks.GreenSky);
    ASSERT_TRUE(looks.SnowSky);
    ASSERT_TRUE(looks.CitySky);

    EXPECT_NE(looks.GreenLayers[0].texture, looks.SnowLayers[0].texture);
    EXPECT_NE(looks.SimpleRoad, looks.SnowRoad);
    EXPECT_NE(looks.SimpleRoadSide, looks.SnowRoadSide);
    // Snow reads white: its ground picture is far brighter than grass.
    auto mean = [](const engine::ImageData& image) {
        // The average brightness of a picture on the scale of 0 to 255. Pixels are four bytes and
        // the fourth is skipped, since opacity would lift each picture's average by the same
        // amount. Two pixels are 8 bytes, and 8 / 4 * 3 = 6 values are averaged.
        double sum = 0.0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) sum += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
        return sum / static_cast<double>(image.rgba.size() / 4 * 3);
    };
    EXPECT_GT(mean(looks.SnowLayers[0].texture->Image()), mean(looks.GreenLayers[0].texture->Image()) + 80.0);
    // The ploughed road reads as road among the snow: dark asphalt, far darker than the ground.
    EXPECT_LT(mean(looks.SnowRoad->Image()), mean(looks.SnowLayers[0].texture->Image()) - 80.0);
    EXPECT_NE(looks.GreenSky->topColor, looks.SnowSky->topColor);
    EXPECT_EQ(looks.SnowSky->sunSize, 0.0f) << "an overcast winter sky hides the sun";
    EXPECT_GT(looks.GreenSky->sunSize, 0.0f);
    // Every sky meets its mode's fog at the horizon, and has its clouds.
    for (const auto mode : {game::LevelMode::Green, game::LevelMode::Snow, game::LevelMode::City}) {
        // Sky and fog are set in different places, so their colours are compared exactly: a
        // difference would draw a visible line where the land fades out.
        const auto& sky = scenes::SkyOf(looks, mode);
        EXPECT_EQ(sky->horizonColor, scenes::AtmosphereOf(mode).fogColor) << static_cast<int>(mode);
        ASSERT_TRUE(sky->clouds);
        EXPECT_TRUE(sky->clouds->repeat);
        EXPECT_GT(sky->cloudCover, 0.0f);
    }
    EXPECT_GT(looks.SnowSky->cloudCover, looks.GreenSky->cloudCover) << "overcast over the snow, fair weather in the green";
}

// The order of the calls matters. The road materials are shared by all modes and keep whatever the
// last dressing put on them, so each step here builds on the one before.
TEST(ModeLooksTest, DressingSwapsGroundRoadsSkyAndFogAsEachModeExpects) {
    const scenes::ModeLooks looks = scenes::BuildModeLooks();
    engine::World world;
    auto& ground = world.CreateObject("Ground").AddComponent<engine::TerrainRenderer>();
    auto& settings = world.CreateObject("Look").AddComponent<engine::RenderSettings>();

    scenes::DressForMode(looks, game::LevelMode::Snow, &ground, &settings);
    // Both layers are compared, so a dressing that changed only the first would be caught.
    EXPECT_EQ(ground.Layer(0).texture, looks.SnowLayers[0].texture);
    EXPECT_EQ(ground.Layer(1).texture, looks.SnowLayers[1].texture);
    EXPECT_EQ(looks.RoadMat->mainTexture, looks.SnowRoad);
    EXPECT_EQ(looks.RoadSidesMat->mainTexture, looks.SnowRoadSide);
    EXPECT_EQ(settings.sky, looks.SnowSky);
    // Kept for the end of the test, where Green's fog must differ from it.
    const auto snowFog = settings.fogColor;
    EXPECT_NE(settings.fogMode, engine::FogMode::Off);

    // City keeps the roads as they were (here: snowy) and takes its own sky and haze.
    scenes::DressForMode(looks, game::LevelMode::City, &ground, &settings);
    EXPECT_EQ(looks.RoadMat->mainTexture, looks.SnowRoad);
    EXPECT_EQ(settings.sky, looks.CitySky);
    EXPECT_EQ(ground.Layer(0).texture, looks.CityLayers[0].texture);

    // Without settings the ground and the roads must still be dressed, so a null here leaves out
    // only the sky and the fog.
    scenes::DressForMode(looks, game::LevelMode::Green, &ground, nullptr);
    EXPECT_EQ(ground.Layer(0).texture, looks.GreenLayers[0].texture);
    EXPECT_EQ(looks.RoadMat->mainTexture, looks.SimpleRoad);
    EXPECT_EQ(looks.RoadSidesMat->mainTexture, looks.SimpleRoadSide);
    EXPECT_EQ(settings.sky, looks.CitySky) << "no settings given: the sky is left alone";

    // Applies the fog and the ambient light alone, to settings that City was the last to dress.
    scenes::ApplyModeFog(settings, game::LevelMode::Green);
    EXPECT_NE(settings.fogColor, snowFog);
    EXPECT_EQ(settings.ambientColor, scenes::AtmosphereOf(game::LevelMode::Green).ambientColor);
}

TEST(ModeLooksTest, SnowFallsAroundItsParentOnceShown) {
    engine::World world;
    engine::GameObject& eye = world.CreateObject("Camera");
    // Puts the camera about 112 m from the origin, so flakes that fell around the origin instead
    // of the camera would fail the 60 m check below.
    eye.SetLocalPosition({100.0f, 5.0f, -50.0f});
    engine::GameObject& snow = scenes::BuildSnowParticles(world, &eye);
    EXPECT_EQ(snow.Name(), "SnowParticles");
    EXPECT_EQ(snow.Parent(), &eye);
    // Built hidden, so a level without snow pays for no flakes until someone shows the object.
    EXPECT_FALSE(snow.ActiveSelf());
    auto* flakes = snow.GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(flakes);
    EXPECT_EQ(flakes->MaxParticles(), 600);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
    EXPECT_EQ(flakes->AliveCount(), 0) << "hidden: no snow";

    snow.SetActive(true);
    // Twelve seconds give the system time to fill up. More than half of the 600 flakes must then
    // be alive at once, and never more than all of them.
    for (int i = 0; i < 60 * 12; ++i) world.Step(1.0 / 60.0);
    EXPECT_GT(flakes->AliveCount(), 300);
    EXPECT_LE(flakes->AliveCount(), 600);
    float meanFall = 0.0f;
    for (const auto& p : flakes->Particles()) {
        // Distance on the ground only: flakes start above the camera and fall past it, so their
        // height says nothing about whether they follow it.
        EXPECT_LT(Flat(p.position, eye.Position()), 60.0f);
        meanFall += p.velocity.y;
    }
    // The average is tested and not each flake, so one that drifts more slowly than the rest does
    // not fail the test.
    EXPECT_LT(meanFall / static_cast<float>(flakes->AliveCount()), -0.5f) << "flakes fall";
}

}  // namespace

// Water is where it is drawn, in every level the game ships: each volume tagged "Water" of the
// built level lies under a drawn water surface, no higher than that surface and over drawn ground
// that stays below it, and every drawn surface shows above the ground somewhere. The ground is
// read from the terrain's own triangles, as the player sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/terrain_renderer.h"
#include "game/level/level_file.h"
#include "scenes/level_world.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;

// The path starts at the source tree the build names, so the files are found whatever directory
// the tests run from.
const fs::path kLevels = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels";

// The drawn ground: the terrain mesh's triangles, found by their cell on the regular grid (each
// cell's two triangles start at its corner vertex, wherever the cell's chunk put them).
class DrawnGround {
public:
    // Keeps a reference to the mesh data and reads the ground's position once, so the terrain has
    // to outlive this object and stay put. The position is the whole transform applied here: a
    // turned or scaled ground would be read wrongly.
    explicit DrawnGround(engine::TerrainRenderer& terrain, const GameObject& ground)
        : data_(terrain.SurfaceMesh()->Data()), origin_(ground.Position()) {
        // The vertices form a square grid, so the side is the root of their count: 14641 vertices
        // give 121. Rounding, not truncating, keeps a root that lands just under a whole number
        // from losing a row.
        side_ = static_cast<int>(std::lround(std::sqrt(static_cast<double>(data_.positions.size()))));
        // The first two vertices have to be neighbours along x, since their distance becomes the
        // divisor that turns metres into cells.
        cell_ = data_.positions[1].x - data_.positions[0].x;
        corner_ = data_.positions[0];
        // An index of 0 is a valid place for a cell to start, so cells not yet found are marked
        // with kNoCell instead.
        cellTriangles_.assign(data_.positions.size(), kNoCell);
        // Each cell owns six indices in a row, and the first of them is its corner vertex, which
        // serves as the key. Looking cells up by vertex makes the order in which chunks store them
        // irrelevant.
        for (size_t t = 0; t + 6 <= data_.indices.size(); t += 6) cellTriangles_[data_.indices[t]] = t;
    }
    // Finds the cell under a world point, then the one of its two triangles that holds the point,
    // and blends that triangle's corner heights. When neither fits it records a failure and
    // returns NaN, because a fatal assertion cannot be used in a function that returns a value.
    float At(float x, float z) const {
        // World metres become cell units counted from the grid's first vertex. With that vertex at
        // -120 and cells of 2 m, x = 5 gives 62.5, which is halfway through cell 62.
        const float gx = (x - origin_.x - corner_.x) / cell_, gz = (z - origin_.z - corner_.z) / cell_;
        // A side of 121 vertices has 120 cells, numbered 0 to 119. A point exactly on the far edge
        // comes out as 120 and is brought back into the last cell.
        const int ix = std::clamp(static_cast<int>(std::floor(gx)), 0, side_ - 2);
        const int iz = std::clamp(static_cast<int>(std::floor(gz)), 0, side_ - 2);
        const size_t first = cellTriangles_[static_cast<size_t>(iz) * static_cast<size_t>(side_) + static_cast<size_t>(ix)];
        if (first == kNoCell) {
            ADD_FAILURE() << "no cell of the terrain at " << ix << ", " << iz;
            // Comparisons with NaN are false, so a caller's less-than check on this height fails
            // too and cannot pass by accident.
            return std::numeric_limits<float>::quiet_NaN();
        }
        for (size_t t = first; t < first + 6; t += 3) {
            const Vec3 a = data_.positions[data_.indices[t]], b = data_.positions[data_.indices[t + 1]],
                       c = data_.positions[data_.indices[t + 2]];
            const float px = x - origin_.x, pz = z - origin_.z;
            // Twice the triangle's signed area seen from above. The weights below are divided by
            // it, so its sign cancels and the winding of the triangle does not matter.
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            // The weight of corner a. For a (0, 0), b (0, 2), c (2, 0) as x and z, and the point
            // (0.5, 0.5), d is -4 and the weights are 0.5, 0.25 and 0.25; corner heights 0, 1 and
            // 2 then give 0.75.
            const float wa = ((b.z - c.z) * (px - c.x) + (c.x - b.x) * (pz - c.z)) / d;
            const float wb = ((c.z - a.z) * (px - c.x) + (a.x - c.x) * (pz - c.z)) / d;
            const float wc = 1.0f - wa - wb;
            // A point is inside when no weight is negative. The small allowance keeps rounding
            // from dropping a point on the shared diagonal or an outer edge between both
            // triangles.
            if (wa >= -1e-4f && wb >= -1e-4f && wc >= -1e-4f) return origin_.y + wa * a.y + wb * b.y + wc * c.y;
        }
        ADD_FAILURE() << "no triangle of the terrain under " << x << ", " << z;
        return std::numeric_limits<float>::quiet_NaN();
    }

private:
    static constexpr size_t kNoCell = static_cast<size_t>(-1);
    // Borrowed from the terrain's mesh, not copied.
    const engine::MeshData& data_;
    std::vector<size_t> cellTriangles_;  // by a cell's first corner vertex: its first index
    Vec3 origin_, corner_;
    float cell_ = 1.0f;
    int side_ = 0;
};

struct Case {
    game::LevelMode mode;
    int level;
};

class LevelWaterTest : public ::testing::TestWithParam<Case> {
protected:
    // The level is loaded here and not in the constructor because a fatal assertion needs a void
    // function. If the file cannot be read, the test body is skipped and does not run on an empty
    // level.
    void SetUp() override {
        std::string error;
        auto read = game::LoadLevelFile(game::LevelFilePath(kLevels, GetParam().mode, GetParam().level), error);
        ASSERT_TRUE(read) << error;
        level = *read;
        objects = scenes::BuildLevelWorld(world, level, look, "Level", 9);
    }

    // Points every half metre over a box's footprint in the world, edges included.
    static std::vector<Vec3> Footprint(const GameObject& o, const engine::BoxCollider& box) {
        std::vector<Vec3> points;
        const Vec3 size = box.Size();
        // Rounding the step count up keeps the spacing at half a metre or less: 20 m gives 40
        // steps, and 1.2 m gives 3 steps of 0.4 m. Both sizes have to be above zero, since the
        // counts are divisors below.
        const int nx = static_cast<int>(std::ceil(size.x / 0.5f)), nz = static_cast<int>(std::ceil(size.z / 0.5f));
        for (int i = 0; i <= nx; ++i)
            for (int k = 0; k <= nz; ++k)
                points.push_back(o.TransformPoint(box.Center() + Vec3{(static_cast<float>(i) / static_cast<float>(nx) - 0.5f) * size.x,
                                                                      0.0f,
                                                                      (static_cast<float>(k) / static_cast<float>(nz) - 0.5f) * size.z}));
        return points;
    }

    engine::World world;
    // Created together with the fixture, so physics is already in the world when SetUp builds the
    // level's colliders.
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    game::LevelDefinition level;
    scenes::RoadLook look{engine::Material::Create(engine::Color::White()), engine::Material::Create(engine::Color::White())};
    scenes::LevelObjects objects;
};

TEST_P(LevelWaterTest, EveryWaterVolumeLiesUnderADrawnSurfaceThatShowsAboveTheGround) {
    // These checks are fatal because everything after them follows the pointers.
    ASSERT_NE(objects.ground, nullptr);
    auto* terrain = objects.ground->GetComponent<engine::TerrainRenderer>();
    ASSERT_NE(terrain, nullptr);
    const DrawnGround ground(*terrain, *objects.ground);
    int volumes = 0;
    std::vector<GameObject*> all{objects.root};
    // Flattens the object tree by appending children to the list being walked. The loop goes by
    // index and reads the size anew each round, since appending can move the vector's storage and
    // would invalidate iterators.
    for (size_t i = 0; i < all.size(); ++i)
        for (GameObject* child : all[i]->Children()) all.push_back(child);
    for (GameObject* o : all) {
        if (o->Tag() != "Water") continue;
        SCOPED_TRACE(o->Name());
        auto* box = o->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        ++volumes;
        // The middle of the box's top face, taken to world height. It stands for the whole top as
        // long as the box is not tilted.
        const float top = o->TransformPoint(box->Center() + Vec3{0.0f, box->Size().y * 0.5f, 0.0f}).y;
        // The drawn surface over it: a pond's own sheet, or the river's strip along its course.
        float surface = 0.0f;
        std::vector<Vec3> footprint = Footprint(*o, *box);
        // A child called "Surface" tells a pond from a river volume, which has no sheet of its
        // own.
        if (GameObject* sheet = o->Find("Surface")) {
            // The sheet is a unit cube stretched by its scale, so its top lies half the vertical
            // scale above its centre: a centre at -0.55 and a thickness of 0.1 give -0.5.
            surface = sheet->Position().y + sheet->LossyScale().y * 0.5f;
            for (const Vec3& p : footprint) {
                // In this frame the sheet covers -0.5 to 0.5 on x and z whatever its size or turn,
                // so one pair of limits fits each pond.
                const Vec3 local = sheet->InverseTransformPoint(p);  // the unit cube's frame
                ASSERT_LE(std::fabs(local.x), 0.5f + 1e-3f) << "beyond the drawn sheet";
                ASSERT_LE(std::fabs(local.z), 0.5f + 1e-3f) << "beyond the drawn sheet";
            }
        } else {
            // Without a river the search below would leave its pointer null, and the next use
            // would follow it.
            ASSERT_FALSE(level.rivers.empty()) << "a water volume with no surface drawn";
            float nearest = std::numeric_limits<float>::max();
            const game::LevelRiver* river = nullptr;
            for (const game::LevelRiver& r : level.rivers)
                for (size_t j = 1; j < r.points.size(); ++j) {
                    // The volume belongs to the river whose course passes nearest to its position.
                    // Each pair of neighbouring points is one segment, hence the count from 1.
                    const float d = game::GroundDistanceToSegment(o->Position(), r.points[j - 1], r.points[j]);
                    if (d < nearest) {
                        nearest = d;
                        river = &r;
                    }
                }
            surface = river->surfaceY;
            for (const Vec3& p : footprint) {
                // The distance to the course is the smallest over all segments, so a point near a
                // bend is measured against whichever side is closer. A river 12 m wide allows 6 m.
                float d = std::numeric_limits<float>::max();
                for (size_t j = 1; j < river->points.size(); ++j)
                    d = std::min(d, game::GroundDistanceToSegment(p, river->points[j - 1], river->points[j]));
                ASSERT_LE(d, river->widthM * 0.5f) << "beyond the river's water line";
            }
        }
        EXPECT_LE(top, surface + 1e-3f) << "the fail volume reaches above its water";
        const float half = level.ground.sizeM * 0.5f;
        for (const Vec3& p : footprint) {
            // The ground is centred on the world's origin, so a 240 m ground ends at 120 m each
            // way. A point beyond it has no triangle, and asking for its height would count as a
            // failure.
            if (std::fabs(p.x) > half || std::fabs(p.z) > half) continue;  // past the ground's edge: no land to be dry
            ASSERT_LT(ground.At(p.x, p.z), surface) << "water fails a bus over dry ground at " << p.x << ", " << p.z;
        }
    }
    // Each pond must have given at least one volume, which also keeps the loop above from passing
    // because it found none. River volumes may take the count higher.
    EXPECT_GE(volumes, static_cast<int>(level.water.size()));
    // Every drawn surface shows from above: at a pond's middle, along a river's course.
    for (size_t i = 0; i < level.water.size(); ++i) {
        // Object names count from 1 while the list counts from 0, so the first pond is
        // "Things/Water1".
        GameObject* sheet = objects.root->Find("Things/Water" + std::to_string(i + 1) + "/Surface");
        ASSERT_NE(sheet, nullptr);
        const Vec3 c = sheet->Position();
        // Compared with the sheet's centre, not its top, which asks for slightly more than bare
        // visibility.
        EXPECT_LT(ground.At(c.x, c.z), c.y) << "pond " << i << " is drawn under the ground";
    }
    for (const game::LevelRiver& river : level.rivers)
        for (const Vec3& p : river.points)
            if (std::fabs(p.x) < level.ground.sizeM * 0.5f - 1.0f && std::fabs(p.z) < level.ground.sizeM * 0.5f - 1.0f) {
                EXPECT_LT(ground.At(p.x, p.z), river.surfaceY) << "a river drawn under the ground at " << p.x << ", " << p.z;
            }
}

// Lists each level of the three modes whose file exists, with or without water in it; a level with
// none passes with its loops empty. It runs while tests are registered, before a fixture exists,
// so it looks at nothing but the disk.
std::vector<Case> LevelsWithWater() {
    std::vector<Case> cases;
    for (game::LevelMode mode : {game::LevelMode::Green, game::LevelMode::Snow, game::LevelMode::City})
        for (int level = 1; level <= 15; ++level)
            if (fs::exists(game::LevelFilePath(kLevels, mode, level))) cases.push_back({mode, level});
    return cases;
}

// Test names have to be unique and made of letters, digits and underscores; the mode's name
// followed by the level number gives one per case.
INSTANTIATE_TEST_SUITE_P(Levels, LevelWaterTest, ::testing::ValuesIn(LevelsWithWater()), [](const auto& param) {
    return std::string(game::LevelModeName(param.param.mode)) + std::to_string(param.param.level);
});

}  // namespace

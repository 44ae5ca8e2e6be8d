// Terrains: heightmap validation, heights between samples, the surface mesh with its
// normalised layer weights, and layers swapped at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/terrain_renderer.h"

namespace {

using engine::Vec4;

// Fixture with a fresh world for each test. The component belongs to an object in that world, so
// `world` must be declared before `terrain`, whose initialiser uses it.
class RenderTerrainTest : public ::testing::Test {
protected:
    engine::World world;
    engine::TerrainRenderer& terrain = world.CreateObject("Ground").AddComponent<engine::TerrainRenderer>();
    // 3 × 3 samples, 2 m apart: x and z run −2, 0, 2.
    std::vector<float> heights = {0, 1, 2, 3, 4, 5, 6, 7, 8};
};

TEST_F(RenderTerrainTest, BadGridsAreRefusedAndTheOldOneKept) {
    ASSERT_TRUE(terrain.SetHeights(3, 3, 2.0f, heights));
    // Each case breaks one thing and keeps the rest valid: 8 values for 9 samples; a 1 × 9 grid
    // whose count is right but which has no cell across; and 9 good samples at spacing 0.
    const struct {
        const char* what;
        int x, z;
        float spacing;
        size_t count;
    } cases[] = {{"wrong count", 3, 3, 2.0f, 8}, {"one column", 1, 9, 2.0f, 9}, {"no spacing", 3, 3, 0.0f, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // The refused grid is filled with 1, so if any of it were taken, the centre would read 1
        // and not the old 4.
        EXPECT_FALSE(terrain.SetHeights(c.x, c.z, c.spacing, std::vector<float>(c.count, 1.0f)));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(terrain.SamplesX(), 3);
        EXPECT_FLOAT_EQ(terrain.HeightAt(0, 0), 4.0f);
    }
    engine::LogCapture log;
    // Weights go one to a sample: 4 entries do not fit the 9 samples still in place.
    EXPECT_FALSE(terrain.SetWeights(std::vector<Vec4>(4)));
    EXPECT_TRUE(log.Contains("weights"));
}

TEST_F(RenderTerrainTest, HeightsBlendBetweenSamplesAndClampAtTheEdges) {
    ASSERT_TRUE(terrain.SetHeights(3, 3, 2.0f, heights));
    // Samples run row by row along x, so the centre is index 4. At (1, 0) the height is halfway
    // between 4 and 5, at (0, 1) halfway between 4 and 7, and (-1, -1) is the middle of the cell
    // with corners 0, 1, 3 and 4, which gives 2. Outside the grid each axis is clamped on its own:
    // (-9, 0) keeps its z and reads the left edge, 3.
    const struct {
        float x, z, height;
    } cases[] = {{-2, -2, 0}, {2, -2, 2}, {-2, 2, 6}, {0, 0, 4}, {1, 0, 4.5f}, {0, 1, 5.5f}, {-1, -1, 2}, {9, 9, 8}, {-9, 0, 3}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(terrain.HeightAt(c.x, c.z), c.height) << c.x << "," << c.z;
}

TEST_F(RenderTerrainTest, SurfaceMeshFollowsTheHeightsWithNormalisedWeights) {
    ASSERT_TRUE(terrain.SetHeights(3, 3, 2.0f, heights));
    // The first six entries cover the cases of normalising: {2, 2, 0, 0} is divided by its sum to
    // give halves, all zero falls back to layer 0, and the -3 counts as 0, so layer 1 gets
    // everything.
    ASSERT_TRUE(terrain.SetWeights({{2, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 5}, {1, 1, 1, 1}, {0, 1, 0, 0}, {-3, 1, 0, 0}, {1, 0, 0, 0},
                                    {1, 0, 0, 0}, {1, 0, 0, 0}}));
    auto mesh = terrain.SurfaceMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 9u);
    // Two triangles for each of the 2 × 2 cells.
    EXPECT_EQ(mesh->TriangleCount(), 8u);
    const auto& d = mesh->Data();
    EXPECT_EQ(d.positions[0], (engine::Vec3{-2, 0, -2}));
    EXPECT_EQ(d.positions[8], (engine::Vec3{2, 8, 2}));
    const Vec4 expected[] = {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 0, 0}, {0, 1, 0, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(d.colors[i], expected[i]) << i;
    // Rising by 0.5 per metre along x and 1.5 along z: the normal leans back against the slope.
    const engine::Vec3 n = d.normals[4];
    EXPECT_LT(n.x, 0.0f);
    EXPECT_LT(n.z, n.x);
    // The normal of a height field is proportional to (-slope x, 1, -slope z). Dividing by y takes
    // its length out, which leaves just the two slopes, negated.
    EXPECT_NEAR(n.z / n.y, -1.5f, 1e-4f);
    EXPECT_NEAR(n.x / n.y, -0.5f, 1e-4f);
    // Front faces point up.
    for (size_t i = 0; i < d.indices.size(); i += 3) {
        const auto a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]], c = d.positions[d.indices[i + 2]];
        // The sign of y depends on the winding, so this fails when two corners are swapped; being
        // strict, it also fails for a triangle without area.
        EXPECT_GT(Cross(b - a, c - a).y, 0.0f);
    }
}

TEST_F(RenderTerrainTest, LayersShownAreThoseWithAWeightThatIsDrawnSomewhere) {
    ASSERT_TRUE(terrain.SetHeights(2, 2, 2.0f, {0, 0, 0, 0}));
    // The result is a bit mask with bit i for layer i: layers 1 and 3 give 2 + 8 = 10. What counts
    // is the weight after normalising: 0.02 alone at a sample becomes 1 and shows layer 2, while
    // 0.02 beside 10 becomes about 0.002, the size of the trace that is not shown.
    const struct {
        const char* what;
        std::vector<Vec4> weights;
        unsigned shown;
    } cases[] = {
        {"no weights: layer 0", {}, 1u},
        {"all zero reads as layer 0", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 1u},
        {"layers 1 and 3", {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 2}, {0, 3, 0, 0}}, 10u},
        {"a trace below what is drawn", {{1, 0, 0.002f, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}, 1u},
        {"light after normalising", {{0, 0, 0.02f, 0}, {10, 0, 0.02f, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}, 5u},
        {"everything", {{1, 1, 1, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}, 15u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty list is accepted too, and means that no weights are set.
        ASSERT_TRUE(terrain.SetWeights(c.weights));
        ASSERT_NE(terrain.SurfaceMesh(), nullptr);
        EXPECT_EQ(terrain.LayersShown(), c.shown);
    }
}

// A camera draws only the chunks it sees: each chunk's triangles follow one another in the
// indices, the chunks cover every cell once, and each one's sphere holds all its triangles.
TEST_F(RenderTerrainTest, ChunksCoverEveryCellOnceEachWithinItsSphere) {
    const int side = engine::TerrainRenderer::kChunkCells * 2 + 8;  // 2 whole chunks and a part per side
    std::vector<float> grid;
    // The heights vary along both axes, so a sphere that left height out of its radius would miss
    // some vertices.
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) grid.push_back(std::sin(static_cast<float>(x) * 0.3f) * 4.0f + static_cast<float>(z) * 0.2f);
    ASSERT_TRUE(terrain.SetHeights(side, side, 2.0f, grid));
    const auto& d = terrain.SurfaceMesh()->Data();
    const auto& chunks = terrain.Chunks();
    // There are side - 1 = 2 × kChunkCells + 7 cells along an edge, so three chunks per side.
    ASSERT_EQ(chunks.size(), 9u);
    uint32_t next = 0;
    std::vector<int> cellUses(static_cast<size_t>((side - 1) * (side - 1)), 0);
    for (const engine::TerrainChunk& c : chunks) {
        EXPECT_EQ(c.firstIndex, next);
        next += c.indexCount;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
            EXPECT_LE(engine::Length(d.positions[d.indices[i]] - c.center), c.radius + 1e-3f) << i;
        // A cell takes six indices, and the first is its corner with the lowest x and z. That
        // vertex number splits into row and column by `side`, but cells are one fewer per row:
        // vertex side + 2 is row 1, column 2, so cell (side - 1) + 2.
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6) {
            const uint32_t corner = d.indices[i];
            ++cellUses[(corner / static_cast<uint32_t>(side)) * static_cast<uint32_t>(side - 1) + corner % static_cast<uint32_t>(side)];
        }
    }
    // With each chunk starting where the one before ended, this shows that no index is left over.
    EXPECT_EQ(next, d.indices.size());
    for (size_t i = 0; i < cellUses.size(); ++i) EXPECT_EQ(cellUses[i], 1) << i;
    // The last chunk of a row holds the leftover 7 cells across.
    EXPECT_EQ(chunks[2].indexCount, static_cast<uint32_t>(7 * engine::TerrainRenderer::kChunkCells * 6));
}

TEST_F(RenderTerrainTest, ChangedHeightsRebuildTheSameMeshWithANewRevision) {
    ASSERT_TRUE(terrain.SetHeights(3, 3, 2.0f, heights));
    auto mesh = terrain.SurfaceMesh();
    const uint64_t revision = mesh->Revision();
    EXPECT_EQ(terrain.SurfaceMesh()->Revision(), revision);  // no change, no rebuild
    ASSERT_TRUE(terrain.SetHeights(3, 3, 2.0f, std::vector<float>(9, 1.0f)));
    // The rebuild refills the same object, so a pointer taken earlier stays good and the revision
    // is how its holder can tell that the contents changed.
    EXPECT_EQ(terrain.SurfaceMesh(), mesh);
    EXPECT_GT(mesh->Revision(), revision);
    EXPECT_EQ(mesh->Data().positions[4].y, 1.0f);
    for (const auto& w : mesh->Data().colors) EXPECT_EQ(w, (Vec4{1, 0, 0, 0}));  // no weights: layer 0
}

TEST_F(RenderTerrainTest, LayersAreReplacedAtRunTimeWithinTheFour) {
    auto grass = engine::Texture::Create(engine::ImageData::Solid(2, 2, 0, 200, 0));
    auto snow = engine::Texture::Create(engine::ImageData::Solid(2, 2, 250, 250, 250));
    terrain.SetLayer(1, {grass, 5.0f, engine::Color::White()});
    EXPECT_EQ(terrain.Layer(1).texture, grass);
    terrain.SetLayer(1, {snow, 3.0f, engine::Color::White()});
    EXPECT_EQ(terrain.Layer(1).texture, snow);
    EXPECT_FLOAT_EQ(terrain.Layer(1).tileSize, 3.0f);
    // The nearest values on either side of the valid range 0 to 3.
    for (int bad : {-1, 4}) {
        engine::LogCapture log;
        terrain.SetLayer(bad, {grass, 1.0f, engine::Color::White()});
        EXPECT_EQ(terrain.Layer(bad).texture, nullptr);
        // Setting and reading a bad index log two lines between them, and the read still returns a
        // layer, one without a texture.
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_TRUE(log.Contains("no layer"));
    }
    // A write to index 4 has not landed in the last valid layer.
    EXPECT_EQ(terrain.Layer(3).texture, nullptr);
}

}  // namespace

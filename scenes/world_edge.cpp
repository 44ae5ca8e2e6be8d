#include "scenes/world_edge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "scenes/level_world.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_rng.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using game::LevelDefinition;
using game::LevelMode;

constexpr float kLastWallThicknessM = 4.0f;
constexpr float kLastWallHeightM = 400.0f;

using Rng = SceneRng;

// A cone of radius 0.5 from its rim (y 0) to its tip (y 1), v = 1 at the tip.
engine::MeshData ConeData(int slices) {
    engine::MeshData d;
    for (int i = 0; i <= slices; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(slices), a = u * 6.28318531f;
        const Vec3 normal = engine::Normalized(Vec3{std::sin(a), 0.5f, std::cos(a)});
        d.positions.insert(d.positions.end(), {Vec3{0.5f * std::sin(a), 0.0f, 0.5f * std::cos(a)}, Vec3{0.0f, 1.0f, 0.0f}});
        d.normals.insert(d.normals.end(), {normal, normal});
        d.uvs.insert(d.uvs.end(), {Vec2{u, 0.0f}, Vec2{u, 1.0f}});
    }
    for (int i = 0; i < slices; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        d.indices.insert(d.indices.end(), {b, b + 1, b + 2});
    }
    return d;
}

// Many copies of small meshes merged, each placed, scaled and turned about y, into one mesh per
// square of kMergeSquareM they stand in: few draws, and the camera's and the shadow's frustums
// leave out the squares they do not see (one mesh a side was drawn whole every frame, twice).
class MergedMesh {
public:
    void Add(const engine::MeshData& part, Vec3 at, Vec3 scale, float yawDeg, Vec2 uvScale = {1.0f, 1.0f}) {
        const std::pair<int, int> square{static_cast<int>(std::floor(at.x / kMergeSquareM)),
                                         static_cast<int>(std::floor(at.z / kMergeSquareM))};
        engine::MeshData& data = squares_[square];
        const engine::Quat turn = engine::Quat::Euler({0.0f, yawDeg, 0.0f});
        const auto first = static_cast<uint32_t>(data.positions.size());
        for (size_t i = 0; i < part.positions.size(); ++i) {
            const Vec3 p = part.positions[i], n = part.normals[i];
            data.positions.push_back(at + turn.Rotate({p.x * scale.x, p.y * scale.y, p.z * scale.z}));
            data.normals.push_back(engine::Normalized(turn.Rotate({n.x / scale.x, n.y / scale.y, n.z / scale.z})));
            const Vec2 uv = i < part.uvs.size() ? part.uvs[i] : Vec2{};
            data.uvs.push_back({uv.x * uvScale.x, uv.y * uvScale.y});
        }
        for (const uint32_t index : part.indices) data.indices.push_back(first + index);
    }
    // Children of `parent` drawing what was added, one a square; nothing when nothing was.
    void Build(engine::World& world, GameObject& parent, const char* name, const std::shared_ptr<engine::Material>& material,
               bool shadows) {
        for (auto& [square, data] : squares_) {
            if (data.indices.empty()) continue;
            auto mesh = engine::Mesh::Create(std::move(data), name);
            if (!mesh) continue;
            GameObject& o = world.CreateObject(name, &parent);
            o.AddComponent<engine::MeshRenderer>(mesh, material).castShadows = shadows;
        }
        squares_.clear();
    }

private:
    static constexpr float kMergeSquareM = 150.0f;
    std::map<std::pair<int, int>, engine::MeshData> squares_;
};

// The shapes the edge is made of, as plain data to copy into the merged meshes.
struct Shapes {
    engine::MeshData cube = engine::primitives::Cube()->Data();
    engine::MeshData sphere = engine::primitives::Sphere(0.5f, 8, 6)->Data();
    engine::MeshData cylinder = engine::primitives::Cylinder(0.5f, 1.0f, 6)->Data();
    engine::MeshData cone = ConeData(9);
};

// One side of the square: points at `across` metres out from its edge and `along` metres along it.
struct Side {
    Vec3 out;    // outward, on the ground plane
    Vec3 along;  // along the edge
    float yawDeg = 0.0f;  // turns +z to `out`

    Vec3 At(float half, float across, float alongM) const { return out * (half + across) + along * alongM; }
};

constexpr std::array<Side, 4> kSides{{{{1, 0, 0}, {0, 0, 1}, 90.0f},
                                      {{-1, 0, 0}, {0, 0, -1}, -90.0f},
                                      {{0, 0, 1}, {-1, 0, 0}, 0.0f},
                                      {{0, 0, -1}, {1, 0, 0}, 180.0f}}};

// The ground at the lowest of a few points about (x, z) `radius` apart, so a trunk or a wall on
// the slope never hangs in the air.
float LowestGround(const LevelDefinition& level, Vec3 at, float radius) {
    float lowest = FlattenedGroundHeight(level, at.x, at.z);
    for (const Vec3 d : {Vec3{radius, 0, 0}, Vec3{-radius, 0, 0}, Vec3{0, 0, radius}, Vec3{0, 0, -radius}})
        lowest = std::min(lowest, FlattenedGroundHeight(level, at.x + d.x, at.z + d.z));
    return lowest;
}

uint32_t SeedOf(const LevelDefinition& level) {
    return 0x9e3779b9u * static_cast<uint32_t>(level.level + 1) + 0x7f4a7c15u * static_cast<uint32_t>(static_cast<int>(level.mode) + 3);
}

struct TreeMeshes {
    MergedMesh trunks, crownsDark, crownsLight, pines;
};

void AddBroadleaf(TreeMeshes& m, const Shapes& s, Vec3 base, float height, float crown, bool light, float yaw) {
    const float trunk = height - crown * 1.5f;
    m.trunks.Add(s.cylinder, base + Vec3{0.0f, trunk * 0.5f - 0.5f, 0.0f}, {0.5f, trunk + 1.0f, 0.5f}, yaw);
    (light ? m.crownsLight : m.crownsDark)
        .Add(s.sphere, base + Vec3{0.0f, trunk + crown * 0.6f, 0.0f}, {crown * 2.0f, crown * 1.9f, crown * 2.0f}, yaw);
}

void AddPine(TreeMeshes& m, const Shapes& s, Vec3 base, float height, float radius, float yaw) {
    m.trunks.Add(s.cylinder, base + Vec3{0.0f, height * 0.12f - 0.5f, 0.0f}, {0.45f, height * 0.24f + 1.0f, 0.45f}, yaw);
    m.pines.Add(s.cone, base + Vec3{0.0f, height * 0.12f, 0.0f}, {radius * 2.0f, height * 0.62f, radius * 2.0f}, yaw);
    m.pines.Add(s.cone, base + Vec3{0.0f, height * 0.44f, 0.0f}, {radius * 1.4f, height * 0.56f, radius * 1.4f}, yaw + 40.0f);
}

// Rows of trees up the bank and along its crest: far enough apart to read as trees, close
// enough to read as a wood that closes the world.
void PlantTrees(const LevelDefinition& level, const Shapes& s, const Side& side, Rng& rng, TreeMeshes& m) {
    const float half = level.ground.sizeM * 0.5f;
    const bool snow = level.mode == LevelMode::Snow, city = level.mode == LevelMode::City;
    // City: one row along the crest, in front of the noise barrier; the country: a wood.
    const float foot = kWorldEdgeFootM;
    const std::vector<float> rows = city ? std::vector<float>{foot + kWorldEdgeBankM - 3.0f}
                                         : std::vector<float>{foot + 3.0f, foot + 10.0f, foot + 18.0f, foot + 28.0f,
                                                              foot + 40.0f};
    for (size_t row = 0; row < rows.size(); ++row) {
        const float spacing = city ? 9.0f : 6.0f + static_cast<float>(row) * 0.8f;
        const float reach = half + rows[row];
        for (float t = -reach + rng.Range(0.0f, spacing); t < reach; t += spacing * rng.Range(0.8f, 1.25f)) {
            const float across = rows[row] + (city ? 0.0f : rng.Range(-2.5f, 2.5f));
            Vec3 at = side.At(half, across, t + rng.Range(-1.5f, 1.5f));
            if (OutsideLevelSquare(level.ground, at.x, at.z) < foot + 1.0f) continue;  // a corner's inside
            at.y = LowestGround(level, at, 0.7f);
            const float yaw = rng.Range(0.0f, 360.0f);
            const bool pine = snow || (!city && rng.Unit() < 0.35f);
            if (pine)
                AddPine(m, s, at, rng.Range(9.0f, 15.0f), rng.Range(2.2f, 3.2f), yaw);
            else
                AddBroadleaf(m, s, at, rng.Range(8.0f, 13.0f), rng.Range(2.6f, 3.8f), rng.Unit() < 0.5f, yaw);
        }
    }
}

// City: a kerb where the paving ends, a hedge at the embankment's foot, a grey noise barrier
// along the crest, panel by panel with the ground, and blocks of buildings beyond it, so the
// city reads as going on past the embankment.
void BuildCityEdge(engine::World& world, GameObject& edge, const LevelDefinition& level, const Shapes& s, Rng& rng) {
    const float half = level.ground.sizeM * 0.5f;
    constexpr float kPanelM = 6.0f;
    const auto facade = engine::textures::Facade();
    constexpr std::array<engine::Color, 4> kFacades{{{0.86f, 0.82f, 0.74f, 1}, {0.74f, 0.76f, 0.80f, 1},
                                                     {0.78f, 0.62f, 0.50f, 1}, {0.62f, 0.70f, 0.78f, 1}}};
    for (size_t i = 0; i < kSides.size(); ++i) {
        const Side& side = kSides[i];
        GameObject& part = world.CreateObject("CityEdge" + std::to_string(i + 1), &edge);
        MergedMesh barrier, posts, roofs, kerb, hedge;
        std::array<MergedMesh, kFacades.size()> blocks;
        // The kerb is solid: a bus bumps up it onto the verge, as onto any kerb.
        constexpr float kKerbHeightM = 0.2f, kKerbWidthM = 0.45f;
        GameObject& kerbObject = world.CreateObject("Kerb", &part);
        kerbObject.SetLocalPosition(side.At(half, kKerbWidthM * 0.5f, 0.0f) + Vec3{0.0f, kKerbHeightM * 0.5f - 0.1f, 0.0f});
        kerbObject.SetLocalEulerAngles({0.0f, side.yawDeg, 0.0f});
        kerbObject.AddComponent<engine::BoxCollider>().SetSize({2.0f * half, kKerbHeightM + 0.2f, kKerbWidthM});
        for (float t = -half; t < half; t += 8.0f) {
            Vec3 at = side.At(half, kKerbWidthM * 0.5f, t + 4.0f);
            at.y = FlattenedGroundHeight(level, at.x, at.z) + kKerbHeightM * 0.5f - 0.1f;
            kerb.Add(s.cube, at, {8.0f, kKerbHeightM + 0.2f, kKerbWidthM}, side.yawDeg);
        }
        for (float t = -(half + kWorldEdgeFootM); t < half + kWorldEdgeFootM; t += 2.2f) {
            Vec3 at = side.At(half, kWorldEdgeFootM + 1.5f + rng.Range(-0.3f, 0.3f), t);
            at.y = LowestGround(level, at, 1.0f);
            const float size = rng.Range(2.0f, 2.8f);
            hedge.Add(s.sphere, at + Vec3{0.0f, size * 0.3f, 0.0f}, {size * 1.3f, size, size}, rng.Range(0.0f, 360.0f));
        }
        const float across = kWorldEdgeFootM + kWorldEdgeBankM + 1.5f;
        for (float t = -(half + across); t < half + across; t += kPanelM) {
            Vec3 at = side.At(half, across, t + kPanelM * 0.5f);
            at.y = LowestGround(level, at, kPanelM * 0.5f);
            barrier.Add(s.cube, at + Vec3{0.0f, 1.6f, 0.0f}, {kPanelM - 0.15f, 5.0f, 0.3f}, side.yawDeg);
            posts.Add(s.cube, side.At(half, across, t) + Vec3{0.0f, at.y + 1.8f, 0.0f}, {0.35f, 5.4f, 0.45f}, side.yawDeg);
        }
        const float reach = half + kWorldEdgeRimM;
        for (float t = -reach + rng.Range(0.0f, 8.0f); t < reach;) {
            const float width = rng.Range(14.0f, 26.0f), depth = rng.Range(12.0f, 20.0f);
            const float floors = std::round(rng.Range(5.0f, 15.0f)), height = floors * 3.2f;
            Vec3 at = side.At(half, kWorldEdgeFootM + kWorldEdgeBankM + 5.0f + depth * 0.5f + rng.Range(0.0f, 4.0f),
                              t + width * 0.5f);
            at.y = LowestGround(level, at, std::max(width, depth) * 0.5f) - 1.0f;
            const size_t colour = static_cast<size_t>(rng.Range(0.0f, static_cast<float>(kFacades.size()) - 0.01f));
            const Vec2 tiles{std::max(2.0f, std::round(width / 3.6f)), floors};
            blocks[colour].Add(s.cube, at + Vec3{0.0f, height * 0.5f, 0.0f}, {width, height + 2.0f, depth}, side.yawDeg, tiles);
            roofs.Add(s.cube, at + Vec3{0.0f, height + 1.1f, 0.0f}, {width + 0.4f, 0.3f, depth + 0.4f}, side.yawDeg);
            t += width + rng.Range(2.0f, 7.0f);
        }
        kerb.Build(world, part, "KerbStones", Paint({0.70f, 0.70f, 0.68f, 1}, 0.1f), false);
        hedge.Build(world, part, "Hedge", Paint({0.20f, 0.38f, 0.16f, 1}, 0.04f), true);
        barrier.Build(world, part, "NoiseBarrier", Paint({0.56f, 0.58f, 0.56f, 1}, 0.08f), true);
        posts.Build(world, part, "BarrierPosts", Paint({0.34f, 0.36f, 0.38f, 1}, 0.3f), true);
        roofs.Build(world, part, "SkylineRoofs", Paint({0.36f, 0.36f, 0.38f, 1}, 0.1f), false);
        for (size_t c = 0; c < blocks.size(); ++c) {
            auto material = engine::Material::Create(kFacades[c], facade);
            material->specular = 0.25f;
            blocks[c].Build(world, part, "Skyline", material, false);
        }
    }
}

// Past the end of the ground: four unseen walls, the last stop for anything the net missed.
void BuildLastWalls(engine::World& world, GameObject& edge, const LevelDefinition& level) {
    const float reach = level.ground.sizeM * 0.5f + kWorldEdgeRimM;
    for (size_t i = 0; i < kSides.size(); ++i) {
        const Side& side = kSides[i];
        GameObject& wall = world.CreateObject("LastWall" + std::to_string(i + 1), &edge);
        wall.SetLocalPosition(side.out * (reach + kLastWallThicknessM * 0.5f) + Vec3{0.0f, kLastWallHeightM * 0.25f, 0.0f});
        wall.SetLocalEulerAngles({0.0f, side.yawDeg, 0.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize(
            {2.0f * (reach + kLastWallThicknessM), kLastWallHeightM, kLastWallThicknessM});
    }
}

}  // namespace

float WorldEdgeSurface(const game::LevelGround& ground, float x, float z) {
    return engine::SmoothStep(0.0f, 3.0f, OutsideLevelSquare(ground, x, z));
}

GameObject& BuildWorldEdge(engine::World& world, GameObject& levelRoot, const LevelDefinition& level) {
    GameObject& edge = world.CreateObject("WorldEdge", &levelRoot);
    if (level.ground.sizeM <= 0.0f) return edge;
    static const Shapes shapes;
    Rng rng(SeedOf(level), 0x2545f491u);  // the same level always gets the same edge
    const bool snow = level.mode == LevelMode::Snow;
    const auto bark = Paint({0.34f, 0.24f, 0.16f, 1}, 0.02f);
    const auto dark = Paint({0.17f, 0.36f, 0.15f, 1}, 0.04f), light = Paint({0.30f, 0.48f, 0.19f, 1}, 0.04f);
    const auto pine = snow ? engine::Material::Create(engine::Color::White(), engine::textures::SnowyPine())
                           : Paint({0.13f, 0.30f, 0.16f, 1}, 0.04f);
    for (size_t i = 0; i < kSides.size(); ++i) {
        GameObject& part = world.CreateObject("EdgeWood" + std::to_string(i + 1), &edge);
        TreeMeshes trees;
        PlantTrees(level, shapes, kSides[i], rng, trees);
        trees.trunks.Build(world, part, "Trunks", bark, true);
        trees.crownsDark.Build(world, part, "Crowns", dark, true);
        trees.crownsLight.Build(world, part, "Crowns", light, true);
        trees.pines.Build(world, part, "Pines", pine, true);
    }
    if (level.mode == LevelMode::City) BuildCityEdge(world, edge, level, shapes, rng);
    BuildLastWalls(world, edge, level);
    return edge;
}

}  // namespace scenes

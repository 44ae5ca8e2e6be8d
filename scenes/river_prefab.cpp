/*
 * Hangs everything it makes under one "Rivers" object in three passes: a drawn strip per river,
 * trigger boxes from game::RiverWaterVolumes, and a bridge per entry of game::RiverCrossings. What
 * is seen and what is touched are separate: the water strip gets no collider, and the triggers get
 * no mesh. Bridge pieces are placed in a local frame with the crossing point as origin and z along
 * the road.
 */
#include "scenes/river_prefab.h"

#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/level_ground.h"
#include "scenes/road_strip.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kDeckThicknessM = 0.7f;
constexpr float kRailHeightM = 1.1f;
constexpr float kRailOutsideM = 0.45f;  // a railing's distance beyond the road's edge
constexpr float kPostEveryM = 2.5f;

void BuildSurface(engine::World& world, GameObject& parent, const game::LevelRiver& river, int index) {
    std::vector<Vec3> points = river.points;
    // The water lies level whatever heights the points carry; flattening the copy also makes the
    // texture's running length a horizontal distance.
    for (Vec3& p : points) p.y = river.surfaceY;
    auto water = Paint({0.16f, 0.42f, 0.62f, 0.82f}, 0.9f);
    water->transparent = true;
    water->shininess = 140.0f;
    // Wider than the water line: its edges go under the banks.
    const float half = river.widthM * 0.5f + game::kRiverSurfaceOverlapM;
    GameObject& surface = world.CreateObject("River" + std::to_string(index), &parent);
    surface.AddComponent<engine::MeshRenderer>(Strip(points, -half, half, 0.0f, 8.0f), water).castShadows = false;
}

void BuildFailVolumes(engine::World& world, GameObject& parent, const game::LevelDefinition& level) {
    int index = 0;
    for (const game::LevelVolume& v : game::RiverWaterVolumes(level)) {
        GameObject& w = world.CreateObject("RiverWater" + std::to_string(++index), &parent);
        w.SetLocalPosition(v.pose.position);
        w.SetLocalEulerAngles({0.0f, v.pose.yawDeg, 0.0f});
        w.SetTag("Water");
        auto& box = w.AddComponent<engine::BoxCollider>();
        box.SetSize(v.size);
        // Raised by half its height, so the pose marks the middle of the box's floor: a 3 m high
        // volume reaches from the pose's y to 3 m above it.
        box.SetCenter({0.0f, v.size.y * 0.5f, 0.0f});
        box.SetTrigger(true);
    }
}

void BuildBridge(engine::World& world, GameObject& parent, const game::LevelDefinition& level,
                 const game::RiverCrossing& crossing, int index) {
    static const auto cube = engine::primitives::Cube();
    static const auto stone = Paint({0.62f, 0.6f, 0.56f}, 0.1f);
    static const auto timber = Paint({0.45f, 0.3f, 0.18f}, 0.1f);
    static const auto rail = Paint({0.82f, 0.82f, 0.8f}, 0.35f);
    const game::LevelRiver& river = level.rivers[crossing.river];
    const float length = crossing.bridgeLengthM;
    const float halfWidth = crossing.roadWidthM * 0.5f;
    // The railing line plus 0.3 m on each side: a 7 m road gives an 8.5 m deck with railings at x
    // = ±3.95, whose 0.4 m kerbs end at 4.15, inside the deck's edge at 4.25.
    const float deckWidth = crossing.roadWidthM + 2.0f * (kRailOutsideM + 0.3f);

    GameObject& bridge = world.CreateObject("Bridge" + std::to_string(index), &parent);
    bridge.SetLocalPosition(crossing.point);
    bridge.SetLocalRotation(LookFromTo({0, 0, 0}, crossing.roadDirection));

    // The deck: its top is the road's level, so the bus rolls on from the road without a bump.
    GameObject& deck = Piece(world, &bridge, "Deck", cube, stone, {0.0f, -kDeckThicknessM * 0.5f - 0.01f, 0.0f},
                             {deckWidth, kDeckThicknessM, length});
    auto& deckBox = deck.AddComponent<engine::BoxCollider>();
    deckBox.SetSize({1.0f, 1.0f, 1.0f});  // the piece's scale makes it the deck's size

    for (const float side : {-1.0f, 1.0f}) {
        const float x = side * (halfWidth + kRailOutsideM);
        GameObject& railing = world.CreateObject(side < 0 ? "RailingLeft" : "RailingRight", &bridge);
        railing.SetLocalPosition({x, 0.0f, 0.0f});
        Piece(world, &railing, "Rail", cube, rail, {0.0f, kRailHeightM, 0.0f}, {0.12f, 0.12f, length});
        Piece(world, &railing, "Kerb", cube, stone, {0.0f, 0.2f, 0.0f}, {0.4f, 0.4f, length});
        // Counts the gaps, so one more post is placed: 12 m gives 4 gaps of 3 m and five posts.
        // Below 2.5 m it is 0; the max() then avoids a division by zero and a single post stands
        // at the -z end.
        const int posts = static_cast<int>(std::floor(length / kPostEveryM));
        for (int p = 0; p <= posts; ++p) {
            const float z = -length * 0.5f + length * static_cast<float>(p) / static_cast<float>(std::max(posts, 1));
            Piece(world, &railing, "Post", cube, timber, {0.0f, kRailHeightM * 0.5f, z}, {0.14f, kRailHeightM, 0.14f});
        }
        // One solid wall along the railing keeps a bus that strays on the deck.
        auto& wall = railing.AddComponent<engine::BoxCollider>();
        wall.SetSize({0.4f, kRailHeightM, length});
        wall.SetCenter({0.0f, kRailHeightM * 0.5f, 0.0f});
    }
    // Piers at the water's edges, down to the bed.
    const float bed = river.surfaceY - river.depthM - crossing.point.y;
    // The bed's depth below the road: with the crossing at y = 2, the surface at 0 and 1 m of
    // water this is 3, and each pier spans -3 to -0.7, its top 1 cm inside the deck.
    const float pierHeight = -bed;
    if (pierHeight - kDeckThicknessM < 0.5f) return;  // a shallow stream needs none
    for (const float along : {-0.5f, 0.5f}) {
        // The factor is 1 when the bridge just spans the water plus both margins, which puts the
        // piers at half the water's width; a longer bridge spreads them in proportion.
        const float z = along * river.widthM * (length / (river.widthM + 2.0f * (game::kRiverBankM + 1.0f)));
        Piece(world, &bridge, "Pier", cube, stone, {0.0f, bed + pierHeight * 0.5f - kDeckThicknessM * 0.5f, z},
              {deckWidth - 1.0f, pierHeight - kDeckThicknessM, 1.4f});
    }
}

}  // namespace

void BuildRivers(engine::World& world, GameObject& parent, const game::LevelDefinition& level) {
    if (level.rivers.empty()) return;
    GameObject& rivers = world.CreateObject("Rivers", &parent);
    for (std::size_t i = 0; i < level.rivers.size(); ++i) BuildSurface(world, rivers, level.rivers[i], static_cast<int>(i + 1));
    BuildFailVolumes(world, rivers, level);
    int index = 0;
    // Bridges are numbered across the whole level, not per river.
    for (const game::RiverCrossing& crossing : game::RiverCrossings(level)) BuildBridge(world, rivers, level, crossing, ++index);
}

}  // namespace scenes

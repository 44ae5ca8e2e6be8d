#include "scenes/route_markers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;

struct MarkerKit {
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Mesh> disc = engine::primitives::Cylinder(0.5f, 1.0f, 28);
    // Black and white read the same to every eye: the chequer and the sign's glyph use them.
    std::shared_ptr<engine::Material> black = Glow({0.06f, 0.06f, 0.07f, 1});
    std::shared_ptr<engine::Material> white = Glow({0.97f, 0.97f, 0.97f, 1});
    std::shared_ptr<engine::Material> checkpoint = Glow({0.25f, 0.95f, 0.45f, 1});
    std::shared_ptr<engine::Material> chevron = Glow({0.55f, 1.0f, 0.65f, 1}, 0.85f);
    std::shared_ptr<engine::Material> stop = Glow({1.0f, 0.82f, 0.2f, 1});
    std::shared_ptr<engine::Material> stopFill = Glow({1.0f, 0.85f, 0.25f, 1}, 0.25f);
    std::shared_ptr<engine::Material> stopBeam = Glow({1.0f, 0.85f, 0.3f, 1}, 0.3f);
    std::shared_ptr<engine::Material> pole = Paint({0.55f, 0.57f, 0.6f, 1}, 0.4f);
    std::shared_ptr<engine::Material> drop = Glow({0.35f, 0.75f, 1.0f, 1});
    std::shared_ptr<engine::Material> dropFill = Glow({0.4f, 0.8f, 1.0f, 1}, 0.35f);
};

const MarkerKit& Kit() {
    static const MarkerKit kit;
    return kit;
}

GameObject& Flat(GameObject& piece) {
    piece.GetComponent<engine::MeshRenderer>()->castShadows = false;
    return piece;
}

// A "^" of two bars under `parent` with its tip at `tip`: lying on the road pointing +z, or
// standing upright pointing up. `span` is its half-width, metres.
void Chevron(engine::World& world, GameObject& parent, Vec3 tip, float span, float bar, bool upright,
             const std::shared_ptr<engine::Material>& m) {
    GameObject& group = world.CreateObject("Chevron", &parent);
    group.SetLocalPosition(tip);
    const float length = span * std::numbers::sqrt2_v<float>;
    for (const float side : {-1.0f, 1.0f}) {
        if (upright)
            Piece(world, &group, "ChevronBar", Kit().cube, m, {side * span * 0.5f, -span * 0.5f, 0.0f}, {length, bar, 0.1f},
                  {0.0f, 0.0f, -side * 45.0f});
        else
            Flat(Piece(world, &group, "ChevronBar", Kit().cube, m, {side * span * 0.5f, 0.0f, -span * 0.5f}, {bar, 0.02f, length},
                       {0.0f, -side * 45.0f, 0.0f}));
    }
}

// A grid of black and white squares of `cell` metres from `corner`: upright (across x and up
// y, facing z) or on the ground (across x and along z).
void Chequer(engine::World& world, GameObject& parent, const char* name, Vec3 corner, int columns, int rows, float cell,
             bool upright) {
    GameObject& grid = world.CreateObject(name, &parent);
    grid.SetLocalPosition(corner);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const auto& m = (row + column) % 2 == 0 ? Kit().black : Kit().white;
            const float x = (static_cast<float>(column) + 0.5f) * cell, along = (static_cast<float>(row) + 0.5f) * cell;
            if (upright)
                Piece(world, &grid, "Square", Kit().cube, m, {x, along, 0.0f}, {cell, cell, 0.08f});
            else
                Flat(Piece(world, &grid, "Square", Kit().cube, m, {x, 0.0f, along}, {cell, 0.02f, cell}));
        }
}

// The round stop sign facing the bus as it comes (-z): a white disc in a dark ring with an "H".
void RoundSign(engine::World& world, GameObject& parent, const char* name, Vec3 centre, float diameter) {
    GameObject& sign = world.CreateObject(name, &parent);
    sign.SetLocalPosition(centre);
    const MarkerKit& k = Kit();
    Piece(world, &sign, "SignRing", k.disc, k.black, {0.0f, 0.0f, 0.04f}, {diameter, 0.06f, diameter}, {90.0f, 0.0f, 0.0f});
    Piece(world, &sign, "SignFace", k.disc, k.stop, {0.0f, 0.0f, 0.0f}, {diameter * 0.84f, 0.06f, diameter * 0.84f},
          {90.0f, 0.0f, 0.0f});
    const float h = diameter * 0.46f, bar = diameter * 0.11f, z = -0.05f;
    for (const float side : {-1.0f, 1.0f})
        Piece(world, &sign, "SignGlyph", k.cube, k.black, {side * h * 0.38f, 0.0f, z}, {bar, h, 0.03f});
    Piece(world, &sign, "SignGlyph", k.cube, k.black, {0.0f, 0.0f, z}, {h * 0.76f, bar, 0.03f});
}

}  // namespace

void DressCheckpoint(engine::World& world, GameObject& marker, const game::LevelVolume& v, float ground) {
    const MarkerKit& k = Kit();
    const float half = v.size.x * 0.5f, postHeight = std::max(3.0f, v.size.y - 1.0f);
    for (const float side : {-1.0f, 1.0f})
        Piece(world, &marker, "Post", k.cube, k.checkpoint, {side * half, ground + postHeight * 0.5f, 0.0f},
              {0.42f, postHeight, 0.42f});
    // A half circle of bars from post to post: the arch reads as a gate from any side.
    constexpr int kArchBars = 9;
    const float step = std::numbers::pi_v<float> / kArchBars;
    const float bar = 2.0f * half * std::sin(step * 0.5f) * 1.12f;  // a little overlap closes the joints
    for (int i = 0; i < kArchBars; ++i) {
        const float angle = step * (static_cast<float>(i) + 0.5f);
        Piece(world, &marker, "Arch", k.cube, k.checkpoint,
              {half * std::cos(angle), ground + postHeight + half * std::sin(angle), 0.0f}, {bar, 0.42f, 0.42f},
              {0.0f, 0.0f, angle / engine::Quat::kDegToRad + 90.0f});
    }
    // Chevrons on the road lead through it; one upright under the crown says "straight on".
    for (const float z : {-3.5f, 0.0f, 3.5f}) Chevron(world, marker, {0.0f, ground + 0.06f, z + 0.8f}, 1.6f, 0.45f, false, k.chevron);
    Chevron(world, marker, {0.0f, ground + postHeight + half * 0.6f, 0.0f}, 1.1f, 0.34f, true, k.checkpoint);
}

void DressStopSlot(engine::World& world, GameObject& marker, float ground) {
    RoundSign(world, marker, "StopSign", {0.0f, ground + 6.2f, 0.0f}, 2.0f);
    Piece(world, &marker, "Beam", Kit().disc, Kit().stopBeam, {0.0f, ground + 2.6f, 0.0f}, {0.3f, 5.2f, 0.3f});
}

void DressStopBay(engine::World& world, GameObject& marker, const game::LevelVolume& v, float ground) {
    const MarkerKit& k = Kit();
    const float halfX = v.size.x * 0.5f, halfZ = v.size.z * 0.5f, y = ground + 0.05f, line = 0.3f;
    Flat(Piece(world, &marker, "Bay", k.cube, k.stopFill, {0.0f, y, 0.0f}, {v.size.x, 0.02f, v.size.z}));
    // The bay's outline, with a cross bar at each end: a box painted on the road.
    for (const float side : {-1.0f, 1.0f}) {
        Flat(Piece(world, &marker, "BayOutline", k.cube, k.stop, {side * (halfX - line * 0.5f), y + 0.01f, 0.0f},
                   {line, 0.02f, v.size.z}));
        Flat(Piece(world, &marker, "BayOutline", k.cube, k.stop, {0.0f, y + 0.01f, side * (halfZ - line * 0.5f)},
                   {v.size.x, 0.02f, line}));
    }
    // The sign post at the front of the bay on the door side, where the bus stops.
    const Vec3 post{halfX + 0.8f, ground, halfZ - 1.0f};
    Piece(world, &marker, "SignPole", k.cube, k.pole, post + Vec3{0.0f, 1.5f, 0.0f}, {0.12f, 3.0f, 0.12f});
    RoundSign(world, marker, "BusStopSign", post + Vec3{0.0f, 3.3f, 0.0f}, 1.0f);
}

void DressDropPoint(engine::World& world, GameObject& marker, const game::LevelVolume& v, float ground) {
    const MarkerKit& k = Kit();
    const float halfX = v.size.x * 0.5f, halfZ = v.size.z * 0.5f;
    Flat(Piece(world, &marker, "Bay", k.cube, k.dropFill, {0.0f, ground + 0.05f, 0.0f}, {v.size.x, 0.02f, v.size.z}));
    const float postX = halfX + 0.6f, postHeight = 4.8f;
    for (const float side : {-1.0f, 1.0f}) {
        Piece(world, &marker, "FinishPost", k.cube, k.drop, {side * postX, ground + postHeight * 0.5f, halfZ},
              {0.22f, postHeight, 0.22f});
        // A chequered flag flying outwards from the top of each post.
        const float flagCell = 0.3f, flagX = side > 0.0f ? postX + 0.11f : -postX - 0.11f - 4 * flagCell;
        Chequer(world, marker, "ChequeredFlag", {flagX, ground + postHeight - 3 * flagCell, halfZ}, 4, 3, flagCell, true);
    }
    // The banner between the posts and the line on the road under it, both chequered.
    constexpr int kColumns = 12;
    const float cell = 2.0f * postX / kColumns;
    Chequer(world, marker, "FinishBanner", {-postX, ground + postHeight - 0.1f - 2 * cell, halfZ - 0.05f}, kColumns, 2, cell,
            true);
    const int lineColumns = std::max(2, static_cast<int>(std::lround(v.size.x / 0.5f)));
    Chequer(world, marker, "FinishLine", {-halfX, ground + 0.07f, halfZ - 1.0f}, lineColumns, 2, v.size.x / static_cast<float>(lineColumns),
            false);
}

}  // namespace scenes

#include "scenes/city_streets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/procedural_textures.h"
#include "game/level/level_ground.h"
#include "scenes/level_world.h"
#include "scenes/merged_scenery.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_rng.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using game::LevelDefinition;
using game::LevelRoad;

constexpr float kDegToRad = engine::Quat::kDegToRad;
constexpr float kPieceM = 4.0f;           // pavement and kerb pieces along a road, at most
constexpr float kMarkLiftM = 0.045f;      // road markings over the asphalt's points (which lies 0.03 up)
constexpr float kNearFadeM = 0.2f;        // small things fade when this fine a detail no longer shows
constexpr float kFarFadeM = 0.55f;        // pavements and shop fronts, later
constexpr float kStopKeepOutM = 16.0f;    // furniture from a stop (its shelter and its people)
constexpr float kShelterFromStopM = 60.0f;

Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
Vec3 RightOf(Vec3 dir) { return {dir.z, 0.0f, -dir.x}; }  // to the right of travel along dir
float YawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) / kDegToRad; }

// The palette of every flat-coloured piece.
enum Colour : int {
    kKerbStone, kSoil, kTreeGrille, kBark, kLeavesA, kLeavesB, kLeavesC, kWhitePaint, kBenchWood, kIron, kBinGreen,
    kPlanterStone, kShrub, kFlowerRed, kFlowerYellow, kShelterFrame, kPilaster, kRiser, kDoor, kCream, kLettering,
    kShopColour0,  // kShopColourCount colours for awnings and signs
    kShopColourCount = 8,
    kColourCount = kShopColour0 + kShopColourCount,
};
static_assert(kColourCount <= kPaletteSize, "the street palette must fit its texture");

constexpr std::array<Color, kColourCount> kColours{{
    {0.80f, 0.79f, 0.75f, 1}, {0.30f, 0.23f, 0.17f, 1}, {0.26f, 0.27f, 0.28f, 1}, {0.36f, 0.26f, 0.18f, 1},
    {0.22f, 0.45f, 0.18f, 1}, {0.30f, 0.52f, 0.20f, 1}, {0.18f, 0.38f, 0.20f, 1}, {0.93f, 0.93f, 0.90f, 1},
    {0.58f, 0.40f, 0.24f, 1}, {0.18f, 0.19f, 0.21f, 1}, {0.16f, 0.34f, 0.24f, 1}, {0.66f, 0.63f, 0.58f, 1},
    {0.20f, 0.40f, 0.17f, 1}, {0.84f, 0.20f, 0.22f, 1}, {0.95f, 0.78f, 0.20f, 1}, {0.24f, 0.26f, 0.28f, 1},
    {0.72f, 0.68f, 0.62f, 1}, {0.20f, 0.19f, 0.20f, 1}, {0.28f, 0.20f, 0.16f, 1}, {0.96f, 0.93f, 0.84f, 1},
    {0.98f, 0.97f, 0.92f, 1},
    // shop colours: red, green, blue, orange, plum, teal, mustard, navy
    {0.78f, 0.16f, 0.15f, 1}, {0.14f, 0.50f, 0.28f, 1}, {0.16f, 0.36f, 0.72f, 1}, {0.92f, 0.50f, 0.14f, 1},
    {0.50f, 0.20f, 0.44f, 1}, {0.10f, 0.52f, 0.54f, 1}, {0.84f, 0.66f, 0.16f, 1}, {0.14f, 0.18f, 0.36f, 1},
}};
// The glass and the glowing pieces have a palette each of their own materials.
enum GlassColour : int { kDarkGlass, kShopLight, kAdvert, kGlassCount };
constexpr std::array<Color, kGlassCount> kGlassColours{{{0.16f, 0.21f, 0.26f, 1}, {1.0f, 0.86f, 0.62f, 1}, {0.85f, 0.92f, 1.0f, 1}}};

Vec2 Uv(int colour) { return PaletteUv(colour); }

// The meshes the streets are merged into, by material.
struct StreetMeshes {
    explicit StreetMeshes(const LevelDefinition& level) : roads(level) {}
    game::RoadIndex roads;  // for the ground's height under every piece
    MergedScenery pavement, flat, solid, trees, glass, glow;  // only the trees cast shadows
};

struct Shapes {
    engine::MeshData cube = engine::primitives::Cube()->Data();
    engine::MeshData cylinder = engine::primitives::Cylinder(0.5f, 1.0f, 8)->Data();
    engine::MeshData sphere = engine::primitives::Sphere(0.5f, 8, 6)->Data();
    engine::MeshData smallSphere = engine::primitives::Sphere(0.5f, 6, 4)->Data();  // shrubs and flowers
};

// A point on a road's centre line, `s` metres from its first point, and the way along there.
struct RoadPoint {
    Vec3 at, dir;
};

float RoadLength(const LevelRoad& road) {
    float length = 0.0f;
    for (size_t i = 0; i + 1 < road.points.size(); ++i) length += engine::Length(Flat(road.points[i + 1] - road.points[i]));
    return length;
}

RoadPoint PointAlong(const LevelRoad& road, float s) {
    RoadPoint p{road.points.empty() ? Vec3{} : road.points.front(), {0.0f, 0.0f, 1.0f}};
    for (size_t i = 0; i + 1 < road.points.size(); ++i) {
        const Vec3 a = road.points[i], b = road.points[i + 1];
        const float length = engine::Length(Flat(b - a));
        if (length <= 0.0f) continue;
        p.dir = engine::Normalized(Flat(b - a));
        if (s <= length || i + 2 == road.points.size()) {
            p.at = a + (b - a) * (std::clamp(s, 0.0f, length) / length);
            return p;
        }
        s -= length;
        p.at = b;
    }
    return p;
}

// The nearest point of `road`'s centre line to (x, z): its distance and the road's way there.
struct Nearest {
    float distance = 1e30f;
    Vec3 dir{0.0f, 0.0f, 1.0f};
};
Nearest NearestOn(const LevelRoad& road, Vec3 p) {
    Nearest best;
    for (size_t i = 0; i + 1 < road.points.size(); ++i) {
        const Vec3 a = road.points[i], b = road.points[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z, l2 = dx * dx + dz * dz;
        if (l2 <= 0.0f) continue;
        const float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f);
        const float d = std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
        if (d < best.distance) best = {d, engine::Normalized(Vec3{dx, 0.0f, dz})};
    }
    return best;
}

float Sine(Vec3 a, Vec3 b) { return std::fabs(a.x * b.z - a.z * b.x); }

float EdgeDistance(const StreetMeshes& m, Vec3 p) { return m.roads.NearestRoadEdge(p.x, p.z).edgeDistance; }

float GroundAt(const StreetMeshes& m, Vec3 p) { return game::LevelGroundHeight(m.roads, p.x, p.z); }

// A box of `size` standing on the ground at `base` (its bottom there), turned by `euler`.
void Box(MergedScenery& m, const Shapes& s, Vec3 base, Vec3 size, Vec3 euler, int colour) {
    m.Add(s.cube, base + Vec3{0.0f, size.y * 0.5f, 0.0f}, size, euler, Uv(colour));
}

// Pavement and kerb along one side of one road, in pieces; pieces that would lie on another
// road (at a junction) are left out, so the junction shows its own paving.
void PaveSide(const LevelRoad& road, float side, StreetMeshes& m) {
    const float half = road.widthM * 0.5f;
    const float inner = half + kStreetVergeM, kerbOuter = inner + kStreetKerbM, outer = half + kPavementOuterM;
    for (size_t i = 0; i + 1 < road.points.size(); ++i) {
        const Vec3 a = road.points[i], b = road.points[i + 1];
        const float length = engine::Length(Flat(b - a));
        if (length <= 0.0f) continue;
        const Vec3 dir = engine::Normalized(Flat(b - a)), across = RightOf(dir) * side;
        // Curves: widen each piece's outer edge a little so neighbours meet.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceM)));
        for (int k = 0; k < pieces; ++k) {
            const float t0 = length * static_cast<float>(k) / static_cast<float>(pieces);
            const float t1 = length * static_cast<float>(k + 1) / static_cast<float>(pieces);
            const float grow = 0.25f;  // overlap along, hiding seams on curves
            const Vec3 p0 = a + dir * (t0 - grow), p1 = a + dir * (t1 + grow);
            const Vec3 mid = a + dir * ((t0 + t1) * 0.5f);
            bool free = true;
            for (const Vec3 q : {p0 + across * inner, p1 + across * inner, p0 + across * outer, p1 + across * outer,
                                 mid + across * ((inner + outer) * 0.5f)})
                if (EdgeDistance(m, q) < kStreetVergeM - 0.05f) free = false;
            if (!free) continue;
            // The pavement's corners, clockwise from above: back-left, front-left, front-right, back-right
            // of the way along, whichever side it lies.
            Vec3 c[4] = {p0 + across * (side > 0 ? kerbOuter - 0.02f : outer), p1 + across * (side > 0 ? kerbOuter - 0.02f : outer),
                         p1 + across * (side > 0 ? outer : kerbOuter - 0.02f), p0 + across * (side > 0 ? outer : kerbOuter - 0.02f)};
            Vec2 uv[4];
            for (int j = 0; j < 4; ++j) {
                c[j].y = GroundAt(m, c[j]) + kPavementLiftM;
                uv[j] = {c[j].x / 2.4f, c[j].z / 2.4f};
            }
            m.pavement.AddQuad(c, uv);
            // The kerb: its top and its face towards the road (nothing sees the rest).
            const Vec3 kerbMid = mid + across * ((inner + kerbOuter) * 0.5f);
            const float ground = GroundAt(m, kerbMid), pieceLength = t1 - t0 + 0.3f;
            const Vec3 top{kerbMid.x, ground + kKerbTopM, kerbMid.z};
            const Vec3 ahead = dir * (pieceLength * 0.5f), halfKerb = across * (kStreetKerbM * 0.5f);
            const Vec3 rightwards = halfKerb * side;  // rightwards across the way along
            const Vec3 topCorners[4] = {top - ahead - rightwards, top + ahead - rightwards, top + ahead + rightwards, top - ahead + rightwards};
            const Vec2 stone[4] = {Uv(kKerbStone), Uv(kKerbStone), Uv(kKerbStone), Uv(kKerbStone)};
            m.flat.AddQuad(topCorners, stone);
            const float faceHeight = kKerbTopM + 0.06f;
            m.flat.AddFace(Vec3{kerbMid.x, ground + kKerbTopM - faceHeight * 0.5f, kerbMid.z} - halfKerb, across * -1.0f, pieceLength,
                           faceHeight, Uv(kPilaster));
        }
    }
}

// A zebra's stripes and, on the lane that comes towards the junction, a stop line behind it.
void MarkCrossing(const StreetCrossing& c, StreetMeshes& m) {
    const Vec3 across = RightOf(c.along);
    const float y = GroundAt(m, c.centre) + kMarkLiftM;
    const auto paint = [&](Vec3 centre, float halfAcross, float halfAlong) {
        const Vec3 a = c.along * halfAlong, r = across * halfAcross, p{centre.x, y, centre.z};
        const Vec3 corners[4] = {p - a - r, p + a - r, p + a + r, p - a + r};
        const Vec2 white[4] = {Uv(kWhitePaint), Uv(kWhitePaint), Uv(kWhitePaint), Uv(kWhitePaint)};
        m.flat.AddQuad(corners, white);
    };
    for (float off = -c.halfWidth + 0.8f; off <= c.halfWidth - 0.6f; off += 1.0f) paint(c.centre + across * (off + 0.25f), 0.25f, kZebraDepthM * 0.5f);
    // Right-hand traffic: what drives towards the junction (against `along`) keeps to the right
    // of its own way, which is the left of `along`.
    const Vec3 line = c.centre + c.along * (kZebraDepthM * 0.5f + 1.0f) - across * (c.halfWidth * 0.5f);
    paint(line, (c.halfWidth - 0.5f) * 0.5f, 0.225f);
}

// Shop fronts on the ground floor of a building, on its face towards the road (its −z). Flat
// faces on the wall wherever depth would not show, so a street of shops stays a few triangles.
void ShopFront(const DecorItem& b, const Shapes& s, StreetMeshes& m) {
    const Vec3 right{std::cos(b.yawDeg * kDegToRad), 0.0f, -std::sin(b.yawDeg * kDegToRad)};
    const Vec3 forward{std::sin(b.yawDeg * kDegToRad), 0.0f, std::cos(b.yawDeg * kDegToRad)};
    const Vec3 out = forward * -1.0f;  // from the wall towards the road
    const float ground = GroundAt(m, b.position - forward * b.halfZ);
    const Vec3 origin{b.position.x, ground, b.position.z};
    const auto at = [&](float x, float y, float z) { return origin + right * x + forward * z + Vec3{0.0f, y, 0.0f}; };
    const Vec3 turn{0.0f, b.yawDeg, 0.0f};
    const float face = -b.halfZ, w = b.halfX * 2.0f;
    // A panel flat on the wall, `standOff` in front of it, from `y0` up `height`.
    const auto panel = [&](MergedScenery& mesh, float x, float y0, float width, float height, float standOff, int colour) {
        mesh.AddFace(at(x, y0 + height * 0.5f, face - standOff), out, width, height, Uv(colour));
    };
    SceneRng rng(b.variant, 0x5b0f);
    const bool offices = rng.Next() % 5 == 0;
    if (offices) {  // a lobby: a glass door in a dark frame, a plate by it, a canopy over it
        panel(m.solid, 0.0f, 0.0f, 3.4f, 3.0f, 0.02f, kRiser);
        panel(m.glass, 0.0f, 0.0f, 2.8f, 2.6f, 0.04f, kDarkGlass);
        panel(m.solid, 2.2f, 1.2f, 0.5f, 0.35f, 0.03f, kShopColour0 + 6);
        Box(m.solid, s, at(0.0f, 3.05f, face - 0.5f), {4.2f, 0.12f, 1.0f}, turn, kIron);
        return;
    }
    const float span = w - 1.2f;
    const int units = std::max(1, static_cast<int>(std::lround(span / 7.0f)));
    const float unit = span / static_cast<float>(units);
    for (int u = 0; u < units; ++u) {
        const float cx = -span * 0.5f + unit * (static_cast<float>(u) + 0.5f), inner = unit - 0.5f;
        const int colour = kShopColour0 + static_cast<int>(rng.Next() % kShopColourCount);
        const bool lit = rng.Unit() < 0.35f;
        const bool doorLeft = rng.Unit() < 0.5f;
        // Pilasters at both sides, a low riser, the window over it, the door at one side.
        for (const float x : {cx - unit * 0.5f, cx + unit * 0.5f})
            Box(m.solid, s, at(x, 0.0f, face - 0.12f), {0.45f, 3.5f, 0.26f}, turn, kPilaster);
        panel(m.solid, cx, 0.0f, inner, 0.5f, 0.02f, kRiser);
        const float doorX = cx + (doorLeft ? -1.0f : 1.0f) * (inner * 0.5f - 0.75f);
        const float windowW = inner - 1.6f, windowX = cx + (doorLeft ? 0.8f : -0.8f);
        if (windowW > 0.8f) {
            if (lit)
                panel(m.glow, windowX, 0.5f, windowW, 2.0f, 0.02f, kShopLight);
            else
                panel(m.glass, windowX, 0.5f, windowW, 2.0f, 0.02f, kDarkGlass);
            panel(m.solid, windowX, 1.55f, windowW, 0.06f, 0.04f, kRiser);  // transom bar
        }
        panel(m.solid, doorX, 0.0f, 1.2f, 2.45f, 0.02f, colour);
        panel(m.glass, doorX, 0.9f, 0.7f, 1.3f, 0.04f, kDarkGlass);
        // The sign: a band in the shop's colour with a pale name on it.
        Box(m.solid, s, at(cx, 2.65f, face - 0.12f), {inner, 0.6f, 0.24f}, turn, colour);
        panel(m.solid, cx + rng.Range(-0.3f, 0.3f), 2.8f, inner * rng.Range(0.35f, 0.6f), 0.28f, 0.25f, kLettering);
        if (rng.Unit() < 0.7f) {  // a striped awning, sloping down and out, with a flap at its edge
            const int stripes = std::max(3, static_cast<int>(inner / 0.6f)) | 1;
            const float stripe = inner / static_cast<float>(stripes), reach = 1.5f, pitch = 20.0f * kDegToRad;
            const float drop = reach * std::sin(pitch);
            const Vec3 slope = out * std::sin(pitch) + Vec3{0.0f, std::cos(pitch), 0.0f};  // the awning's top faces up and out
            for (int k = 0; k < stripes; ++k) {
                const float x = cx - inner * 0.5f + stripe * (static_cast<float>(k) + 0.5f);
                const int paint = k % 2 == 0 ? colour : kCream;
                m.solid.AddFace(at(x, 2.32f - drop * 0.5f, face - reach * 0.5f * std::cos(pitch) - 0.05f), slope, stripe + 0.01f, reach,
                                Uv(paint));
                panel(m.solid, x, 2.32f - drop - 0.24f, stripe + 0.01f, 0.24f, reach * std::cos(pitch) + 0.05f, paint);
            }
        }
    }
}

// The furniture of one pavement spot facing the road along `dir` (`toRoad` across it).
void TreePit(Vec3 at, SceneRng& rng, const Shapes& s, StreetMeshes& m) {
    const float y = GroundAt(m, at) + kPavementLiftM;
    Box(m.flat, s, {at.x, y - 0.02f, at.z}, {1.5f, 0.04f, 1.5f}, {}, kTreeGrille);
    Box(m.flat, s, {at.x, y - 0.01f, at.z}, {1.2f, 0.04f, 1.2f}, {}, kSoil);
    const float height = rng.Range(4.2f, 6.0f), crown = rng.Range(2.2f, 3.0f);
    m.trees.Add(s.cylinder, {at.x, y + height * 0.35f, at.z}, {0.22f, height * 0.7f, 0.22f}, {}, Uv(kBark));
    const int leaves = kLeavesA + static_cast<int>(rng.Next() % 3);
    m.trees.Add(s.sphere, {at.x, y + height - crown * 0.45f, at.z}, {crown, crown * 1.1f, crown}, {0.0f, rng.Range(0.0f, 360.0f), 0.0f},
                Uv(leaves));
}

void Bench(Vec3 at, Vec3 toRoad, const Shapes& s, StreetMeshes& m) {
    const float y = GroundAt(m, at) + kPavementLiftM, yaw = YawOf(toRoad);
    const Vec3 along = RightOf(toRoad), turn{0.0f, yaw, 0.0f};
    Box(m.solid, s, {at.x, y + 0.42f, at.z}, {1.8f, 0.07f, 0.48f}, turn, kBenchWood);
    const Vec3 back = at - toRoad * 0.24f;
    Box(m.solid, s, {back.x, y + 0.55f, back.z}, {1.8f, 0.4f, 0.06f}, {-10.0f, yaw, 0.0f}, kBenchWood);
    for (const float side : {-0.75f, 0.75f}) {
        const Vec3 leg = at + along * side;
        Box(m.solid, s, {leg.x, y, leg.z}, {0.07f, 0.44f, 0.5f}, turn, kIron);
    }
}

void Bin(Vec3 at, const Shapes& s, StreetMeshes& m) {
    const float y = GroundAt(m, at) + kPavementLiftM;
    m.solid.Add(s.cylinder, {at.x, y + 0.42f, at.z}, {0.5f, 0.84f, 0.5f}, {}, Uv(kBinGreen));
    m.solid.Add(s.cylinder, {at.x, y + 0.88f, at.z}, {0.56f, 0.08f, 0.56f}, {}, Uv(kIron));
}

void Planter(Vec3 at, Vec3 toRoad, SceneRng& rng, const Shapes& s, StreetMeshes& m) {
    const float y = GroundAt(m, at) + kPavementLiftM, yaw = YawOf(toRoad);
    Box(m.solid, s, {at.x, y, at.z}, {1.8f, 0.6f, 0.9f}, {0.0f, yaw, 0.0f}, kPlanterStone);
    const Vec3 along = RightOf(toRoad);
    for (const float side : {-0.45f, 0.45f}) {
        const Vec3 p = at + along * side;
        m.solid.Add(s.smallSphere, {p.x, y + 0.75f, p.z}, {0.8f, 0.6f, 0.75f}, {}, Uv(kShrub));
        const int flower = rng.Unit() < 0.5f ? kFlowerRed : kFlowerYellow;
        m.solid.Add(s.smallSphere, {p.x, y + 1.0f, p.z}, {0.35f, 0.25f, 0.35f}, {}, Uv(flower));
    }
}

// A shelter of the city's own (for trams, say): a roof, a glass back, a bench and a lit advert.
void Shelter(Vec3 at, Vec3 toRoad, const Shapes& s, StreetMeshes& m) {
    const float y = GroundAt(m, at) + kPavementLiftM, yaw = YawOf(toRoad);
    const Vec3 along = RightOf(toRoad), turn{0.0f, yaw, 0.0f};
    Box(m.solid, s, at + Vec3{0.0f, y + 2.5f, 0.0f}, {3.8f, 0.1f, 1.6f}, turn, kShelterFrame);
    for (const float x : {-1.8f, 1.8f})
        for (const float z : {-0.7f, 0.7f}) {
            const Vec3 p = at + along * x + toRoad * z;
            Box(m.solid, s, {p.x, y, p.z}, {0.08f, 2.5f, 0.08f}, turn, kShelterFrame);
        }
    const Vec3 back = at - toRoad * 0.7f;
    Box(m.glass, s, {back.x, y + 0.2f, back.z}, {3.5f, 2.1f, 0.04f}, turn, kDarkGlass);
    const Vec3 end = at + along * 1.8f;
    Box(m.glow, s, {end.x, y + 0.4f, end.z}, {0.06f, 1.7f, 1.1f}, turn, kAdvert);
    const Vec3 seat = at - toRoad * 0.4f;
    Box(m.solid, s, {seat.x, y + 0.42f, seat.z}, {2.4f, 0.07f, 0.4f}, turn, kBenchWood);
}

// Street furniture along one side of every road, off the junctions, the stops and the lamps.
void FurnishSide(const LevelDefinition& level, const LevelRoad& road, float side, const std::vector<Vec3>& lamps,
                 std::vector<Vec3>& shelters, SceneRng& rng, const Shapes& s, StreetMeshes& m) {
    const float length = RoadLength(road), half = road.widthM * 0.5f;
    float freeFrom = 0.0f;
    for (float along = 6.0f; along < length - 6.0f; along += 4.0f) {
        if (along < freeFrom) continue;
        const RoadPoint p = PointAlong(road, along);
        const Vec3 toRoad = RightOf(p.dir) * -side;
        const Vec3 spot = p.at - toRoad * (half + kFurnitureLineM);
        // On this road's pavement only: nothing nearer than its own edge, for some way either side.
        bool clear = true;
        for (const float ahead : {-5.0f, 0.0f, 5.0f})
            if (EdgeDistance(m, spot + p.dir * ahead) < kFurnitureLineM - 0.1f) clear = false;
        for (const auto& stop : level.stops)
            if (engine::Length(Flat(stop.volume.pose.position - spot)) < kStopKeepOutM) clear = false;
        if (engine::Length(Flat(level.dropPoint.pose.position - spot)) < kStopKeepOutM ||
            engine::Length(Flat(level.start.position - spot)) < 12.0f)
            clear = false;
        for (const Vec3& lamp : lamps)
            if (engine::Length(Flat(lamp - spot)) < 3.0f) clear = false;
        if (!clear) continue;
        const float roll = rng.Unit();
        float used = 0.0f;
        if (roll < 0.16f) {
            TreePit(spot, rng, s, m);
            used = 10.0f;
        } else if (roll < 0.24f) {
            Bench(spot, toRoad, s, m);
            used = 6.0f;
        } else if (roll < 0.32f) {
            Bin(spot, s, m);
            used = 5.0f;
        } else if (roll < 0.38f) {
            Planter(spot, toRoad, rng, s, m);
            used = 6.0f;
        } else if (roll < 0.41f) {
            bool lonely = true;
            for (const auto& stop : level.stops)
                if (engine::Length(Flat(stop.volume.pose.position - spot)) < kShelterFromStopM) lonely = false;
            for (const Vec3& other : shelters)
                if (engine::Length(Flat(other - spot)) < 150.0f) lonely = false;
            if (lonely) {
                Shelter(spot - toRoad * 0.1f, toRoad, s, m);
                shelters.push_back(spot);
                used = 8.0f;
            }
        }
        if (used > 0.0f) freeFrom = along + used;
    }
}

std::shared_ptr<engine::Material> PaletteMaterial(const Color* colours, int count, float specular, bool unlit) {
    auto material = engine::Material::Create(Color::White(), PaletteTexture(colours, count));
    material->specular = specular;
    material->unlit = unlit;
    return material;
}

}  // namespace

std::vector<StreetCrossing> PlanStreetCrossings(const LevelDefinition& level) {
    std::vector<StreetCrossing> out;
    const float kSteep = std::sin(45.0f * kDegToRad);
    for (size_t ia = 0; ia < level.roads.size(); ++ia) {
        const LevelRoad& a = level.roads[ia];
        if (a.points.size() < 2) continue;
        const float lengthA = RoadLength(a);
        for (size_t ib = 0; ib < level.roads.size(); ++ib) {
            const LevelRoad& b = level.roads[ib];
            if (ib == ia || b.points.size() < 2) continue;
            std::vector<float> junctions;  // along a
            const auto note = [&](float s) {
                for (const float other : junctions)
                    if (std::fabs(other - s) < 2.0f) return;
                junctions.push_back(s);
            };
            float start = 0.0f;
            for (size_t i = 0; i + 1 < a.points.size(); ++i) {
                const Vec3 p = a.points[i], r = Flat(a.points[i + 1] - p);
                const float lengthI = engine::Length(r);
                if (lengthI <= 0.0f) continue;
                for (size_t j = 0; j + 1 < b.points.size(); ++j) {
                    const Vec3 q = b.points[j], t = Flat(b.points[j + 1] - q);
                    const float denom = r.x * t.z - r.z * t.x;
                    if (engine::Length(t) <= 0.0f || std::fabs(denom) < kSteep * lengthI * engine::Length(t)) continue;
                    const Vec3 qp = Flat(q - p);
                    const float u = (qp.x * t.z - qp.z * t.x) / denom, v = (qp.x * r.z - qp.z * r.x) / denom;
                    if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) note(start + u * lengthI);
                }
                start += lengthI;
            }
            // A road ending on another (a T): its end lies on the other's surface, steeply to it.
            for (const bool first : {true, false}) {
                const Vec3 end = first ? a.points.front() : a.points.back();
                const RoadPoint at = PointAlong(a, first ? 0.0f : lengthA);
                const Nearest n = NearestOn(b, end);
                if (n.distance < b.widthM * 0.5f + 0.5f && Sine(at.dir, n.dir) > kSteep) note(first ? 0.0f : lengthA);
            }
            for (const float s : junctions)
                for (const float way : {-1.0f, 1.0f}) {
                    const float off = b.widthM * 0.5f + kZebraGapM + kZebraDepthM * 0.5f;
                    const float at = s + way * off;
                    if (at - kZebraDepthM < 0.0f || at + kZebraDepthM > lengthA) continue;  // no arm that way
                    const RoadPoint p = PointAlong(a, at);
                    out.push_back({p.at, p.dir * way, a.widthM * 0.5f});
                }
        }
    }
    return out;
}

engine::Vec4 CityGroundWeights(const LevelDefinition& level, float x, float z, float edgeDistance) {
    const float size = std::max(1.0f, level.ground.sizeM);
    const float u = x / size + 0.5f, v = z / size + 0.5f;
    const auto seed = static_cast<uint32_t>(level.level * 131 + 17);
    // Two pavings in patches of a few dozen metres, the finer one also along the roads.
    const float patch = engine::textures::TileableNoise(u, v, 12, 2, seed);
    const float verge = engine::SmoothStep(level.ground.roadMarginM + 2.0f, 0.0f, edgeDistance);
    const float fine = std::max(verge, engine::SmoothStep(0.42f, 0.62f, patch));
    // Grass plots well inside the blocks.
    const float plots = engine::textures::TileableNoise(u, v, 20, 2, seed + 7u);
    const float grass = engine::SmoothStep(0.56f, 0.64f, plots) * engine::SmoothStep(10.0f, 16.0f, edgeDistance);
    return {(1.0f - grass) * (1.0f - fine), (1.0f - grass) * fine, grass, 0.0f};
}

GameObject* BuildCityStreets(engine::World& world, GameObject& levelRoot, const LevelDefinition& level,
                             const std::vector<DecorItem>& items) {
    if (level.mode != game::LevelMode::City || world.Service<engine::PosesUnseen>() != nullptr) return nullptr;
    static const Shapes shapes;
    StreetMeshes m(level);
    for (const LevelRoad& road : level.roads) {
        if (road.points.size() < 2) continue;
        for (const float side : {-1.0f, 1.0f}) PaveSide(road, side, m);
    }
    for (const StreetCrossing& c : PlanStreetCrossings(level)) MarkCrossing(c, m);
    std::vector<Vec3> lamps;
    for (const DecorItem& item : items) {
        if (item.kind == DecorKind::Building) ShopFront(item, shapes, m);
        if (item.kind == DecorKind::StreetLamp) lamps.push_back(item.position);
    }
    SceneRng rng(0x3c6ef372u + static_cast<uint32_t>(level.level) * 0x9e3779b9u, 0x1f);
    std::vector<Vec3> shelters;
    for (const LevelRoad& road : level.roads) {
        if (road.points.size() < 2) continue;
        for (const float side : {-1.0f, 1.0f}) FurnishSide(level, road, side, lamps, shelters, rng, shapes, m);
    }

    GameObject& streets = world.CreateObject("Streets", &levelRoot);
    auto paving = engine::Material::Create({0.90f, 0.88f, 0.84f, 1}, engine::textures::Pavement());
    paving->specular = 0.05f;
    m.pavement.Build(world, streets, "Pavement", paving, false, kFarFadeM);
    m.flat.Build(world, streets, "StreetMarks", PaletteMaterial(kColours.data(), kColourCount, 0.1f, false), false, kNearFadeM);
    // Shop fronts and furniture stand on the pavement's edge or against a wall: their shadows
    // would cost a second pass over most of the streets' triangles for little to see.
    const auto furniture = PaletteMaterial(kColours.data(), kColourCount, 0.12f, false);
    m.solid.Build(world, streets, "StreetFurniture", furniture, false, kFarFadeM);
    m.trees.Build(world, streets, "StreetTrees", furniture, true, kFarFadeM);
    m.glass.Build(world, streets, "ShopGlass", PaletteMaterial(kGlassColours.data(), kGlassCount, 0.9f, false), false, kFarFadeM);
    m.glow.Build(world, streets, "ShopLights", PaletteMaterial(kGlassColours.data(), kGlassCount, 0.0f, true), false, kFarFadeM);
    return &streets;
}

}  // namespace scenes

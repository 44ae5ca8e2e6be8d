#include "scenes/level_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/terrain_renderer.h"
#include "game/level/level_ground.h"
#include "game/level/passenger_move.h"
#include "scenes/bus_prefab.h"
#include "scenes/city_streets.h"
#include "scenes/level_layers.h"
#include "scenes/passenger_prefab.h"
#include "scenes/river_prefab.h"
#include "scenes/road_strip.h"
#include "scenes/route_markers.h"
#include "scenes/scene_kit.h"
#include "scenes/world_edge.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::LevelDefinition;
using game::LevelVolume;

constexpr float kRoadLift = 0.03f;   // the asphalt above the flattened ground, against z-fighting
constexpr float kKerbWidth = 0.7f;   // the verge strip along each edge, metres
constexpr float kRoadTileM = 12.0f;  // one repeat of the road texture (a dash and its gap)

// Meshes of unit size, so the scale given to Piece reads directly as metres: a cylinder scaled
// {0.9, 0.12, 0.9} is 0.9 across and 0.12 thick.
struct Shapes {
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Mesh> cylinder = engine::primitives::Cylinder(0.5f, 1.0f, 18);
    std::shared_ptr<engine::Mesh> sphere = engine::primitives::Sphere(0.5f, 14, 10);
};

// Where a volume's object stands: its pose, raised so that a bus put there rides on its springs.
void PlaceVolume(GameObject& o, const LevelVolume& v, float raise) {
    // Level coordinates go in as local ones, which holds while the root, Route and Things keep
    // their default transforms.
    o.SetLocalPosition(v.pose.position + Vec3{0.0f, raise, 0.0f});
    o.SetLocalEulerAngles({0.0f, v.pose.yawDeg, 0.0f});
}

// Places the box by its underside, in the object's own space: size.y = 4 with bottom = 0 puts the
// centre at 2. Objects raised by kRideHeight pass -kRideHeight, which brings the underside back to
// the level's ground.
engine::BoxCollider& TriggerBox(GameObject& o, Vec3 size, float bottom) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetCenter({0.0f, bottom + size.y * 0.5f, 0.0f});
    box.SetTrigger(true);
    return box;
}

// The layer weights of the world's edge at a ground sample whose weights inside the level are
// `inside`: in the country bare earth on the bank's steep faces, in City a grass embankment
// (layer 2) rising from the paving.
engine::Vec4 EdgeWeights(const LevelDefinition& level, float x, float z, engine::Vec4 inside) {
    const float surface = WorldEdgeSurface(level.ground, x, z);
    if (surface <= 0.0f) return inside;
    if (level.mode == game::LevelMode::City) {
        const float keep = 1.0f - surface;
        return {inside.x * keep, inside.y * keep, inside.z * keep + surface, 0.0f};
    }
    const float run = 2.0f;
    const float slope = std::fabs(WorldEdgeRise(level.ground, x + run, z) - WorldEdgeRise(level.ground, x - run, z)) +
                        std::fabs(WorldEdgeRise(level.ground, x, z + run) - WorldEdgeRise(level.ground, x, z - run));
    const float earth = std::max(inside.y, surface * engine::SmoothStep(2.0f, 5.0f, slope / (2.0f * run) * 4.0f) * 0.7f);
    return {1.0f - earth, earth, 0.0f, 0.0f};
}

// The solid ground, in five heightfields: the level's square with the verge round it, and the
// world's edge in four strips about it. One field would do, but its bounding box would then
// reach up the bank's 30 m, and every moving body and trigger of the level would pair with it
// in the broadphase (a third more physics step in a flat city). Neighbours share their seam's row
// of samples, so the pieces meet exactly. Each starts at its corner (the drawn ground is centred).
void BuildGroundShapes(engine::World& world, GameObject& ground, const std::vector<float>& heights, int samples, float half,
                       const game::LevelGround& g) {
    const int rim = std::clamp(static_cast<int>((half - g.sizeM * 0.5f - kWorldEdgeFootM - 2.0f) / g.cellM), 0, (samples - 2) / 2);
    const int last = samples - 1, lo = rim, hi = last - rim;
    struct Piece {
        int x0, x1, z0, z1;
    };
    const Piece pieces[] = {{lo, hi, lo, hi}, {0, last, 0, lo}, {0, last, hi, last}, {0, lo, lo, hi}, {hi, last, lo, hi}};
    for (const Piece& piece : pieces) {
        const int nx = piece.x1 - piece.x0 + 1, nz = piece.z1 - piece.z0 + 1;
        if (nx < 2 || nz < 2) continue;  // no rim: the square's piece is the whole field
        std::vector<float> part;
        part.reserve(static_cast<size_t>(nx) * static_cast<size_t>(nz));
        for (int iz = piece.z0; iz <= piece.z1; ++iz)
            for (int ix = piece.x0; ix <= piece.x1; ++ix)
                part.push_back(heights[static_cast<size_t>(iz) * static_cast<size_t>(samples) + static_cast<size_t>(ix)]);
        GameObject& shape = world.CreateObject("GroundShape", &ground);
        shape.SetLocalPosition({-half + static_cast<float>(piece.x0) * g.cellM, 0.0f, -half + static_cast<float>(piece.z0) * g.cellM});
        shape.AddComponent<engine::TerrainCollider>().SetHeights(nx, nz, g.cellM, std::move(part));
        if (rim == 0) break;
    }
}

void BuildGround(engine::World& world, GameObject& root, const LevelDefinition& level, LevelObjects& out) {
    const auto& g = level.ground;
    // The level's square and the world's edge around it.
    const game::GroundGrid grid = game::GroundGridOf(g);
    const int samples = std::max(grid.samples, 2);
    const float half = grid.half;  // the grid's, drawn and solid alike
    std::vector<float> heights;
    std::vector<engine::Vec4> weights;
    heights.reserve(static_cast<size_t>(samples * samples));
    const game::RoadIndex roads(level);
    for (int iz = 0; iz < samples; ++iz)
        for (int ix = 0; ix < samples; ++ix) {
            const float x = static_cast<float>(ix) * g.cellM - half, z = static_cast<float>(iz) * g.cellM - half;
            const game::RoadNearby road = roads.NearestRoadEdge(x, z);  // once a sample: it is most of the cost
            const float uncut = game::RoadFlattenedHeight(level, road, x, z);
            const float height = game::WaterCutHeight(level, x, z, uncut);
            heights.push_back(height);
            // Verges and the banks of a channel are bare earth.
            const float bank = engine::SmoothStep(0.0f, 1.5f, uncut - height);
            const float verge = std::max(engine::SmoothStep(g.roadMarginM + 2.0f, 0.0f, road.edgeDistance), bank);
            const bool city = level.mode == game::LevelMode::City && bank <= 0.0f;
            const engine::Vec4 inside = city ? CityGroundWeights(level, x, z, road.edgeDistance) : engine::Vec4{1.0f - verge, verge, 0.0f, 0.0f};
            weights.push_back(EdgeWeights(level, x, z, inside));
        }
    GameObject& ground = world.CreateObject("Ground", &root);
    auto& terrain = ground.AddComponent<engine::TerrainRenderer>();
    terrain.SetHeights(samples, samples, g.cellM, heights);
    terrain.SetWeights(std::move(weights));
    terrain.SetLayer(0, {engine::textures::Grass(), 7.0f, engine::Color::White()});
    terrain.SetLayer(1, {engine::textures::Dirt(), 4.0f, engine::Color::White()});
    terrain.SetLayer(2, {engine::textures::Grass(), 7.0f, {0.86f, 0.92f, 0.84f, 1.0f}});  // City's embankment
    BuildGroundShapes(world, ground, heights, samples, half, g);
    out.ground = &ground;
}

// The snow the plough threw up along both edges of a Snow road: a low ridge beyond each kerb,
// laid flat where the ground falls away under the road (a bridge, a causeway) and cleared at
// the stops and the drop point, where the bus pulls in and people wait.
void BuildSnowBanks(engine::World& world, GameObject& road, const LevelDefinition& level, const game::LevelRoad& def) {
    static const std::shared_ptr<engine::Material> snow = [] {
        auto m = engine::Material::Create({0.93f, 0.95f, 0.98f, 1.0f}, engine::textures::Snow());
        m->specular = 0.25f;
        return m;
    }();
    const float halfWidth = def.widthM * 0.5f;
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = side * (halfWidth + 0.25f), outer = side * (halfWidth + 2.9f);
        std::vector<float> heights;
        std::vector<bool> clear;  // off every road, this one's asphalt and any other's
        std::vector<Vec3> sides;
        for (size_t i = 0; i < def.points.size(); ++i) {
            const Vec3 before = def.points[i > 0 ? i - 1 : i], after = def.points[i + 1 < def.points.size() ? i + 1 : i];
            const Vec3 tangent = engine::Normalized(Vec3{after.x - before.x, 0.0f, after.z - before.z});
            const Vec3 across = engine::Length(tangent) > 0.0f ? Vec3{tangent.z, 0.0f, -tangent.x} : Vec3{1.0f, 0.0f, 0.0f};
            sides.push_back(across);
            const Vec3 mid = def.points[i] + across * ((inner + outer) * 0.5f);
            bool off = true;
            for (const float at : {inner, (inner + outer) * 0.5f, outer}) {
                const Vec3 p = def.points[i] + across * at;
                off = off && game::NearestRoadEdge(level, p.x, p.z).edgeDistance >= 0.2f;
            }
            clear.push_back(off);
            const float drop = def.points[i].y - FlattenedGroundHeight(level, mid.x, mid.z);
            float cleared = 1.0f;
            auto clearAt = [&](const LevelVolume& v) {
                const float reach = std::max(v.size.x, v.size.z) * 0.5f;
                const float d = std::hypot(mid.x - v.pose.position.x, mid.z - v.pose.position.z);
                cleared = std::min(cleared, engine::SmoothStep(reach + 4.0f, reach + 12.0f, d));
            };
            for (const auto& stop : level.stops) clearAt(stop.volume);
            clearAt(level.dropPoint);
            heights.push_back(0.55f * cleared * (1.0f - engine::SmoothStep(0.3f, 0.8f, drop)) *
                              (0.85f + 0.3f * std::fabs(std::sin(static_cast<float>(i) * 1.7f))));
        }
        // One ridge for each run of points whose bank stays off the roads (a junction breaks it).
        for (size_t first = 0; first < def.points.size();) {
            if (!clear[first]) {
                ++first;
                continue;
            }
            size_t last = first;
            while (last + 1 < def.points.size() && clear[last + 1]) ++last;
            if (last > first) {
                const std::vector<Vec3> run(def.points.begin() + static_cast<std::ptrdiff_t>(first),
                                            def.points.begin() + static_cast<std::ptrdiff_t>(last) + 1);
                const std::vector<Vec3> runSides(sides.begin() + static_cast<std::ptrdiff_t>(first),
                                                 sides.begin() + static_cast<std::ptrdiff_t>(last) + 1);
                const std::vector<float> runHeights(heights.begin() + static_cast<std::ptrdiff_t>(first),
                                                    heights.begin() + static_cast<std::ptrdiff_t>(last) + 1);
                GameObject& bank = world.CreateObject("SnowBank", &road);
                bank.AddComponent<engine::MeshRenderer>(Ridge(run, runSides, runHeights, std::min(inner, outer), std::max(inner, outer), 9.0f), snow)
                    .castShadows = false;
            }
            first = last + 1;
        }
    }
}

void BuildRoads(engine::World& world, GameObject& root, const LevelDefinition& level, const RoadLook& look) {
    GameObject& roads = world.CreateObject("Roads", &root);
    // Every road's asphalt in one mesh and every verge in another: two draws for the whole network.
    engine::MeshData surfaces, verges;
    for (const auto& road : level.roads) {
        if (road.points.size() < 2) continue;
        GameObject& o = world.CreateObject(road.name.empty() ? "Road" : road.name, &roads);
        if (level.mode == game::LevelMode::Snow) BuildSnowBanks(world, o, level, road);
        const float halfWidth = road.widthM * 0.5f;
        AppendStrip(surfaces, road.points, -halfWidth, halfWidth, kRoadLift, kRoadTileM);
        for (const float side : {-1.0f, 1.0f}) {
            const float inner = side * halfWidth, outer = side * (halfWidth + kKerbWidth);
            AppendStrip(verges, road.points, std::min(inner, outer), std::max(inner, outer), kRoadLift * 0.5f, kRoadTileM);
        }
    }
    if (surfaces.indices.empty()) return;
    world.CreateObject("RoadSurfaces", &roads)
        .AddComponent<engine::MeshRenderer>(engine::Mesh::Create(std::move(surfaces), "road"), look.surface)
        .castShadows = false;
    world.CreateObject("RoadSides", &roads)
        .AddComponent<engine::MeshRenderer>(engine::Mesh::Create(std::move(verges), "road sides"), look.sides)
        .castShadows = false;
}

void BuildCheckpoint(engine::World& world, GameObject& parent, const LevelVolume& v, int index, LevelObjects& out) {
    GameObject& cp = world.CreateObject("CheckPoint" + std::to_string(index + 1), &parent, false);
    PlaceVolume(cp, v, 0.0f);
    cp.SetTag("CP");
    TriggerBox(cp, v.size, 0.0f);
    DressCheckpoint(world, cp, v, 0.0f);
    out.checkPoints.push_back(&cp);
}

// The slot of a stop in the checkpoint sequence: a marker over the stop, with nothing to touch.
void BuildStopMarker(engine::World& world, GameObject& parent, const LevelVolume& v, int stop, LevelObjects& out) {
    GameObject& marker = world.CreateObject("StopMarker" + std::to_string(stop + 1), &parent, false);
    PlaceVolume(marker, v, 0.0f);
    DressStopSlot(world, marker, 0.0f);
    out.checkPoints.push_back(&marker);
}

void BuildStop(engine::World& world, GameObject& parent, const game::LevelStop& stop, int index, int passengerLayer,
               const Shapes& s, LevelObjects& out) {
    const LevelVolume& v = stop.volume;
    GameObject& pick = world.CreateObject("PickPoint" + std::to_string(index + 1), &parent, index == 0);
    PlaceVolume(pick, v, kRideHeight);
    pick.SetTag("PickPoint");
    TriggerBox(pick, v.size, -kRideHeight);
    DressStopBay(world, pick, v, -kRideHeight);
    out.pickPoints.push_back(&pick);

    // The shelter stands beside the road on the door side (+x of the stop) and stays.
    GameObject& shelter = world.CreateObject("BusStop" + std::to_string(index + 1), &parent);
    const Vec3 right{std::cos(v.pose.yawDeg * engine::Quat::kDegToRad), 0.0f, -std::sin(v.pose.yawDeg * engine::Quat::kDegToRad)};
    shelter.SetLocalPosition(v.pose.position + right * (v.size.x * 0.5f + 5.2f));
    shelter.SetLocalEulerAngles({0.0f, v.pose.yawDeg, 0.0f});
    const auto frame = Paint({0.28f, 0.42f, 0.30f, 1}, 0.3f);
    auto pane = Paint({0.70f, 0.85f, 0.95f, 0.35f}, 0.9f);
    pane->transparent = true;
    Piece(world, &shelter, "Roof", s.cube, frame, {0.0f, 2.6f, 0.0f}, {1.8f, 0.12f, 4.2f});
    Piece(world, &shelter, "Back", s.cube, pane, {0.8f, 1.35f, 0.0f}, {0.06f, 2.3f, 4.0f});
    for (const float z : {-2.0f, 2.0f})
        for (const float x : {-0.8f, 0.8f}) Piece(world, &shelter, "Post", s.cube, frame, {x, 1.3f, z}, {0.1f, 2.6f, 0.1f});
    Piece(world, &shelter, "Bench", s.cube, Paint({0.55f, 0.38f, 0.22f, 1}), {0.45f, 0.5f, 0.0f}, {0.5f, 0.1f, 2.6f});
    Piece(world, &shelter, "Sign", s.cube, Paint({0.15f, 0.45f, 0.85f, 1}, 0.4f), {-1.1f, 2.6f, -2.4f}, {0.08f, 0.6f, 0.6f});
    // Solid for the bus and the cars; the waiting passengers are on a layer it never meets.
    shelter.SetLayer(kSceneryLayer);
    auto& solid = shelter.AddComponent<engine::BoxCollider>();
    solid.SetSize({1.8f, 3.2f, 4.2f});
    solid.SetCenter({0.0f, 1.1f, 0.0f});

    GameObject& group = world.CreateObject("Passengers" + std::to_string(index + 1), &parent);
    for (const auto& p : stop.passengers) {
        const Vec3 toRoad = v.pose.position - p.position;
        const float yaw = std::atan2(toRoad.x, toRoad.z) / engine::Quat::kDegToRad;
        GameObject& person = BuildPassenger(world, &group, {p.figure, p.position, yaw, passengerLayer});
        auto& walk = person.AddComponent<game::PassengerMove>();  // switched on when the doors open
        walk.speed = p.walkSpeedMps;
        walk.SetEnabled(false);
        // Running into a waiting passenger fails the level; walking aboard hides this volume.
        GameObject& personal = world.CreateObject("Personal", &person);
        personal.SetTag("Passenger");
        auto& box = personal.AddComponent<engine::BoxCollider>();
        box.SetSize({0.7f, 1.8f, 0.7f});
        box.SetCenter({0.0f, 0.9f, 0.0f});
        box.SetTrigger(true);
    }
    out.passengerGroups.push_back(&group);
}

void BuildDropPoint(engine::World& world, GameObject& parent, const LevelVolume& v, LevelObjects& out) {
    GameObject& drop = world.CreateObject("DropPoint", &parent, false);
    PlaceVolume(drop, v, kRideHeight);
    drop.SetTag("DropPoint");
    TriggerBox(drop, v.size, -kRideHeight);
    DressDropPoint(world, drop, v, -kRideHeight);
    out.dropPoint = &drop;
}

void BuildCoins(engine::World& world, GameObject& parent, const LevelDefinition& level, const Shapes& s) {
    const auto gold = Paint({1.0f, 0.8f, 0.15f, 1}, 0.9f);
    int index = 0;
    for (const Vec3& at : level.coins) {
        GameObject& coin = world.CreateObject("Coins" + std::to_string(++index), &parent);
        coin.SetLocalPosition(at);
        coin.SetTag("Coins");
        // Much wider than the 0.9 m disc, so the bus need not hit the coin exactly.
        TriggerBox(coin, {2.0f, 2.5f, 2.0f}, 0.0f);
        // The quarter turn about x stands the flat cylinder on its rim, like an upright coin.
        Piece(world, &coin, "Coin", s.cylinder, gold, {0.0f, 1.3f, 0.0f}, {0.9f, 0.12f, 0.9f}, {90.0f, 0.0f, 0.0f});
    }
}

void BuildGates(engine::World& world, GameObject& parent, const LevelDefinition& level, const Shapes& s) {
    const auto stripes = Paint({0.9f, 0.15f, 0.12f, 1}, 0.3f), post = Paint({0.8f, 0.8f, 0.8f, 1}, 0.3f);
    int index = 0;
    for (const auto& gate : level.gates) {
        GameObject& g = world.CreateObject("Gate" + std::to_string(++index), &parent);
        g.SetLocalPosition(gate.pose.position);
        g.SetLocalEulerAngles({0.0f, gate.pose.yawDeg, 0.0f});
        g.SetTag("Gate");
        // The bus opens it from well before the barrier, so it never has to stop for it.
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.SetSize({gate.widthM, 4.0f, 24.0f});
        // Reaches from 22 m before the barrier to 2 m past it along the gate's z, so the approach
        // is from the -z side and the gate's yaw must agree with it.
        box.SetCenter({0.0f, 2.0f, -10.0f});
        box.SetTrigger(true);
        Piece(world, &g, "Post", s.cube, post, {-gate.widthM * 0.5f - 0.3f, 0.6f, 0.0f}, {0.4f, 1.2f, 0.4f});
        GameObject& arm = world.CreateObject("Arm", &g);
        // The arm's origin is its hinge at the post, and the bar hangs off it by half its length.
        // For an 8 m gate the hinge is at x = -4.3 and the 8.6 m bar ends at +4.3; centring the
        // bar on the arm would make it spin about its middle.
        arm.SetLocalPosition({-gate.widthM * 0.5f - 0.3f, 1.1f, 0.0f});
        Piece(world, &arm, "Bar", s.cube, stripes, {gate.widthM * 0.5f + 0.3f, 0.0f, 0.0f}, {gate.widthM + 0.6f, 0.14f, 0.14f});
        // The track names its target "Arm", so the child above must keep that name. It turns about
        // z from 0 to 80 degrees.
        g.AddComponent<engine::Animator>().AddTrack(
            engine::AnimatorTrack{"GateOpen", "Arm", engine::AnimatorTrack::Property::Rotation, {0, 0, 0}, {0, 0, 80.0f}, 1.0f});
    }
}

void BuildWater(engine::World& world, GameObject& parent, const LevelDefinition& level, const Shapes& s) {
    auto water = Paint({0.15f, 0.40f, 0.65f, 0.75f}, 0.9f);
    water->transparent = true;
    water->shininess = 120.0f;
    // A pond's box is its fail volume from the bed up to the water line, its top face; the drawn
    // surface lies on that line over the box and its shore, its edges under the rising bank.
    constexpr float kSheetM = 0.05f;
    const float margin = game::PondSurfaceMarginM(level.ground);
    int index = 0;
    for (const auto& v : level.water) {
        GameObject& w = world.CreateObject("Water" + std::to_string(++index), &parent);
        PlaceVolume(w, v, 0.0f);
        w.SetTag("Water");
        TriggerBox(w, v.size, 0.0f);
        Piece(world, &w, "Surface", s.cube, water, {0.0f, v.size.y - kSheetM * 0.5f, 0.0f},
              {v.size.x + 2.0f * margin, kSheetM, v.size.z + 2.0f * margin})
            .GetComponent<engine::MeshRenderer>()->castShadows = false;
    }
}

}  // namespace

float FlattenedGroundHeight(const LevelDefinition& level, float x, float z) { return game::LevelGroundHeight(level, x, z); }

LevelObjects BuildLevelWorld(engine::World& world, const LevelDefinition& level, const RoadLook& roads, const char* rootName,
                             int passengerLayer) {
    static const Shapes shapes;
    LevelObjects out;
    GameObject& root = world.CreateObject(rootName, nullptr, false);
    out.root = &root;
    BuildGround(world, root, level, out);
    BuildRoads(world, root, level, roads);

    GameObject& start = world.CreateObject("LevelStartPosition", &root);
    start.SetLocalPosition(level.start.position + Vec3{0.0f, kRideHeight, 0.0f});
    start.SetLocalEulerAngles({0.0f, level.start.yawDeg, 0.0f});
    out.start = &start;

    GameObject& route = world.CreateObject("Route", &root);
    int checkpoint = 0;
    for (const auto& slot : level.checkpoints) {
        if (slot.stop >= 0)
            BuildStopMarker(world, route, slot.volume, slot.stop, out);
        else
            BuildCheckpoint(world, route, slot.volume, checkpoint++, out);
    }
    for (size_t i = 0; i < level.stops.size(); ++i)
        BuildStop(world, route, level.stops[i], static_cast<int>(i), passengerLayer, shapes, out);
    BuildDropPoint(world, route, level.dropPoint, out);
    out.mapDestinations = out.pickPoints;
    out.mapDestinations.push_back(out.dropPoint);

    GameObject& things = world.CreateObject("Things", &root);
    BuildCoins(world, things, level, shapes);
    BuildGates(world, things, level, shapes);
    BuildWater(world, things, level, shapes);
    BuildRivers(world, things, level);
    BuildWorldEdge(world, root, level);
    return out;
}

}  // namespace scenes

#include "scenes/city_traffic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/level_definition.h"
#include "game/sound/traffic_engine_sound.h"
#include "packages/traffic/rigid_traffic_body.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"
#include "scenes/merged_scenery.h"
#include "scenes/scene_kit.h"
#include "scenes/traffic_signals.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kShortestLaneM = 2.0f;      // a lane between two close junctions keeps this much
constexpr float kSetbackStepM = 0.25f;      // resolution of the search for where a lane may start
constexpr float kBaseSetbackShare = 0.75f;  // of the road's width: room for the turns (3 lane offsets)
constexpr float kCutSnapM = 0.05f;          // road points this close to a lane's cut end are dropped

Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
// Right of a direction of travel on the ground (y up, z forward, x right).
Vec3 RightOf(Vec3 d) { return engine::Normalized(Vec3{d.z, 0.0f, -d.x}); }

float GroundDistance(Vec3 a, Vec3 b) { return engine::Length(Flat(a - b)); }

float DistanceToLine(Vec3 p, const std::vector<Vec3>& line) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, game::GroundDistanceToSegment(p, line[i], line[i + 1]));
    return best;
}

std::vector<float> ArcLengths(const std::vector<Vec3>& points) {
    std::vector<float> arcs(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i) arcs[i] = arcs[i - 1] + engine::Distance(points[i - 1], points[i]);
    return arcs;
}

Vec3 PointAlong(const std::vector<Vec3>& points, const std::vector<float>& arcs, float s) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (s > arcs[i] && i + 1 < points.size()) continue;
        const float span = arcs[i] - arcs[i - 1];
        const float t = span > 0.0f ? std::clamp((s - arcs[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
    return points.empty() ? Vec3{} : points.front();
}

// The part of a polyline between arc lengths `from` and `to`.
std::vector<Vec3> Cut(const std::vector<Vec3>& points, float from, float to) {
    const std::vector<float> arcs = ArcLengths(points);
    std::vector<Vec3> out{PointAlong(points, arcs, from)};
    for (size_t i = 0; i < points.size(); ++i)
        if (arcs[i] > from + kCutSnapM && arcs[i] < to - kCutSnapM) out.push_back(points[i]);
    out.push_back(PointAlong(points, arcs, to));
    return out;
}

// The polyline moved `offset` metres to the right of its direction, corners mitred.
std::vector<Vec3> OffsetRight(const std::vector<Vec3>& points, float offset) {
    std::vector<Vec3> out;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 before = i > 0 ? RightOf(points[i] - points[i - 1]) : Vec3{};
        const Vec3 after = i + 1 < points.size() ? RightOf(points[i + 1] - points[i]) : Vec3{};
        const Vec3 side = engine::Length(before) > 0.5f ? before : after;  // none for a repeated point
        Vec3 normal = engine::Normalized(before + after);
        if (engine::Length(normal) < 0.5f) normal = side;  // the road doubles back on itself
        const float cosHalf = engine::Dot(normal, side);
        out.push_back(points[i] + normal * (offset / std::max(0.5f, cosHalf)));
    }
    return out;
}

// A stretch of road between two nodes.
struct Stretch {
    int road = -1;
    int fromNode = -1, toNode = -1;
    std::vector<Vec3> points;  // the road's centre points, from node to node
    float width = 0.0f;
    float startSetback = 0.0f, endSetback = 0.0f;  // metres of it left to the junctions
};

// A stretch seen from one of its nodes.
struct Arm {
    size_t stretch = 0;
    bool atStart = true;
    std::vector<Vec3> line;  // from the node outwards
};

int NodeAt(std::vector<Vec3>& nodes, Vec3 p) {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (engine::Distance(nodes[i], p) <= game::kRoadJoinM) return static_cast<int>(i);
    nodes.push_back(p);
    return static_cast<int>(nodes.size()) - 1;
}

bool TouchesAnotherRoad(const game::LevelDefinition& level, size_t road, Vec3 p) {
    for (size_t other = 0; other < level.roads.size(); ++other) {
        if (other == road) continue;
        for (const Vec3& q : level.roads[other].points)
            if (engine::Distance(p, q) <= game::kRoadJoinM) return true;
    }
    return false;
}

std::vector<Stretch> SplitAtJunctions(const game::LevelDefinition& level, std::vector<Vec3>& nodes) {
    std::vector<Stretch> stretches;
    for (size_t r = 0; r < level.roads.size(); ++r) {
        const game::LevelRoad& road = level.roads[r];
        if (road.points.size() < 2 || !(road.widthM > 0.0f)) {
            engine::Log("city traffic: road '" + road.name + "' has no lanes: it needs two points and a width");
            continue;
        }
        Stretch current{static_cast<int>(r), NodeAt(nodes, road.points.front()), -1, {road.points.front()}, road.widthM};
        for (size_t i = 1; i < road.points.size(); ++i) {
            const Vec3 p = road.points[i];
            current.points.push_back(p);
            const bool last = i + 1 == road.points.size();
            if (!last && !TouchesAnotherRoad(level, r, p)) continue;
            current.toNode = NodeAt(nodes, p);
            if (current.toNode != current.fromNode) stretches.push_back(current);
            current = Stretch{static_cast<int>(r), current.toNode, -1, {p}, road.widthM};
        }
    }
    return stretches;
}

// Metres from the node where the arm's lanes may start: past the other roads meeting there,
// so that a car on them is clear of the cars on those roads.
float Setback(const Arm& arm, const std::vector<Arm>& others, const std::vector<Stretch>& stretches) {
    const Stretch& own = stretches[arm.stretch];
    const float laneOffset = own.width * kLaneOffsetShare;
    const std::vector<float> arcs = ArcLengths(arm.line);
    const float length = arcs.back();
    for (float s = own.width * kBaseSetbackShare; s < length; s += kSetbackStepM) {
        const Vec3 p = PointAlong(arm.line, arcs, s);
        const bool clear = std::all_of(others.begin(), others.end(), [&](const Arm& other) {
            if (other.stretch == arm.stretch) return true;
            return DistanceToLine(p, other.line) >= stretches[other.stretch].width * 0.5f + laneOffset;
        });
        if (clear) return s;
    }
    return length;
}

// Lane setbacks of every stretch in use. False when a stretch has no room for a lane between
// its two setbacks; it is then marked in `squeezed`.
bool SetSetbacks(std::vector<Stretch>& stretches, const std::vector<bool>& unused, std::vector<bool>& squeezed,
                 int nodeCount) {
    std::vector<std::vector<Arm>> arms(static_cast<size_t>(nodeCount));
    for (size_t i = 0; i < stretches.size(); ++i) {
        if (unused[i]) continue;
        const Stretch& s = stretches[i];
        arms[static_cast<size_t>(s.fromNode)].push_back({i, true, s.points});
        arms[static_cast<size_t>(s.toNode)].push_back({i, false, {s.points.rbegin(), s.points.rend()}});
    }
    for (const auto& atNode : arms)
        for (const Arm& arm : atNode) {
            const float setback = Setback(arm, atNode, stretches);
            (arm.atStart ? stretches[arm.stretch].startSetback : stretches[arm.stretch].endSetback) = setback;
        }
    bool fits = true;
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        if (unused[i] || s.startSetback + s.endSetback <= ArcLengths(s.points).back() - kShortestLaneM) continue;
        squeezed[i] = true;
        fits = false;
    }
    return fits;
}

// Which stretches carry no traffic: one between two junctions so close that the roads meeting
// there overlap all along it (a corner road joining next to a crossing) is left to the bus, and
// the traffic goes round by the other roads. Sets the setbacks of the others.
std::vector<bool> LaySetbacks(std::vector<Stretch>& stretches, int nodeCount) {
    std::vector<bool> unused(stretches.size(), false);
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<bool> squeezed(stretches.size(), false);
        if (SetSetbacks(stretches, unused, squeezed, nodeCount)) break;
        for (size_t i = 0; i < stretches.size(); ++i) unused[i] = unused[i] || squeezed[i];
    }
    return unused;
}

// The car's parts, merged by how they are drawn: each group is one mesh in the car's own space,
// so a car costs a renderer per group rather than one per part. Nothing on a car moves against
// it (the wheels do not turn, the lamps do not switch), so every part can be merged.
enum CarGroup { kPaintwork, kGlass, kTrim, kLamps, kCarGroups };
constexpr const char* kCarGroupNames[kCarGroups] = {"Paintwork", "Glass", "Trim", "Lamps"};

// Palette texels of the car's colours: the paints first, then the parts every car shares.
constexpr int kPaintCount = 7;
constexpr int kHubTexel = kPaintCount, kHeadlampTexel = kPaintCount + 1, kTailLampTexel = kPaintCount + 2;
struct CarPaint {
    engine::Color colour;
    float specular;
};
constexpr CarPaint kPaints[kPaintCount] = {
    {{0.78f, 0.10f, 0.10f, 1}, 0.45f}, {{0.12f, 0.28f, 0.66f, 1}, 0.45f}, {{0.92f, 0.92f, 0.90f, 1}, 0.45f},
    {{0.16f, 0.17f, 0.19f, 1}, 0.5f},  {{0.55f, 0.57f, 0.60f, 1}, 0.5f},  {{0.95f, 0.74f, 0.16f, 1}, 0.45f},
    {{0.16f, 0.46f, 0.28f, 1}, 0.45f}};
constexpr engine::Color kHubColour{0.70f, 0.70f, 0.72f, 1}, kHeadlampColour{1.0f, 0.96f, 0.82f, 1},
    kTailLampColour{0.80f, 0.06f, 0.05f, 1};

// Appends a copy of `part` (see AppendPart), every vertex on palette texel `texel`.
void AddPart(engine::MeshData& into, const engine::MeshData& part, Vec3 at, Vec3 scale, Vec3 eulerDeg, int texel) {
    AppendPart(into, part, at, scale, eulerDeg, PaletteUv(texel));
}

struct CarMeshes {
    engine::MeshData groups[kCarGroups];
};
constexpr float kWheelRadius = 0.33f, kCarLength = 4.4f, kCarWidth = 1.8f;
constexpr Vec3 kWheelScale{kWheelRadius * 2.0f, 0.24f, kWheelRadius * 2.0f}, kHubScale{0.36f, 0.01f, 0.36f};

// A saloon of the traffic's size (4.4 × 1.8 m), its origin on the road under its middle, +z
// forward, in paint `paint`; `wheel` is the round part of the wheels and hubs (a coarser one
// for a far version).
CarMeshes CarShape(const engine::MeshData& cube, const engine::MeshData& wheel, int paint) {
    CarMeshes car;
    engine::MeshData& paintwork = car.groups[kPaintwork];
    engine::MeshData& trim = car.groups[kTrim];
    engine::MeshData& lamps = car.groups[kLamps];
    AddPart(paintwork, cube, {0.0f, 0.68f, 0.0f}, {kCarWidth, 0.62f, kCarLength}, {}, paint);
    AddPart(car.groups[kGlass], cube, {0.0f, 1.25f, -0.25f}, {kCarWidth - 0.16f, 0.52f, 2.3f}, {}, 0);
    AddPart(paintwork, cube, {0.0f, 1.53f, -0.3f}, {kCarWidth - 0.2f, 0.06f, 2.0f}, {}, paint);
    for (float side : {-1.0f, 1.0f}) {
        AddPart(paintwork, cube, {side * (kCarWidth * 0.5f - 0.09f), 1.25f, -0.25f}, {0.04f, 0.52f, 0.12f}, {}, paint);
        AddPart(lamps, cube, {side * 0.62f, 0.78f, kCarLength * 0.5f + 0.01f}, {0.34f, 0.12f, 0.02f}, {}, kHeadlampTexel);
        AddPart(lamps, cube, {side * 0.66f, 0.82f, -kCarLength * 0.5f - 0.01f}, {0.3f, 0.12f, 0.02f}, {}, kTailLampTexel);
        for (float z : {1.35f, -1.35f}) {
            AddPart(trim, wheel, {side * 0.78f, kWheelRadius, z}, kWheelScale, {0.0f, 0.0f, 90.0f}, 0);
            AddPart(paintwork, wheel, {side * 0.91f, kWheelRadius, z}, kHubScale, {0.0f, 0.0f, 90.0f}, kHubTexel);
        }
    }
    AddPart(trim, cube, {0.0f, 0.45f, kCarLength * 0.5f + 0.04f}, {kCarWidth, 0.18f, 0.1f}, {}, 0);
    AddPart(trim, cube, {0.0f, 0.45f, -kCarLength * 0.5f - 0.04f}, {kCarWidth, 0.18f, 0.1f}, {}, 0);
    return car;
}

// What every car shares: a set of meshes per paint and the materials. The paintwork (body, roof,
// pillars and the hubs) and the lamps read their colours from a palette; glass and trim are one
// colour each. Materials differ where the shading does (highlight strength, lamps unlit).
struct CarLook {
    CarLook() {
        engine::Color colours[kTailLampTexel + 1];
        for (int i = 0; i < kPaintCount; ++i) colours[i] = kPaints[i].colour;
        colours[kHubTexel] = kHubColour;
        colours[kHeadlampTexel] = kHeadlampColour;
        colours[kTailLampTexel] = kTailLampColour;
        const std::shared_ptr<engine::Texture> palette = PaletteTexture(colours, kTailLampTexel + 1);
        for (int i = 0; i < kPaintCount; ++i) {
            paintwork[i] = engine::Material::Create(engine::Color::White(), palette);
            paintwork[i]->specular = kPaints[i].specular;
        }
        materials[kGlass] = Paint({0.10f, 0.14f, 0.20f, 1}, 0.9f);
        materials[kTrim] = Paint({0.12f, 0.12f, 0.13f, 1}, 0.1f);
        materials[kLamps] = engine::Material::Create(engine::Color::White(), palette);
        materials[kLamps]->unlit = true;

        // The wheels' cylinder and its coarser versions: each makes a version of the car's meshes
        // that strays as far as its hubs and wheels do.
        const engine::MeshData cube = engine::primitives::Cube()->Data();
        const std::shared_ptr<engine::Mesh> wheel = engine::primitives::Cylinder(0.5f, 1.0f, 14);
        const float wheelScale = std::max(kWheelScale.x, kHubScale.x);
        for (int paint = 0; paint < kPaintCount; ++paint) {
            CarMeshes full = CarShape(cube, wheel->Data(), paint);
            for (int g = 0; g < kCarGroups; ++g) {
                if (paint > 0 && g != kPaintwork) continue;  // only the paintwork changes with the paint
                std::vector<engine::MeshLod> lods;
                if (g == kPaintwork || g == kTrim)
                    for (const engine::MeshLod& lod : wheel->Lods()) {
                        CarMeshes coarse = CarShape(cube, lod.mesh->Data(), paint);
                        lods.push_back({engine::Mesh::Create(std::move(coarse.groups[g]), kCarGroupNames[g]),
                                        lod.errorMetres * wheelScale});
                    }
                auto mesh = engine::Mesh::Create(std::move(full.groups[g]), kCarGroupNames[g]);
                mesh->SetLods(std::move(lods));
                (g == kPaintwork ? paintworkMeshes[paint] : meshes[g]) = std::move(mesh);
            }
        }
    }
    std::shared_ptr<engine::Mesh> paintworkMeshes[kPaintCount];
    std::shared_ptr<engine::Material> paintwork[kPaintCount];
    std::shared_ptr<engine::Mesh> meshes[kCarGroups];  // but the paintwork
    std::shared_ptr<engine::Material> materials[kCarGroups];
};

// A car of the traffic: hidden, with a frozen body (the bus's traffic handler releases it near
// the bus), in the paint its index picks.
GameObject& MakeCar(engine::World& world, const CarLook& look, int index) {
    GameObject& car = world.CreateObject("TrafficCar" + std::to_string(index), nullptr, false);
    const auto paint = static_cast<size_t>(index) % kPaintCount;
    for (int g = 0; g < kCarGroups; ++g) {
        GameObject& part = world.CreateObject(kCarGroupNames[g], &car);
        const bool painted = g == kPaintwork;
        auto& renderer = part.AddComponent<engine::MeshRenderer>(painted ? look.paintworkMeshes[paint] : look.meshes[g],
                                                                 painted ? look.paintwork[paint] : look.materials[g]);
        renderer.castShadows = g != kLamps;  // thin lenses on the body's face: their shadow is lost in its own
    }

    auto& box = car.AddComponent<engine::BoxCollider>();
    box.SetSize({kCarWidth, 1.45f, kCarLength});
    box.SetCenter({0.0f, 0.8f, 0.0f});  // a few centimetres above the road, so it starts clear of it
    auto& body = car.AddComponent<engine::RigidBody>();
    body.SetMass(1200.0f);
    body.SetCenterOfMass({0.0f, 0.5f, 0.0f});
    body.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    car.AddComponent<traffic::RigidTrafficBody>();
    return car;
}

// Puts the cars evenly over the lanes as the manager would, leaving the ground within
// `clearance` metres of `keepClear` to the bus.
void SpreadAwayFrom(traffic::TrafficManager& manager, Vec3 keepClear, float clearance) {
    const std::vector<traffic::TrafficCar*> cars = manager.Cars();
    const traffic::DrivingSettings& settings = manager.DrivingDefaults();
    const float margin = settings.length * 0.5f + settings.minGap;
    const float keep = clearance + settings.length * 0.5f;
    struct Room {
        int lane;
        float from, to;  // arc lengths, metres
    };
    std::vector<Room> rooms;
    float total = 0.0f;
    const auto& lanes = manager.Graph().Lanes();
    for (size_t i = 0; i < lanes.size(); ++i) {
        const traffic::LanePath& path = lanes[i].path;
        float open = -1.0f;
        for (float s = margin; s <= path.Length() - margin + 1e-3f; s += kSetbackStepM) {
            const bool free = GroundDistance(path.PointAt(s), keepClear) > keep;
            if (free && open < 0.0f) open = s;
            const bool closes = !free || s + kSetbackStepM > path.Length() - margin + 1e-3f;
            if (open >= 0.0f && closes) {
                const float end = free ? s : s - kSetbackStepM;
                if (end > open) {
                    rooms.push_back({static_cast<int>(i), open, end});
                    total += end - open;
                }
                open = -1.0f;
            }
        }
    }
    if (cars.empty() || rooms.empty()) return;
    const float spacing = total / static_cast<float>(cars.size());
    if (spacing < settings.length + settings.minGap)
        engine::Log("city traffic: " + std::to_string(cars.size()) + " cars crowd the lanes: " + std::to_string(spacing) +
                    " m apart");
    size_t room = 0;
    float roomStart = 0.0f;  // free metres before `room`
    for (size_t i = 0; i < cars.size(); ++i) {
        const float at = (static_cast<float>(i) + 0.5f) * spacing;
        while (room + 1 < rooms.size() && at >= roomStart + (rooms[room].to - rooms[room].from)) {
            roomStart += rooms[room].to - rooms[room].from;
            ++room;
        }
        const Room& r = rooms[room];
        manager.AddCar(cars[i]->Object(), r.lane, std::min(r.to, r.from + (at - roomStart)));
    }
}

}  // namespace

CityRoadNetwork BuildCityRoadNetwork(const game::LevelDefinition& level) {
    std::vector<Vec3> nodes;
    std::vector<Stretch> stretches = SplitAtJunctions(level, nodes);
    const std::vector<bool> unused = LaySetbacks(stretches, static_cast<int>(nodes.size()));
    CityRoadNetwork network;
    for (const Vec3& node : nodes) network.data.nodes.push_back({node});
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        if (unused[i]) {
            engine::Log("city traffic: no lanes on road '" + level.roads[static_cast<size_t>(s.road)].name +
                        "' between junctions " + std::to_string(s.fromNode) + " and " + std::to_string(s.toNode) +
                        ": they are too close together to leave a lane between the turns at both");
            continue;
        }
        // Setbacks that still do not fit (after eight passes of dropping stretches) share the room.
        const float length = ArcLengths(s.points).back();
        const float room = std::max(0.0f, length - kShortestLaneM), wanted = s.startSetback + s.endSetback;
        const float share = wanted > room ? room / wanted : 1.0f;
        const std::vector<Vec3> centre = Cut(s.points, s.startSetback * share, length - s.endSetback * share);
        const float offset = s.width * kLaneOffsetShare;
        network.data.lanes.push_back({s.fromNode, s.toNode, OffsetRight(centre, offset)});
        network.data.lanes.push_back({s.toNode, s.fromNode, OffsetRight({centre.rbegin(), centre.rend()}, offset)});
        network.laneRoad.insert(network.laneRoad.end(), 2, s.road);
    }
    return network;
}

traffic::RoadGraph CityRoadGraph(const game::LevelDefinition& level) {
    return traffic::RoadGraph::Build(BuildCityRoadNetwork(level).data);
}

engine::GameObject& BuildCityTraffic(engine::World& world, const game::LevelDefinition& level, int carCount) {
    GameObject& root = world.CreateObject(kCityTrafficName, nullptr, false);
    auto& manager = root.AddComponent<traffic::TrafficManager>();
    manager.SetGraph(CityRoadGraph(level));
    manager.SetSignals(traffic::SignalTiming{}, 7.0f, traffic::SignalPriority{});  // the bus is let through first
    const CarLook look;
    manager.Populate(world, carCount, [&look](engine::World& w, int index) -> GameObject& { return MakeCar(w, look, index); });
    SpreadAwayFrom(manager, level.start.position, kStartClearanceM);
    for (traffic::TrafficCar* car : manager.Cars()) {
        game::TrafficEngineSound::Attach(car->Object());  // heard near the bus the traffic stops for
        car->Object().SetActive(true);
    }
    BuildTrafficSignals(world, root, manager);
    return root;
}

}  // namespace scenes

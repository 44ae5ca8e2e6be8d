// The city levels' traffic: the road graph made from each level's roads, and the cars driving it
// for a minute without leaving their lanes, the roads or their distance to one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/level_file.h"
#include "game/sound/traffic_engine_sound.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"
#include "scenes/city_traffic.h"
#include "scenes/level_decor.h"
#include "scenes/traffic_signals.h"
#include "engine/anim/animator.h"

namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;  // seconds
// Four full rounds of the seven paints and two cars more, so each paint is worn by at least four
// cars.
constexpr int kCars = 30;

struct CityCase {
    int level;
    int nodes;  // 25 crossings, 20 road ends, two per corner road
    int lanes;  // two per stretch between nodes, none on the 30 m between a corner road's end and a crossing
};

std::string CaseName(const testing::TestParamInfo<CityCase>& info) { return "Level" + std::to_string(info.param.level); }

// Both vectors drop their height, so the distance is measured on the ground and slopes do not
// count. A segment of no length gives the distance to a.
float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    const float lengthSq = engine::Dot(ab, ab);
    const float t = lengthSq > 0.0f ? std::clamp(engine::Dot(ap, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return engine::Length(ap - ab * t);
}

// A line with fewer than two points has no segments and returns 1e30, so nothing is ever near it.
float DistanceToLine(Vec3 p, const std::vector<Vec3>& line) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
    return best;
}

// How far `p` is inside the nearest road's edge (negative: off every road), metres.
float InsideRoads(const game::LevelDefinition& level, Vec3 p) {
    float best = -1e30f;
    // Half the width less the distance to the centre line: 2.5 m off the centre of a 10 m road is
    // 2.5 m inside. The maximum lets the road that holds the point deepest decide, which matters
    // where roads cross.
    for (const auto& road : level.roads) best = std::max(best, road.widthM * 0.5f - DistanceToLine(p, road.points));
    return best;
}

// True when the ground rectangles of two cars overlap (separating axes).
bool Overlap(const traffic::TrafficCar& a, const traffic::TrafficCar& b) {
    // Centre, forward and right directions, then half the length and half the width.
    struct Box {
        Vec3 c, f, r;
        float hl, hw;
    };
    auto box = [](const traffic::TrafficCar& car) {
        // Forward is flattened and brought back to length 1, otherwise a car on a slope would be
        // measured shorter than it is.
        Vec3 f = engine::Normalized(Vec3{car.Object().Forward().x, 0, car.Object().Forward().z});
        // Turns forward a quarter to the right: facing +z gives +x.
        return Box{car.Object().Position(), f, {f.z, 0, -f.x}, car.Settings().length * 0.5f, car.Settings().width * 0.5f};
    };
    const Box p = box(a), q = box(b);
    Vec3 d = q.c - p.c;
    d.y = 0;
    // Two rectangles are apart exactly when one of their four side directions separates them, so
    // these axes are enough at any angle between the cars.
    for (Vec3 axis : {p.f, p.r, q.f, q.r}) {
        // The reach is half the box's extent along the axis. Two parallel boxes 2 m wide reach 1 m
        // each sideways, so with centres 2.5 m apart they are separate and at 1.5 m that axis does
        // not part them.
        const float reachP = p.hl * std::fabs(engine::Dot(p.f, axis)) + p.hw * std::fabs(engine::Dot(p.r, axis));
        const float reachQ = q.hl * std::fabs(engine::Dot(q.f, axis)) + q.hw * std::fabs(engine::Dot(q.r, axis));
        // One separating axis is proof enough. Boxes that just touch are not greater, so they
        // count as overlapping.
        if (std::fabs(engine::Dot(d, axis)) > reachP + reachQ) return false;
    }
    return true;
}

class CityTrafficSceneTest : public testing::TestWithParam<CityCase> {
protected:
    game::LevelDefinition level;

    void SetUp() override {
        std::string error;
        const auto file = game::LevelFilePath(BUSLINE_SOURCE_DIR "/assets/levels", game::LevelMode::City, GetParam().level);
        auto loaded = game::LoadLevelFile(file, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // level without checking it again.
        ASSERT_TRUE(loaded) << error;
        level = *loaded;
    }
};

TEST_P(CityTrafficSceneTest, EveryRoadHasALaneEachWayRightOfItsCentre) {
    const scenes::CityRoadNetwork network = scenes::BuildCityRoadNetwork(level);
    const traffic::RoadGraph graph = traffic::RoadGraph::Build(network.data);
    EXPECT_EQ(graph.NodeCount(), GetParam().nodes);
    EXPECT_EQ(graph.LaneCount(), GetParam().lanes);
    // The graph may drop lanes it cannot use. Equal counts show that it kept all of them.
    ASSERT_EQ(static_cast<size_t>(graph.LaneCount()), network.data.lanes.size()) << "the graph skipped a lane";
    // This array runs parallel to the lanes and gives the index of the road each was made from, so
    // it must have the same length before it is indexed below.
    ASSERT_EQ(network.laneRoad.size(), network.data.lanes.size());

    std::vector<int> lanesOfRoad(level.roads.size(), 0);
    for (size_t i = 0; i < network.data.lanes.size(); ++i) {
        const traffic::RoadLaneData& lane = network.data.lanes[i];
        const int road = network.laneRoad[i];
        ASSERT_GE(road, 0);
        ASSERT_LT(static_cast<size_t>(road), level.roads.size());
        ++lanesOfRoad[static_cast<size_t>(road)];
        ASSERT_GE(lane.points.size(), 2u) << "lane " << i;
        // The way back must join the same two nodes in reverse and belong to the same road;
        // another street between those nodes will not do. The position of the other lane is worked
        // out from its address, which holds because the lanes lie in one vector.
        const bool twin = std::any_of(network.data.lanes.begin(), network.data.lanes.end(), [&](const auto& other) {
            return other.from == lane.to && other.to == lane.from && network.laneRoad[static_cast<size_t>(&other - &network.data.lanes[0])] == road;
        });
        EXPECT_TRUE(twin) << "lane " << i << " of road " << level.roads[static_cast<size_t>(road)].name << " has no lane back";
        // Each point a quarter of the road's width from its centre line, on the right of travel.
        const auto& centre = level.roads[static_cast<size_t>(road)].points;
        // Stops one short of the end because the direction of travel is taken from the following
        // point.
        for (size_t k = 0; k + 1 < lane.points.size(); ++k) {
            const Vec3 p = lane.points[k], travel = lane.points[k + 1] - p;
            EXPECT_NEAR(DistanceToLine(p, centre), level.roads[static_cast<size_t>(road)].widthM * 0.25f, 0.15f) << "lane " << i;
            // Finds the centre line segment closest to the point, so that on a bent road the side
            // is judged against the stretch the lane runs beside.
            size_t nearest = 0;
            for (size_t c = 0; c + 1 < centre.size(); ++c)
                if (DistanceToSegment(p, centre[c], centre[c + 1]) < DistanceToSegment(p, centre[nearest], centre[nearest + 1])) nearest = c;
            const Vec3 toLane = p - centre[nearest];
            // The sign of the flat cross product tells the side. Travelling along +z with the lane
            // towards +x gives 1 * 1 - 0 = 1, which is right; a lane towards -x gives -1.
            EXPECT_GT(travel.z * toLane.x - travel.x * toLane.z, 0.0f) << "lane " << i << " point " << k << " is left of its road";
        }
    }
    for (size_t r = 0; r < level.roads.size(); ++r) EXPECT_GE(lanesOfRoad[r], 2) << level.roads[r].name;
}

TEST_P(CityTrafficSceneTest, EveryLaneLeadsOnOverTheRoadsToEveryOther) {
    const traffic::RoadGraph graph = scenes::CityRoadGraph(level);
    ASSERT_GT(graph.LaneCount(), 0);
    for (int i = 0; i < graph.LaneCount(); ++i) {
        const traffic::RoadLane& lane = graph.Lanes()[static_cast<size_t>(i)];
        const traffic::RoadNode& node = graph.Nodes()[static_cast<size_t>(lane.to)];
        ASSERT_FALSE(node.outgoing.empty()) << "lane " << i << " ends in a dead end";
        // True when each way out of this lane's end is a turn back.
        const bool onlyBack = std::all_of(node.outgoing.begin(), node.outgoing.end(), [&](int next) { return graph.IsUTurn(i, next); });
        // Turning back is for road ends alone, where one road comes in and the same goes out.
        if (onlyBack) {
            EXPECT_EQ(node.incoming.size(), 1u) << "lane " << i << " can only turn back at a junction";
        }
        for (int next : node.outgoing) {
            const traffic::LanePath* turn = graph.Turn(i, next);
            ASSERT_NE(turn, nullptr);
            // The cars are 1.8 m wide, so a path more than 0.9 m inside the edge keeps both sides
            // of a car on the asphalt.
            for (const Vec3& p : turn->Points()) EXPECT_GT(InsideRoads(level, p), 0.9f) << "turn " << i << " -> " << next << " leaves the road";
        }
        for (const Vec3& p : lane.path.Points()) EXPECT_GT(InsideRoads(level, p), 0.9f) << "lane " << i;
    }
    // From any lane a car can reach every lane.
    for (int start : {0, graph.LaneCount() / 2, graph.LaneCount() - 1}) {
        // A flood fill over the graph: take a lane, go to the node it ends at and add each
        // outgoing lane not yet seen. Starting from the first, middle and last lane also catches
        // parts that can be entered but not left.
        std::vector<bool> seen(static_cast<size_t>(graph.LaneCount()), false);
        std::vector<int> todo{start};
        seen[static_cast<size_t>(start)] = true;
        while (!todo.empty()) {
            const int lane = todo.back();
            todo.pop_back();
            for (int next : graph.Nodes()[static_cast<size_t>(graph.Lanes()[static_cast<size_t>(lane)].to)].outgoing)
                if (!seen[static_cast<size_t>(next)]) {
                    // Marked when it is added, not when it is taken out, so a lane enters the list
                    // once and the loop ends even though the streets form rings.
                    seen[static_cast<size_t>(next)] = true;
                    todo.push_back(next);
                }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), graph.LaneCount()) << "from lane " << start;
    }
}

TEST_P(CityTrafficSceneTest, TrafficStartsHiddenWithFrozenCarsAwayFromTheStart) {
    engine::World world;
    // The physics system is created before the traffic so that it is there when the cars with
    // their bodies are built.
    world.CreateSystem<engine::PhysicsWorld>();
    engine::GameObject& traffic = scenes::BuildCityTraffic(world, level, kCars);
    EXPECT_EQ(traffic.Name(), "CityTraffic");
    // The traffic object itself is switched off while each car below it is on, so one SetActive
    // call on the parent shows them all.
    EXPECT_FALSE(traffic.ActiveInHierarchy());
    const auto* manager = traffic.GetComponent<traffic::TrafficManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsTrafficActive());
    const auto cars = manager->Cars();
    ASSERT_EQ(cars.size(), static_cast<size_t>(kCars));
    for (const auto* car : cars) {
        const engine::GameObject& o = car->Object();
        EXPECT_EQ(o.Tag(), traffic::kCarTag);
        EXPECT_EQ(o.Parent(), &traffic);
        EXPECT_TRUE(o.ActiveSelf()) << "a car must show with the traffic";
        const auto* body = o.GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        // With all axes frozen, physics cannot push or turn a car.
        EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::FreezeAll);
        const auto* engineSound = o.GetComponent<game::TrafficEngineSound>();
        ASSERT_NE(engineSound, nullptr) << o.Name() << " has an engine to hear";
        EXPECT_EQ(engineSound->engineLoop.Get(), o.GetComponent<engine::AudioSource>()) << "on the car, hidden with it";
        EXPECT_FALSE(engineSound->engineClip.Empty());
        // Only the distance on the ground counts; a height difference must not make a car seem
        // farther from the start than it is.
        Vec3 fromStart = o.Position() - level.start.position;
        fromStart.y = 0;
        EXPECT_GT(engine::Length(fromStart), scenes::kStartClearanceM) << o.Name();
    }
}

// What a renderer shows at one vertex: its material's colour times the texel under the vertex's
// uv, and how it is shaded.
struct SurfaceLook {
    std::array<int, 3> rgb{};  // 0..255
    int specularPercent = 0;
    bool unlit = false;
    // The ordering lets a std::set gather the different looks of a car. Colours and highlights are
    // rounded to whole numbers first, so tiny float differences do not make two looks out of one.
    bool operator<(const SurfaceLook& o) const {
        return std::tie(rgb, specularPercent, unlit) < std::tie(o.rgb, o.specularPercent, o.unlit);
    }
};

// Works out the colour for one vertex as a product of material and texture. When there is a
// texture, the mesh must have a uv for that vertex.
SurfaceLook LookAt(const engine::MeshRenderer& renderer, size_t vertex) {
    const engine::Material& m = *renderer.material;
    // White leaves the material's colour unchanged when there is no usable texture.
    float texel[3] = {1.0f, 1.0f, 1.0f};
    if (m.mainTexture && m.mainTexture->Image().Valid()) {
        const engine::ImageData& image = m.mainTexture->Image();
        const engine::Vec2 uv = renderer.mesh->Data().uvs[vertex];
        // A uv of exactly 1 would fall one past the last column: on a 4 pixel wide image it gives
        // 4, which is held to 3.
        const int x = std::clamp(static_cast<int>(std::floor(uv.x * static_cast<float>(image.width))), 0, image.width - 1);
        // The image's rows run from the top while v runs from the bottom, so v = 1 reads row 0.
        const int y = std::clamp(static_cast<int>(std::floor((1.0f - uv.y) * static_cast<float>(image.height))), 0, image.height - 1);
        // Four bytes a pixel, row after row; the fourth is not read.
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
        for (size_t c = 0; c < 3; ++c) texel[c] = static_cast<float>(image.rgba[at + c]) / 255.0f;
    }
    const float colour[3] = {m.color.r, m.color.g, m.color.b};
    SurfaceLook look;
    for (size_t c = 0; c < 3; ++c) look.rgb[c] = static_cast<int>(std::lround(colour[c] * texel[c] * 255.0f));
    look.specularPercent = static_cast<int>(std::lround(m.specular * 100.0f));
    look.unlit = m.unlit;
    return look;
}

// A car draws with a few renderers, meshes shared by the cars of its paint (so they batch), and
// still shows the whole saloon in its paint: glass, dark trim, silver hubs, white headlamps and
// red tail lamps, the lamps unlit.
TEST_P(CityTrafficSceneTest, CarsDrawWithFewRenderersAndKeepTheirPaintsAndParts) {
    constexpr size_t kMostRenderersPerCar = 4;
    constexpr int kPaints = 7;
    engine::World world;
    world.CreateSystem<engine::PhysicsWorld>();
    engine::GameObject& traffic = scenes::BuildCityTraffic(world, level, kCars);
    const auto cars = traffic.GetComponent<traffic::TrafficManager>()->Cars();
    ASSERT_EQ(cars.size(), static_cast<size_t>(kCars));
    // Cars are looked up by name so that the paint order below follows the numbers in the names
    // and not the order in which the manager lists them.
    std::map<std::string, const traffic::TrafficCar*> byName;
    for (const auto* car : cars) byName[car->Object().Name()] = car;

    std::vector<std::array<int, 3>> roofColours;
    std::vector<std::vector<const engine::Mesh*>> carMeshes;
    for (int index = 0; index < kCars; ++index) {
        const std::string name = "TrafficCar" + std::to_string(index);
        // Checked before the lookup below, because indexing a map with a missing name would insert
        // a null pointer.
        ASSERT_EQ(byName.count(name), 1u) << name;
        const engine::GameObject& car = byName[name]->Object();
        const auto renderers = car.GetComponentsInChildren<engine::MeshRenderer>(true);
        EXPECT_LE(renderers.size(), kMostRenderersPerCar) << name;
        ASSERT_FALSE(renderers.empty()) << name;

        std::set<SurfaceLook> looks;
        std::vector<const engine::Mesh*> meshes;
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        float roofY = -1e9f;
        std::array<int, 3> roof{};
        for (const auto* r : renderers) {
            ASSERT_TRUE(r->mesh && r->material) << name;
            meshes.push_back(r->mesh.get());
            const auto& positions = r->mesh->Data().positions;
            for (size_t v = 0; v < positions.size(); ++v) {
                // Goes through world space into the car's own frame, so where the car stands and
                // which way it faces have no effect on the measured size.
                const Vec3 p = car.InverseTransformPoint(r->Object().TransformPoint(positions[v]));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                const SurfaceLook look = LookAt(*r, v);
                looks.insert(look);
                // The highest vertex that is not a lamp gives the paint colour, as the roof is the
                // top of the car. At equal heights the first one found stays.
                if (!look.unlit && p.y > roofY) {
                    roofY = p.y;
                    roof = look.rgb;
                }
            }
        }
        // The saloon's size: 4.4 m and its bumpers long, 1.8 m wide, on its wheels, roof at 1.56 m.
        EXPECT_NEAR(hi.z - lo.z, 4.4f + 0.18f, 0.02f) << name;
        EXPECT_NEAR(hi.x - lo.x, 1.83f, 0.01f) << name << ": 1.8 m wide, the hubs standing out";
        EXPECT_NEAR(lo.y, 0.0f, 0.01f) << name;
        EXPECT_NEAR(hi.y, 1.56f, 0.01f) << name;

        int lit = 0, dark = 0, headlamps = 0, tailLamps = 0;
        std::set<int> highlights;
        for (const SurfaceLook& look : looks) {
            const auto [r, g, b] = look.rgb;
            if (look.unlit) {
                // Counts different looks, not lamps: both headlamps of a car share one look, so
                // the right answer below is 1 and not 2.
                headlamps += r > 230 && g > 220 && b > 180;
                tailLamps += r > 180 && g < 40 && b < 40;
                // Lamps must not add to the counts of shaded surfaces that follow.
                continue;
            }
            ++lit;
            highlights.insert(look.specularPercent);
            dark += r < 40 && g < 40 && b < 60;  // tyres and bumpers, the glass
        }
        EXPECT_GE(lit, 4) << name << ": paint, glass, trim and hubs";
        EXPECT_GE(dark, 2) << name << ": glass and trim";
        EXPECT_GE(highlights.size(), 3u) << name << ": glossy glass, the paint, matt trim";
        EXPECT_EQ(headlamps, 1) << name;
        EXPECT_EQ(tailLamps, 1) << name;
        roofColours.push_back(roof);
        // Sorted so that two cars with the same meshes compare equal whatever order their
        // renderers were found in.
        std::sort(meshes.begin(), meshes.end());
        carMeshes.push_back(meshes);
    }
    // Seven paints in turn: neighbours differ, and a car shares its meshes with the next of its paint.
    const std::set<std::array<int, 3>> paints(roofColours.begin(), roofColours.begin() + kPaints);
    EXPECT_EQ(paints.size(), static_cast<size_t>(kPaints));
    // Each car is compared with the one seven before it, 7 with 0, 8 with 1, which links all cars
    // of a paint. The meshes are compared by address, so equal copies would fail: they have to be
    // the same objects.
    for (int index = kPaints; index < kCars; ++index) {
        EXPECT_EQ(roofColours[static_cast<size_t>(index)], roofColours[static_cast<size_t>(index - kPaints)]) << index;
        EXPECT_EQ(carMeshes[static_cast<size_t>(index)], carMeshes[static_cast<size_t>(index - kPaints)]) << index;
    }
}

// Every crossing of the grid has lights, a head per approach, each lighting the lamp of what its
// lane's light shows; a headless run (nobody sees the poses) leaves the lamps alone.
TEST_P(CityTrafficSceneTest, CrossingsHaveSignalHeadsLitAsTheirLightsShow) {
    for (const bool headless : {false, true}) {
        engine::World world;
        engine::PosesUnseen unseen;
        // Registered before the traffic is built, so that the whole run counts as unseen.
        if (headless) world.ProvideService(&unseen);
        world.CreateSystem<engine::PhysicsWorld>();
        engine::GameObject& traffic = scenes::BuildCityTraffic(world, level, kCars);
        traffic.SetActive(true);
        const auto* manager = traffic.GetComponent<traffic::TrafficManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_GE(manager->SignalledJunctions().size(), 16u) << "the city's crossings";
        const engine::GameObject* signals = world.FindObject("TrafficSignals", true);
        ASSERT_NE(signals, nullptr);
        EXPECT_EQ(signals->Parent(), &traffic);
        const auto* lamps = signals->GetComponent<scenes::TrafficSignalLamps>();
        ASSERT_NE(lamps, nullptr);
        size_t approaches = 0;
        // Adds up the lanes that arrive at signalled junctions; each of them needs a head of its
        // own.
        for (int node : manager->SignalledJunctions()) approaches += manager->Graph().Nodes()[static_cast<size_t>(node)].incoming.size();
        EXPECT_EQ(lamps->heads.size(), approaches);
        // Twenty checks, one after each second of stepping, so the lamps are compared at many
        // points as the lights change.
        for (int frame = 0; frame < 20 * 60; frame += 60) {
            for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
            for (const auto& head : lamps->heads) {
                const traffic::JunctionGate* gate = manager->Gate(head.node);
                ASSERT_NE(gate, nullptr);
                const traffic::SignalAspect aspect = gate->AspectFor(head.lane, manager->SignalSeconds());
                // Lamps are indexed 0 red, 1 amber, and 2 for the remaining aspect.
                const int want = aspect == traffic::SignalAspect::Red ? 0 : (aspect == traffic::SignalAspect::Amber ? 1 : 2);
                for (int lamp = 0; lamp < 3; ++lamp) {
                    ASSERT_TRUE(head.lit[lamp]);
                    // Exactly the wanted lamp is on when the run is seen; in a headless run all
                    // three must be off.
                    EXPECT_EQ(head.lit[lamp]->ActiveSelf(), !headless && lamp == want)
                        << (headless ? "headless: " : "") << "junction " << head.node << " lane " << head.lane << " lamp " << lamp;
                }
            }
        }
    }
}

TEST_P(CityTrafficSceneTest, ShownCarsDriveAMinuteInLaneOnTheRoadsApart) {
    engine::World world;
    // A fixed seed makes the random choices repeat from run to run, so a failure can be seen
    // again.
    world.GetRandom().Seed(7);
    world.CreateSystem<engine::PhysicsWorld>();
    engine::GameObject& traffic = scenes::BuildCityTraffic(world, level, kCars);
    traffic.SetActive(true);
    // Among the level's solid buildings and lamps: none may hold a car up or push it off its lane.
    scenes::DecorateLevel(world, world.CreateObject("Level"), level);
    const auto* manager = traffic.GetComponent<traffic::TrafficManager>();
    ASSERT_NE(manager, nullptr);
    const traffic::RoadGraph& graph = manager->Graph();
    const auto cars = manager->Cars();
    ASSERT_EQ(cars.size(), static_cast<size_t>(kCars));
    std::vector<float> travelled(cars.size(), 0.0f);
    std::vector<Vec3> last;
    for (const auto* car : cars) last.push_back(car->Object().Position());

    int worstOffLane = -1, collisions = 0, offRoad = 0;
    float worstLaneDistance = 0.0f;
    // 3600 frames of a sixtieth of a second are one minute.
    for (int frame = 0; frame < 3600; ++frame) {
        world.Step(kFrame);
        for (size_t i = 0; i < cars.size(); ++i) {
            const traffic::TrafficCar& car = *cars[i];
            const Vec3 p = car.Object().Position();
            // Adds up the way frame by frame. The straight distance from the start would be near
            // zero for a car that has gone round a block.
            travelled[i] += engine::Distance(p, last[i]);
            last[i] = p;
            // On its lane, in the turn after it or (just moved on) at the start of the next.
            float toLane = 1e30f;
            const traffic::RoadLane* lane = graph.Lane(car.Lane());
            ASSERT_NE(lane, nullptr);
            toLane = std::min(toLane, DistanceToLine(p, lane->path.Points()));
            // The turn may be missing or have no points, and then the lane alone decides.
            if (const traffic::LanePath* turn = graph.Turn(car.Lane(), car.NextLane()); turn && !turn->Empty())
                toLane = std::min(toLane, DistanceToLine(p, turn->Points()));
            // Remembers the worst case and its car, so a failure gives one telling line instead of
            // thousands.
            if (toLane > worstLaneDistance) {
                worstLaneDistance = toLane;
                worstOffLane = static_cast<int>(i);
            }
            // The centre must be at least half a car's width inside the edge, or its side hangs
            // over.
            if (InsideRoads(level, p) < car.Settings().width * 0.5f) ++offRoad;
            // Starting at i + 1 looks at each pair once and never at a car against itself.
            for (size_t j = i + 1; j < cars.size(); ++j)
                if (Overlap(car, *cars[j])) {
                    ++collisions;
                    ADD_FAILURE() << "cars " << i << " and " << j << " touch at frame " << frame << " near ("
                                  << p.x << ", " << p.z << ")";
                }
        }
        // Overlapping cars tend to stay so for many frames; stopping after more than five hits
        // keeps the output readable.
        if (collisions > 5) break;
    }
    EXPECT_LT(worstLaneDistance, 1.0f) << "car " << worstOffLane;
    EXPECT_EQ(offRoad, 0);
    EXPECT_EQ(collisions, 0);
    // A minute at city speeds: nobody is stuck in a jam for most of it.
    const auto moving = std::count_if(travelled.begin(), travelled.end(), [](float d) { return d > 150.0f; });
    // At least 24 of the 30 cars must pass 150 m, an average of 2.5 m/s, which leaves room for
    // waits at red lights.
    EXPECT_GE(moving, kCars * 8 / 10);
}

// Hand-made networks: a lone street, a T junction, and roads too short to drive.
struct SmallCase {
    const char* name;
    std::vector<game::LevelRoad> roads;
    int nodes;
    int lanes;
};

class CitySmallNetworkTest : public testing::TestWithParam<SmallCase> {};

// Returns one point more than there are segments, both ends included: 60 m in 6 segments gives 7
// points 10 m apart. The number of segments must be at least 1, as it is divided by.
std::vector<Vec3> Line(Vec3 from, Vec3 to, int segments) {
    std::vector<Vec3> points;
    for (int i = 0; i <= segments; ++i) points.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(segments)));
    return points;
}

TEST_P(CitySmallNetworkTest, JunctionsAndRoadEnds) {
    game::LevelDefinition level;
    level.roads = GetParam().roads;
    const traffic::RoadGraph graph = scenes::CityRoadGraph(level);
    EXPECT_EQ(graph.NodeCount(), GetParam().nodes);
    ASSERT_EQ(graph.LaneCount(), GetParam().lanes);
    for (int i = 0; i < graph.LaneCount(); ++i) {
        const traffic::RoadLane& lane = graph.Lanes()[static_cast<size_t>(i)];
        // The node lies on the centre line and the lane a quarter of the width, 2.5 m, beside it,
        // so the gap to the lane's last point is a slanted one of about 7.9 m.
        const traffic::RoadNode& end = graph.Nodes()[static_cast<size_t>(lane.to)];
        // Lanes stop three lane offsets (7.5 m on 10 m roads) short of a junction or a road end.
        EXPECT_NEAR(engine::Distance(lane.path.Points().back(), end.position), std::hypot(7.5f, 2.5f), 0.05f) << "lane " << i;
        ASSERT_FALSE(end.outgoing.empty());
        if (end.incoming.size() == 1) {
            // A road end: the only way on is back along the same road.
            ASSERT_EQ(end.outgoing.size(), 1u);
            EXPECT_TRUE(graph.IsUTurn(i, end.outgoing[0])) << "lane " << i;
        } else {
            // At a junction each road brings one lane in and takes one out, so the counts match.
            EXPECT_EQ(end.outgoing.size(), end.incoming.size()) << "lane " << i;
        }
    }
}

// The T junction has three road ends and one crossing, 4 nodes, and three stretches with two lanes
// each, 6 lanes. The 12 m stub keeps its two end nodes but no lanes, because two ends would take
// 7.5 m each, 15 m together. The repeated point makes a segment of no length, which must not upset
// the lanes.
INSTANTIATE_TEST_SUITE_P(
    Roads, CitySmallNetworkTest,
    testing::Values(
        SmallCase{"Street", {{"a", 10.0f, Line({0, 0, -50}, {0, 0, 50}, 10)}}, 2, 2},
        SmallCase{"TJunction", {{"a", 10.0f, Line({0, 0, -50}, {0, 0, 50}, 10)}, {"b", 10.0f, Line({0, 0, 0}, {60, 0, 0}, 6)}}, 4, 6},
        SmallCase{"RepeatedPoint", {{"a", 10.0f, {{0, 0, 0}, {0, 0, 20}, {0, 0, 20}, {0, 0, 40}}}}, 2, 2},
        SmallCase{"NoLanesOnAPointOrANoWidthRoad", {{"dot", 10.0f, {{5, 0, 5}}}, {"thin", 0.0f, Line({0, 0, 0}, {0, 0, 40}, 4)}}, 0, 0},
        SmallCase{"TooShortForTwoEnds", {{"stub", 10.0f, Line({0, 0, 0}, {0, 0, 12}, 2)}}, 2, 0}),
    [](const testing::TestParamInfo<SmallCase>& param) { return std::string(param.param.name); });

// Every shipped City level leaves the traffic a lane each way on every street: a street whose
// junctions (or a junction and a corner) lie too close for a lane between their turns carries
// no cars, and the level has less traffic than it should.
class CityLevelLanesTest : public testing::TestWithParam<int> {};

TEST_P(CityLevelLanesTest, BuildingTheTrafficLeavesNoStreetWithoutLanes) {
    std::string error;
    const auto file = game::LevelFilePath(BUSLINE_SOURCE_DIR "/assets/levels", game::LevelMode::City, GetParam());
    const auto level = game::LoadLevelFile(file, error);
    ASSERT_TRUE(level) << error;
    // Capturing starts before the build, as the message to look for is logged while the road
    // network is made.
    engine::LogCapture log;
    engine::World world;
    engine::GameObject& traffic = scenes::BuildCityTraffic(world, *level, 8);
    ASSERT_NE(traffic.GetComponent<traffic::TrafficManager>(), nullptr);
    // This text must match the wording of the logged message, so the two have to be changed
    // together.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("no lanes on road"), std::string::npos) << line;
}

// The end of the range is left out, so this runs levels 1 to 15.
INSTANTIATE_TEST_SUITE_P(CityLevels, CityLevelLanesTest, testing::Range(1, 16),
                         [](const testing::TestParamInfo<int>& level) { return "Level" + std::to_string(level.param); });

// With 25 crossings and 20 road ends, 49 nodes leave two corner roads at two nodes each, and 53
// leave four. The two extra corner roads bring 12 more lanes, from 132 to 144.
INSTANTIATE_TEST_SUITE_P(CityLevels, CityTrafficSceneTest,
                         testing::Values(CityCase{1, 49, 132}, CityCase{2, 53, 144}, CityCase{3, 53, 144}), CaseName);

}  // namespace

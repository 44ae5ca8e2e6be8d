/*
 * Builds a fixed outdoor picture: a bus with open doors on a straight road, with passengers,
 * houses, a shelter, crates and trees around it. BuildShowcaseScene sets the sky, fog and sun,
 * then calls one builder for each part of the scenery, and ends with the camera and the UI. The
 * road runs along z at x = 0, and most positions are written as world metres from there.
 * HillHeight ties ground and trees together: the terrain is sampled from it and each tree is stood
 * on it. One Kit of meshes is passed to the builders that make props from simple shapes.
 */
#include "scenes/showcase_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"
#include "scenes/passenger_prefab.h"
#include "scenes/scene_kit.h"
#include "scenes/showcase_ui.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Vec3;
using engine::Vec4;

constexpr float kTerrainSize = 240.0f;    // metres per side
// 121 samples leave 120 gaps, and 240 / 120 gives the 2 m. Change the size or the count and the
// spacing follows in BuildTerrain.
constexpr int kTerrainSamples = 121;      // per side: 2 m apart
constexpr float kRoadWidth = 8.0f;        // metres, two lanes
constexpr float kRoadDashPeriod = 12.0f;  // metres per centre dash and gap

// The shared meshes of the scene.
struct Kit {
    std::shared_ptr<Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<Mesh> cylinder = engine::primitives::Cylinder(0.5f, 1.0f, 20);
    std::shared_ptr<Mesh> sphere = engine::primitives::Sphere(0.5f, 20, 14);
};

// Noise up to 0.32 gives flat ground, and what exceeds it is scaled by 26. A noise of 0.62 makes
// 7.8 m of rise; at x = 22.5, midway between 11 and 34, half of that is left, 3.9 m. Within 11 m
// of the road's middle the height is exactly 0, which lets the bus, shelter and crates use plain
// heights.
float HillHeight(float x, float z) {
    const float u = (x + kTerrainSize * 0.5f) / kTerrainSize, v = (z + kTerrainSize * 0.5f) / kTerrainSize;
    const float hills = engine::textures::TileableNoise(u, v, 4, 4, 17);
    const float rise = std::max(0.0f, hills - 0.32f) * 26.0f;
    // Flat along the road, rising into hills away from it.
    return rise * engine::SmoothStep(11.0f, 34.0f, std::fabs(x));
}

void BuildTerrain(engine::World& world) {
    GameObject& ground = world.CreateObject("Terrain");
    auto& terrain = ground.AddComponent<engine::TerrainRenderer>();
    const float spacing = kTerrainSize / static_cast<float>(kTerrainSamples - 1);
    std::vector<float> heights;
    std::vector<Vec4> weights;
    // Rows run along z with x changing fastest. Heights and weights are pushed in the same pass,
    // so entry n of both describes the same sample.
    for (int iz = 0; iz < kTerrainSamples; ++iz)
        for (int ix = 0; ix < kTerrainSamples; ++ix) {
            const float x = static_cast<float>(ix) * spacing - kTerrainSize * 0.5f;
            const float z = static_cast<float>(iz) * spacing - kTerrainSize * 0.5f;
            heights.push_back(HillHeight(x, z));
            // Worn dirt on the road's shoulders and in patches across the fields.
            const float shoulder = engine::SmoothStep(8.0f, 5.0f, std::fabs(x));
            const float patches = engine::SmoothStep(0.64f, 0.76f, engine::textures::TileableNoise(x / 160.0f + 0.5f, z / 160.0f + 0.5f, 8, 3, 5));
            // The larger of the two, not their sum, keeps dirt within 0..1, so that grass as 1 -
            // dirt never goes negative and the weights add up to 1. Patches stop at 0.7 and let
            // some grass show through.
            const float dirt = std::max(shoulder, patches * 0.7f);
            weights.push_back({1.0f - dirt, dirt, 0.0f, 0.0f});
        }
    terrain.SetHeights(kTerrainSamples, kTerrainSamples, spacing, std::move(heights));
    terrain.SetWeights(std::move(weights));
    terrain.SetLayer(0, {engine::textures::Grass(), 7.0f, Color::White()});
    terrain.SetLayer(1, {engine::textures::Dirt(), 4.0f, Color::White()});
}

void BuildRoad(engine::World& world) {
    auto asphalt = Material::Create(Color::White(), engine::textures::Road());
    // 240 / 12 repeats the texture 20 times along the road and once across it.
    asphalt->tiling = {1.0f, kTerrainSize / kRoadDashPeriod};
    asphalt->specular = 0.05f;
    GameObject& road = world.CreateObject("Road");
    // Lifted 2 cm because the terrain is at exactly 0 here; two surfaces in one plane would
    // flicker.
    road.SetLocalPosition({0.0f, 0.02f, 0.0f});
    auto& r = road.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(kRoadWidth, kTerrainSize, 1), asphalt);
    r.castShadows = false;
}

// The game's own bus at the stop, doors open, with passengers walking up to it.
void BuildBusAtStop(engine::World& world) {
    BusDefinition def;
    // Preset 0 supplies the tuning when the service exists and the load succeeds. Otherwise the
    // bus is built with the definition's defaults, and the error text is dropped.
    if (const auto* presets = world.Service<vehicle::BusPresets>()) {
        std::string error;
        if (auto tuning = presets->Load(0, error)) def.tuning = *tuning;
    }
    GameObject& bus = BuildBus(world, def);
    bus.SetLocalPosition({2.0f, kRideHeight, 7.0f});
    bus.GetComponent<engine::RigidBody>()->SetKinematic(true);  // a picture: it stands where it is put
    bus.SetActive(true);
    // The results of Find are used unchecked, so these names must match the children BuildBus
    // makes, and "Doors" must carry an Animator.
    bus.Find("Doors")->GetComponent<engine::Animator>()->SetBool("DoorOpen", true);
    bus.Find("Headlights")->SetActive(true);
    // Taken after the bus is placed, from the same tuning it was built with. The offset is added
    // without any rotation, so turning the bus would leave the passengers beside the wrong spot.
    const Vec3 door = bus.Position() + FrontDoorOutside(def.tuning);
    const struct {
        const char* figure;
        Vec3 offset;
        float yaw;
        bool walking;
    } people[] = {
        {"Male1", {0.6f, 0.0f, -0.6f}, -100.0f, true},
        {"Female1", {1.8f, 0.0f, 0.9f}, -120.0f, true},
        {"Male3", {2.9f, 0.0f, 2.2f}, -150.0f, false},
        {"Female2", {3.3f, 0.0f, 4.0f}, 200.0f, false},
    };
    for (const auto& p : people) {
        GameObject& person = BuildPassenger(world, nullptr, {p.figure, door + p.offset, p.yaw, 0});
        // Kinematic like the bus, so physics does not push the figures; the walkers only play
        // their animation.
        person.GetComponent<engine::RigidBody>()->SetKinematic(true);
        person.GetComponent<engine::Animator>()->SetBool("Walk", p.walking);
    }
}

void BuildHouse(engine::World& world, Kit& kit, Vec3 at, float yaw, Color walls, Color roof, bool smoke) {
    GameObject& house = world.CreateObject("House");
    house.SetLocalPosition(at);
    house.SetLocalEulerAngles({0.0f, yaw, 0.0f});
    auto wallPaint = Paint(walls, 0.05f), roofPaint = Paint(roof, 0.1f), dark = Paint({0.22f, 0.17f, 0.14f, 1});
    Piece(world, &house, "Walls", kit.cube, wallPaint, {0.0f, 2.0f, 0.0f}, {7.0f, 4.0f, 5.5f});
    // Each slab is 4.3 m long and tilted 30 degrees, so it covers about 1.86 m either side of its
    // centre. From x = -1.75 it reaches 0.11 m past the ridge, where it crosses the other slab,
    // and 0.11 m beyond the wall at -3.5.
    Piece(world, &house, "RoofLeft", kit.cube, roofPaint, {-1.75f, 4.95f, 0.0f}, {4.3f, 0.3f, 6.2f}, {0.0f, 0.0f, 30.0f});
    Piece(world, &house, "RoofRight", kit.cube, roofPaint, {1.75f, 4.95f, 0.0f}, {4.3f, 0.3f, 6.2f}, {0.0f, 0.0f, -30.0f});
    // A box stands in for the triangle under the roof. Its top corners, at x = 1.6 and y = 5.2,
    // end inside the slabs, whose upper face is at about 5.21 there; a wider or taller box would
    // poke through.
    Piece(world, &house, "Gable", kit.cube, wallPaint, {0.0f, 4.6f, 0.0f}, {3.2f, 1.2f, 5.4f});
    // The wall's front face is at z = -2.75, so the door and the window stand 6 cm proud of it
    // instead of sharing its plane.
    Piece(world, &house, "Door", kit.cube, dark, {1.2f, 1.1f, -2.76f}, {1.1f, 2.2f, 0.1f});
    Piece(world, &house, "WindowL", kit.cube, Paint({0.2f, 0.28f, 0.36f, 1}, 0.8f), {-1.8f, 2.3f, -2.76f}, {1.3f, 1.1f, 0.1f});
    GameObject& chimney = Piece(world, &house, "Chimney", kit.cube, Paint({0.55f, 0.3f, 0.24f, 1}), {2.2f, 5.6f, 1.2f}, {0.7f, 1.8f, 0.7f});
    if (!smoke) return;
    GameObject& puff = world.CreateObject("ChimneySmoke", &chimney);
    // Measured in the chimney's scaled space: 0.55 * 1.8 is 0.99 m above its centre, 9 cm over the
    // top.
    puff.SetLocalPosition({0.0f, 0.55f, 0.0f});
    puff.SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // +z up
    auto& emitter = puff.AddComponent<engine::ParticleSystem>();
    emitter.playOnAwake = true;
    // 16 particles a second living 5 s make about 80 at once, so the limit leaves room to double
    // either value.
    emitter.SetMaxParticles(160);
    emitter.emissionRate = 16.0f;
    emitter.lifetime = 5.0f;
    emitter.startSpeed = 1.4f;
    emitter.spreadAngle = 14.0f;
    emitter.emitterRadius = 0.15f;
    emitter.startSize = 0.7f;
    emitter.endSize = 3.6f;
    emitter.startColor = {0.80f, 0.80f, 0.82f, 0.55f};
    emitter.endColor = {0.88f, 0.89f, 0.92f, 0.0f};
    emitter.gravity = {0.45f, 0.1f, 0.15f};  // a light breeze
    emitter.drag = 0.25f;
}

void BuildBusStop(engine::World& world, Kit& kit) {
    GameObject& stop = world.CreateObject("BusStop");
    stop.SetLocalPosition({6.4f, 0.0f, 22.0f});
    auto frame = Paint({0.28f, 0.42f, 0.30f, 1}, 0.3f);
    auto pane = Paint({0.70f, 0.85f, 0.95f, 0.35f}, 0.9f);
    // Needed for the pane's 0.35 alpha to blend, as Paint leaves the flag to its caller.
    pane->transparent = true;
    Piece(world, &stop, "Roof", kit.cube, frame, {0.0f, 2.6f, 0.0f}, {1.8f, 0.12f, 4.2f});
    // The back is on the +x side, so the shelter opens towards the road.
    Piece(world, &stop, "Back", kit.cube, pane, {0.8f, 1.35f, 0.0f}, {0.06f, 2.3f, 4.0f});
    for (float z : {-2.0f, 2.0f})
        for (float x : {-0.8f, 0.8f}) Piece(world, &stop, "Post", kit.cube, frame, {x, 1.3f, z}, {0.1f, 2.6f, 0.1f});
    Piece(world, &stop, "Bench", kit.cube, Paint({0.55f, 0.38f, 0.22f, 1}), {0.45f, 0.5f, 0.0f}, {0.5f, 0.1f, 2.6f});
    Piece(world, &stop, "Sign", kit.cube, Paint({0.15f, 0.45f, 0.85f, 1}, 0.4f), {-1.1f, 2.6f, -2.4f}, {0.08f, 0.6f, 0.6f});
    Piece(world, &stop, "SignPole", kit.cube, frame, {-1.1f, 1.3f, -2.4f}, {0.08f, 2.6f, 0.08f});
}

// A crate's y is its centre, half its size when it stands on the ground. The third rests on the
// first: 1.2 + 0.5 = 1.7.
void BuildCrates(engine::World& world, Kit& kit) {
    const struct {
        Vec3 at;
        float size;
        float yaw;
        Color color;
    } crates[] = {
        {{-7.5f, 0.6f, 26.0f}, 1.2f, 12.0f, {0.85f, 0.25f, 0.2f, 1}},
        {{-8.6f, 0.5f, 27.4f}, 1.0f, -20.0f, {0.2f, 0.5f, 0.85f, 1}},
        {{-7.9f, 1.7f, 26.3f}, 1.0f, 35.0f, {0.25f, 0.7f, 0.35f, 1}},
        {{5.8f, 0.45f, 2.0f}, 0.9f, 8.0f, {0.9f, 0.75f, 0.3f, 1}},
    };
    for (const auto& c : crates)
        Piece(world, nullptr, "Crate", kit.cube, Paint(c.color, 0.2f), c.at, {c.size, c.size, c.size}, {0, c.yaw, 0});
}

void BuildTrees(engine::World& world, Kit& kit) {
    auto bark = Paint({0.36f, 0.25f, 0.17f, 1}, 0.02f);
    std::shared_ptr<Material> leaves[3] = {Paint({0.22f, 0.45f, 0.18f, 1}, 0.05f), Paint({0.28f, 0.52f, 0.2f, 1}, 0.05f),
                                           Paint({0.18f, 0.38f, 0.2f, 1}, 0.05f)};
    // A fixed seed, so the trees stand in the same places on each run.
    uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a
        // float holds exactly.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 70; ++i) {
        const float side = next() < 0.5f ? -1.0f : 1.0f;
        const float x = side * (13.0f + next() * 60.0f), z = -30.0f + next() * 150.0f;
        // Leaves before height and crown are drawn, so a skipped tree uses three random numbers
        // and a planted one five. Changing this box, or the order of the draws, moves the trees
        // that come after. It also means fewer than 70 trees may stand.
        if (std::fabs(x - 15.5f) < 9.0f && z > -20.0f && z < 19.0f) continue;  // keep the view of the house clear
        const float ground = HillHeight(x, z);
        const float height = 2.2f + next() * 1.8f, crown = 2.4f + next() * 1.8f;
        GameObject& tree = world.CreateObject("Tree");
        tree.SetLocalPosition({x, ground, z});
        Piece(world, &tree, "Trunk", kit.cylinder, bark, {0.0f, height * 0.5f, 0.0f}, {0.5f, height, 0.5f});
        // The crown hangs below the trunk's top to hide the joint: with height 3 and crown 3 its
        // centre is at 4.05 and its underside at about 2.3.
        Piece(world, &tree, "Crown", kit.sphere, leaves[i % 3], {0.0f, height + crown * 0.35f, 0.0f}, {crown, crown * 1.15f, crown});
    }
}

}  // namespace

void BuildShowcaseScene(engine::World& world) {
    auto& look = world.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    look.sky = engine::SkyMaterial::Create();
    look.sky->topColor = kShowcaseSkyTop;
    look.sky->horizonColor = kShowcaseSkyHorizon;
    look.sky->bottomColor = {0.45f, 0.52f, 0.44f, 1.0f};
    look.fogMode = engine::FogMode::ExponentialSquared;
    // By the usual exp(-(density * distance)^2), about 76% of an object's colour is left at 100 m
    // and 21% at 240 m.
    look.fogDensity = 0.0052f;
    look.fogColor = {0.72f, 0.81f, 0.90f, 1.0f};
    look.ambientColor = {0.50f, 0.55f, 0.63f, 1.0f};

    GameObject& sun = world.CreateObject("Sun");
    // Only the direction matters for this light: it shines 45 degrees between +x and +z and about
    // 39 degrees downwards.
    sun.SetLocalRotation(LookFromTo({0, 0, 0}, {0.55f, -0.62f, 0.55f}));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    light.color = {1.0f, 0.95f, 0.86f, 1.0f};
    light.intensity = 1.05f;
    light.shadowDistance = 80.0f;
    light.shadowStrength = 0.8f;

    Kit kit;
    BuildTerrain(world);
    BuildRoad(world);
    BuildBusAtStop(world);
    // A yaw of 90 turns the front, local -z, to face -x, which is the road from here.
    BuildHouse(world, kit, {15.5f, 0.0f, 12.0f}, 90.0f, {0.93f, 0.89f, 0.80f, 1}, {0.62f, 0.22f, 0.16f, 1}, true);
    BuildHouse(world, kit, {-15.0f, 0.0f, 40.0f}, 80.0f, {0.80f, 0.86f, 0.90f, 1}, {0.30f, 0.32f, 0.38f, 1}, false);
    BuildBusStop(world, kit);
    BuildCrates(world, kit);
    BuildTrees(world, kit);

    GameObject& eye = world.CreateObject("Camera");
    const Vec3 eyeAt{9.0f, 4.2f, -14.0f};
    eye.SetLocalPosition(eyeAt);
    // Stands right of the road and looks across it, about 20 degrees to the left and 5 down, with
    // the bus in between.
    eye.SetLocalRotation(LookFromTo(eyeAt, {-1.0f, 1.6f, 14.0f}));
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 55.0f;
    camera.nearClip = 0.3f;
    // The farthest corner of the terrain is under 190 m from the camera, so nothing of the ground
    // is cut off.
    camera.farClip = 400.0f;

    BuildShowcaseUi(world);
}

}  // namespace scenes

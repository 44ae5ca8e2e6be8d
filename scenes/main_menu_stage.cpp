// The menu's 3D stage: a bus depot in the countryside with the garage's turning stand in front.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_stage.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"
#include "scenes/main_menu_shell.h"
#include "scenes/mode_looks.h"
#include "scenes/scene_kit.h"

namespace scenes::main_menu {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Builds the fixed 3D backdrop of the menu and the buses shown on it. Ground, yard, depot and
// trees are placed from constants and a seeded number sequence, so they come out the same each
// time. The stand is made before the buses because they become children of its turning part and
// rotate with it. Each bus is built up front and handed to the menu in catalogue order, with just
// the selected one active. The light and the camera are set to suit this layout.
constexpr float kGroundSize = 240.0f;  // metres per side
constexpr int kGroundSamples = 61;
constexpr float kStandRadius = 7.5f;   // metres: the longest bus fits with room to spare
constexpr float kStandHeight = 0.35f;
// The stand is off the middle of the picture, to the right of the home panel's buttons.
constexpr Vec3 kEye{-0.8f, 5.4f, -22.5f};
constexpr Vec3 kLookAt{-2.6f, 1.9f, 0.0f};

// The liveries of the play scene's buses, by catalogue index.
const Color kPaints[] = {{0.96f, 0.70f, 0.12f, 1}, {0.20f, 0.45f, 0.80f, 1}, {0.90f, 0.91f, 0.93f, 1}, {0.78f, 0.10f, 0.10f, 1}};
// Read with the same index as the paints, so both arrays need an entry for each bus in the
// catalogue.
const Color kStripes[] = {{0.82f, 0.20f, 0.14f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.16f, 0.30f, 0.62f, 1}, {0.95f, 0.85f, 0.55f, 1}};

float Noise(float x, float z) { return engine::textures::TileableNoise(x / 120.0f + 0.5f, z / 120.0f + 0.5f, 6, 3, 21); }

void BuildGround(engine::World& world, const ModeLooks& looks) {
    auto& ground = world.CreateObject("Ground").AddComponent<engine::TerrainRenderer>();
    // 61 samples enclose 60 gaps, so the spacing is 240 / 60 = 4 metres.
    const float spacing = kGroundSize / static_cast<float>(kGroundSamples - 1);
    std::vector<float> heights;
    std::vector<engine::Vec4> weights;
    for (int iz = 0; iz < kGroundSamples; ++iz)
        for (int ix = 0; ix < kGroundSamples; ++ix) {
            const float x = static_cast<float>(ix) * spacing - kGroundSize * 0.5f;
            const float z = static_cast<float>(iz) * spacing - kGroundSize * 0.5f;
            // The ground is level up to 45 m from the middle, which keeps yard and depot flat. At
            // 120 m along an axis, far is 75 and the height 75 × 75 × 0.004 = 22.5 m before the
            // noise factor.
            const float far = std::max(0.0f, std::hypot(x, z) - 45.0f);
            heights.push_back(far * far * 0.004f * (0.6f + Noise(x, z)));  // hills rise beyond the yard
            // The shift of 300 m samples another part of the noise, so dirt patches do not follow
            // the hills. The two weights add up to 1, for example 0.3 and 0.7.
            const float dirt = Noise(x + 300.0f, z) > 0.62f ? 0.7f : 0.0f;
            weights.push_back({1.0f - dirt, dirt, 0.0f, 0.0f});
        }
    ground.SetHeights(kGroundSamples, kGroundSamples, spacing, std::move(heights));
    ground.SetWeights(std::move(weights));
    for (size_t layer = 0; layer < looks.GreenLayers.size(); ++layer) ground.SetLayer(static_cast<int>(layer), looks.GreenLayers[layer]);
}

void BuildYard(engine::World& world) {
    static const auto cube = engine::primitives::Cube();
    static const auto disc = engine::primitives::Cylinder(0.5f, 1.0f, 48);
    auto paving = engine::Material::Create(Color::White(), engine::textures::Pavement());
    paving->tiling = {8.0f, 8.0f};
    paving->specular = 0.05f;
    Piece(world, nullptr, "Yard", disc, paving, {0.0f, 0.03f, 0.0f}, {34.0f, 0.06f, 34.0f});

    // The depot behind the stand: a long shed with three open bays.
    GameObject& depot = world.CreateObject("Depot");
    depot.SetLocalPosition({-2.0f, 0.0f, 22.0f});
    auto walls = Paint({0.80f, 0.82f, 0.84f, 1}, 0.1f), roof = Paint({0.30f, 0.34f, 0.40f, 1}, 0.3f);
    auto bay = Paint({0.12f, 0.13f, 0.15f, 1}, 0.05f), stripe = Paint({0.95f, 0.72f, 0.14f, 1}, 0.2f);
    Piece(world, &depot, "Walls", cube, walls, {0.0f, 4.0f, 0.0f}, {44.0f, 8.0f, 10.0f});
    Piece(world, &depot, "Roof", cube, roof, {0.0f, 8.25f, -0.5f}, {45.0f, 0.5f, 11.5f});
    // The wall's front face is at -5, and the band reaches from -5.005 to -5.055. Standing just in
    // front of the wall keeps the two surfaces from flickering through each other.
    Piece(world, &depot, "Band", cube, stripe, {0.0f, 7.1f, -5.03f}, {44.0f, 0.7f, 0.05f});
    for (float x : {-13.0f, 0.0f, 13.0f})
        Piece(world, &depot, "Bay", cube, bay, {x, 3.0f, -5.02f}, {9.0f, 6.0f, 0.05f});

    // Trees round the yard, leaving the view over the stand open.
    static const auto trunkMesh = engine::primitives::Cylinder(0.5f, 1.0f, 10);
    static const auto crownMesh = engine::primitives::Sphere(0.5f, 14, 10);
    auto bark = Paint({0.36f, 0.25f, 0.17f, 1}, 0.02f);
    const std::shared_ptr<engine::Material> leaves[3] = {Paint({0.22f, 0.45f, 0.18f, 1}, 0.05f), Paint({0.28f, 0.52f, 0.2f, 1}, 0.05f),
                                                         Paint({0.18f, 0.38f, 0.2f, 1}, 0.05f)};
    // The fixed seed repeats the same trees on each build; the unsigned arithmetic wraps on
    // overflow, which the sequence relies on.
    uint32_t state = 4242u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2 to the
        // 24th gives a value from 0 up to, but not including, 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 46; ++i) {
        // A skipped tree uses two numbers and a planted one four, so changing a skip condition
        // below also moves the trees that follow.
        const float angle = next() * 6.2832f, distance = 24.0f + next() * 40.0f;
        const float x = std::cos(angle) * distance, z = std::sin(angle) * distance;
        if (z < 8.0f && std::fabs(x) < 30.0f) continue;  // between the camera and the stand
        // The walls span 22 m to each side of x = -2 and z from 17 to 27, so trees keep at least 3
        // m away.
        if (z > 14.0f && z < 30.0f && std::fabs(x + 2.0f) < 26.0f) continue;  // the depot
        GameObject& tree = world.CreateObject("Tree");
        const float height = 2.4f + next() * 2.0f, crown = 3.0f + next() * 2.4f;
        tree.SetLocalPosition({x, 0.0f, z});
        Piece(world, &tree, "Trunk", trunkMesh, bark, {0.0f, height * 0.5f, 0.0f}, {0.5f, height, 0.5f});
        // The crown's middle is 0.35 of its width above the trunk's top and its half height is
        // 0.575 of it, so it always overlaps the trunk.
        Piece(world, &tree, "Crown", crownMesh, leaves[i % 3], {0.0f, height + crown * 0.35f, 0.0f}, {crown, crown * 1.15f, crown});
    }
}

GameObject& BuildStand(engine::World& world) {
    static const auto disc = engine::primitives::Cylinder(0.5f, 1.0f, 64);
    static const auto cube = engine::primitives::Cube();
    GameObject& base = world.CreateObject("BusStand");
    const float d = kStandRadius * 2.0f;
    // The rim belongs to the base and stays still while the deck turns. It is 0.28 m high against
    // the deck's 0.35 m and shows 0.25 m around it.
    Piece(world, &base, "Rim", disc, Paint({0.95f, 0.72f, 0.14f, 1}, 0.4f), {0.0f, kStandHeight * 0.4f, 0.0f},
          {d + 0.5f, kStandHeight * 0.8f, d + 0.5f});
    GameObject& turntable = world.CreateObject("Turntable", &base);
    turntable.AddComponent<game::MenuTurntable>().degreesPerSecond = 10.0f;
    turntable.SetLocalEulerAngles({0.0f, -35.0f, 0.0f});  // the first view shows the bus's front three quarters
    Piece(world, &turntable, "Deck", disc, Paint({0.20f, 0.22f, 0.26f, 1}, 0.5f), {0.0f, kStandHeight * 0.5f, 0.0f},
          {d, kStandHeight, d});
    for (float angle : {0.0f, 90.0f})
        Piece(world, &turntable, "DeckLine", cube, Glow({0.55f, 0.60f, 0.68f, 1}), {0.0f, kStandHeight + 0.005f, 0.0f},
              {0.12f, 0.01f, d - 0.4f}, {0.0f, angle, 0.0f});
    return turntable;
}

void BuildBuses(engine::World& world, GameObject& turntable, game::MainMenu& menu) {
    const auto* presets = world.Service<vehicle::BusPresets>();
    const int selected = game::StandBusIndex(world, vehicle::BusPresets::kBusCount);
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        BusDefinition def;
        def.name = "Bus" + std::to_string(index + 1);
        def.paint = kPaints[index];
        def.stripe = kStripes[index];
        def.style = StyleOfBus(index);
        std::string error;
        // Without the presets service the buses keep the default tuning silently; a preset that
        // fails to load does the same but is logged.
        if (presets) {
            if (auto tuning = presets->Load(index, error)) def.tuning = *tuning;
            else engine::Log("main menu: " + error + "; bus " + std::to_string(index + 1) + " shows the default size");
        }
        GameObject& bus = BuildBus(world, def);
        bus.SetParent(&turntable, false);
        bus.SetLocalPosition({0.0f, kStandHeight + kRideHeight, 0.0f});
        // A picture on the stand: it neither drives nor falls.
        bus.GetComponent<engine::RigidBody>()->SetKinematic(true);
        bus.GetComponent<vehicle::CarController>()->SetEnabled(false);
        if (GameObject* lights = bus.Find("Headlights")) lights->SetActive(true);
        // Hidden buses stay in the list, so a position in menu.Buses matches the catalogue index
        // as long as the list started empty.
        bus.SetActive(index == selected);
        menu.Buses.push_back(engine::RefTo(&bus));
    }
}

}  // namespace

void BuildMenuStage(engine::World& world, game::MainMenu& menu) {
    // Static, so the looks are built once and reused when the menu scene is built again.
    static const ModeLooks looks = BuildModeLooks();
    auto& look = world.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    ApplyModeFog(look, game::LevelMode::Green);
    look.sky = SkyOf(looks, game::LevelMode::Green);
    GameObject& sun = world.CreateObject("Sun");
    sun.SetLocalRotation(LookFromTo({0, 0, 0}, {0.45f, -0.62f, 0.64f}));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    ApplyModeSun(light, game::LevelMode::Green);
    // The stand is about 23 m from the camera and the depot about 45 m, so both lie within the
    // shadow distance.
    light.shadowDistance = 60.0f;
    light.shadowStrength = 0.7f;

    BuildGround(world, looks);
    BuildYard(world);
    // The inner call runs first and returns the turntable, not the base, so the buses turn with
    // the deck.
    BuildBuses(world, BuildStand(world), menu);

    GameObject& eye = world.CreateObject("MenuCamera");
    eye.SetLocalPosition(kEye);
    eye.SetLocalRotation(LookFromTo(kEye, kLookAt));
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClip = 0.3f;
    camera.farClip = 400.0f;
}

}  // namespace scenes::main_menu

#include "scenes/gameplay_scene.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/arrow_follow.h"
#include "game/level/gameplay.h"
#include "game/level/horn.h"
#include "game/level/key_actions.h"
#include "game/level/level_autoplay.h"
#include "game/level/level_data.h"
#include "game/level/level_file.h"
#include "game/level/level_manager.h"
#include "game/level/play_buttons.h"
#include "game/level/play_request.h"
#include "game/level/play_ui.h"
#include "game/level/vehicle_exhaust.h"
#include "game/sound/engine_sound.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/level_ambience.h"
#include "game/state/game_manager.h"
#include "packages/minimap/minimap.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/controls_mobile.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"
#include "packages/traffic/traffic_manager.h"
#include "scenes/city_traffic.h"
#include "scenes/level_decor.h"
#include "scenes/level_layers.h"
#include "scenes/mode_looks.h"
#include "scenes/level_world.h"
#include "scenes/play_screen.h"
#include "scenes/play_screen_binding.h"
#include "scenes/run_services.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::LevelMode;

constexpr int kLevelsPerMode = 15;
// Traffic cars of city level `level`: more with every level.
constexpr int CityCarsOf(int level) { return 24 + 4 * level; }
constexpr LevelMode kModes[] = {LevelMode::Green, LevelMode::Snow, LevelMode::City};

// The level the game state has chosen (green 1 when none is), for what the scene sets up once
// for the level being played: the minimap's roads and the ground the mode dresses.
struct Chosen {
    LevelMode mode = LevelMode::Green;
    int level = 1;
    int bus = 0;  // index
};

Chosen ChosenLevel() {
    Chosen chosen;
    game::GameManager* gm = game::GameManager::Instance();
    if (!gm) return chosen;
    const game::LevelItem* item = nullptr;
    if (gm->IsGreenMode) {
        item = gm->SelectedGreenLevel();
    } else if (gm->IsSnowMode) {
        chosen.mode = LevelMode::Snow;
        item = gm->SelectedSnowLevel();
    } else if (gm->IsCityMode) {
        chosen.mode = LevelMode::City;
        item = gm->SelectedCityLevel();
    }
    if (item) chosen.level = item->Id;
    if (const game::VehicleItem* bus = gm->SelectedBus()) chosen.bus = bus->Id - 1;
    return chosen;
}

std::string ModeTitle(LevelMode mode) {
    std::string name = game::LevelModeName(mode);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

struct BuiltLevel {
    GameObject* root = nullptr;
    engine::TerrainRenderer* ground = nullptr;
    std::shared_ptr<const game::LevelDefinition> definition;
};

// Every level file there is; a level without one is an empty hidden object (it cannot be
// chosen: `--play` refuses it, and the level manager logs and builds nothing for it).
BuiltLevel BuildLevel(engine::World& world, const std::filesystem::path& assets, LevelMode mode, int id, const ModeLooks& looks) {
    BuiltLevel built;
    const std::string rootName = ModeTitle(mode) + "Level" + std::to_string(id);
    char file[64];
    std::snprintf(file, sizeof file, "levels/%s/level%02d.json", game::LevelModeName(mode), id);
    const std::filesystem::path path = assets / file;
    std::error_code ec;
    if (assets.empty() || !std::filesystem::exists(path, ec)) {
        built.root = &world.CreateObject(rootName, nullptr, false);
        return built;
    }
    std::string error;
    std::optional<game::LevelDefinition> level = game::LoadLevelFile(path, error);
    if (!level) {
        engine::Log("gameplay: " + error + "; the level is left empty");
        built.root = &world.CreateObject(rootName, nullptr, false);
        return built;
    }
    auto definition = std::make_shared<const game::LevelDefinition>(std::move(*level));
    LevelObjects objects = BuildLevelWorld(world, *definition, {looks.RoadMat, looks.RoadSidesMat}, rootName.c_str(), kPassengerLayer);
    DecorateLevel(world, *objects.root, *definition);
    // Each level has a ground of its own, dressed for its mode from the start; the level manager
    // dresses the chosen one again as it shows it.
    if (auto* ground = objects.ground ? objects.ground->GetComponent<engine::TerrainRenderer>() : nullptr) {
        const auto& layers = mode == LevelMode::Green ? looks.GreenLayers : (mode == LevelMode::Snow ? looks.SnowLayers : looks.CityLayers);
        for (size_t layer = 0; layer < layers.size(); ++layer) ground->SetLayer(static_cast<int>(layer), layers[layer]);
    }
    auto& data = objects.root->AddComponent<game::LevelData>();
    data.LevelStartPosition = engine::RefTo(objects.start);
    for (GameObject* o : objects.checkPoints) data.CheckPoints.push_back(engine::RefTo(o));
    for (GameObject* o : objects.pickPoints) data.PickPoints.push_back(engine::RefTo(o));
    for (GameObject* o : objects.passengerGroups) data.PassengerObjects.push_back(engine::RefTo(o));
    data.DropPoint = engine::RefTo(objects.dropPoint);
    data.NumberOfPassengerPickPoints = static_cast<int32_t>(objects.pickPoints.size());
    data.LevelTime = definition->levelTimeS;
    data.LevelReward = definition->levelReward;
    for (GameObject* o : objects.mapDestinations) data.MapDestinations.push_back(engine::RefTo(o));
    data.Definition = definition;
    built.root = objects.root;
    built.ground = objects.ground ? objects.ground->GetComponent<engine::TerrainRenderer>() : nullptr;
    built.definition = definition;
    return built;
}

// The four buses, each with its bus-side controller; the player's controls drive them all.
std::vector<GameObject*> BuildBuses(engine::World& world, vehicle::MobileControls& controls, GameObject& chaseCamera) {
    static const engine::Color paints[] = {{0.96f, 0.70f, 0.12f, 1}, {0.20f, 0.45f, 0.80f, 1}, {0.90f, 0.91f, 0.93f, 1}, {0.78f, 0.10f, 0.10f, 1}};
    static const engine::Color stripes[] = {{0.82f, 0.20f, 0.14f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.16f, 0.30f, 0.62f, 1}, {0.95f, 0.85f, 0.55f, 1}};
    std::vector<GameObject*> buses;
    const auto* presets = world.Service<vehicle::BusPresets>();
    for (int index = 0; index < vehicle::BusPresets::kBusCount; ++index) {
        BusDefinition def;
        def.name = "Bus" + std::to_string(index + 1);
        def.paint = paints[index];
        def.stripe = stripes[index];
        def.style = StyleOfBus(index);
        def.physicsLayer = kBusLayer;
        std::string error;
        if (presets) {
            if (auto tuning = presets->Load(index, error)) def.tuning = *tuning;
            else engine::Log("gameplay: " + error + "; bus " + std::to_string(index + 1) + " takes the default tuning");
        }
        GameObject& bus = BuildBus(world, def);
        bus.GetComponent<vehicle::CarController>()->driver = engine::RefTo<vehicle::Driver>(&controls);
        auto& side = bus.AddComponent<game::Gameplay>();
        side.Doors = engine::RefTo(bus.Find("Doors"));
        side.ChaseCamera = engine::RefTo(&chaseCamera);
        side.ParkingCamera = engine::RefTo(bus.Find("ParkingCamera"));
        side.DriverCamera = engine::RefTo(bus.Find("DriverCamera"));
        side.Headlights = engine::RefTo(bus.Find("Headlights"));
        side.CpPickEffect = engine::RefTo(bus.Find("CpPickEffect"));
        side.CoinsPickEffect = engine::RefTo(bus.Find("CoinsPickEffect"));
        auto& exhaust = bus.AddComponent<game::VehicleExhaust>();
        if (auto* smoke = bus.Find("Exhaust")->GetComponent<engine::ParticleSystem>()) exhaust.SmokeParticle.push_back(engine::RefTo(smoke));
        exhaust.MinimumParticles = 6;
        exhaust.MaximumParticles = 30;
        game::EngineSound::Attach(bus);
        buses.push_back(&bus);
    }
    return buses;
}

GameObject& BuildArrow(engine::World& world) {
    GameObject& arrow = world.CreateObject("Arrow", nullptr, false);
    // Clear of the tallest bus's roof (about 4 m), where the chase camera sees it; tipped up at
    // the front so that from the camera, a little below it, it shows its face, not its edge.
    arrow.AddComponent<game::ArrowFollow>().ArrowHeightFromPlayer = 4.9f;
    GameObject& model = world.CreateObject("ArrowModel", &arrow);
    model.SetLocalEulerAngles({-35.0f, 0.0f, 0.0f});
    // The head's bars meet in a point ahead of the shaft. Yellow in a dark rim: the rim keeps it readable over snow and bright sky, the yellow over
    // dark roads and grass. The rim is a slightly larger copy just below each part.
    const auto paint = Glow({1.0f, 0.78f, 0.1f, 1}), rim = Glow({0.08f, 0.08f, 0.1f, 1});
    static const auto cube = engine::primitives::Cube();
    struct Part {
        const char* name;
        const char* rimName;
        Vec3 position, scale;
        float yawDeg;
    };
    constexpr float kRim = 0.16f;
    for (const Part& p : {Part{"Shaft", "ShaftRim", {0.0f, 0.0f, -0.3f}, {0.35f, 0.12f, 1.4f}, 0.0f},
                          Part{"HeadLeft", "HeadLeftRim", {-0.28f, 0.0f, 0.45f}, {0.16f, 0.12f, 0.9f}, 40.0f},
                          Part{"HeadRight", "HeadRightRim", {0.28f, 0.0f, 0.45f}, {0.16f, 0.12f, 0.9f}, -40.0f}}) {
        Piece(world, &model, p.name, cube, paint, p.position, p.scale, {0.0f, p.yawDeg, 0.0f});
        Piece(world, &model, p.rimName, cube, rim, p.position + Vec3{0.0f, -0.05f, 0.0f},
              p.scale + Vec3{kRim, 0.02f, kRim}, {0.0f, p.yawDeg, 0.0f});
    }
    return arrow;
}

}  // namespace

void BuildDirectPlayScene(engine::World& world) {
    BuildRunServices(world);
    world.CreateObject("DirectPlay").AddComponent<game::PlaySelection>().nextScene = kGamePlayScene;
}

void BuildGamePlayScene(engine::World& world) {
    const Chosen chosen = ChosenLevel();
    const auto* presets = world.Service<vehicle::BusPresets>();
    const std::filesystem::path assets = presets ? presets->AssetsDir() : std::filesystem::path();
    if (auto* physics = world.Service<engine::PhysicsWorld>()) {
        physics->SetLayersCollide(kBusLayer, kPassengerLayer, false);
        physics->SetLayersCollide(kPassengerLayer, kPassengerLayer, false);
        physics->SetLayersCollide(kSceneryLayer, kPassengerLayer, false);
    }

    auto& look = world.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    ApplyModeFog(look, chosen.mode);
    GameObject& sun = world.CreateObject("Sun");
    // A morning sun, low enough that its disc shows over the road ahead now and then.
    sun.SetLocalRotation(LookFromTo({0, 0, 0}, {0.64f, -0.26f, 0.72f}));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    ApplyModeSun(light, chosen.mode);
    // So low a sun lights flat ground at a glancing angle: a stronger sun and more sky light
    // keep the roads and fields as bright as under a high one.
    light.intensity *= 1.22f;
    look.ambientColor = {look.ambientColor.r * 1.14f, look.ambientColor.g * 1.14f, look.ambientColor.b * 1.12f, 1.0f};
    light.shadowDistance = 80.0f;
    light.shadowStrength = 0.75f;

    static const ModeLooks looks = BuildModeLooks();  // textures made once a run
    // Every level has its object, hidden; only the chosen one is built out (ground, roads, stops,
    // scenery): the others would cost seconds of loading at every start and replay and are
    // never shown in this visit, since choosing another level loads the scene again.
    std::vector<BuiltLevel> levels[3];
    for (int m = 0; m < 3; ++m)
        for (int id = 1; id <= kLevelsPerMode; ++id) {
            if (kModes[m] == chosen.mode && id == chosen.level)
                levels[m].push_back(BuildLevel(world, assets, kModes[m], id, looks));
            else
                levels[m].push_back({&world.CreateObject(ModeTitle(kModes[m]) + "Level" + std::to_string(id), nullptr, false), nullptr, nullptr});
        }

    GameObject& chase = world.CreateObject("ChaseCamera");
    auto& chaseView = chase.AddComponent<engine::Camera>();
    chaseView.fieldOfView = 58.0f;
    chaseView.farClip = 250.0f;
    auto& follow = chase.AddComponent<vehicle::ChaseCamera>();
    vehicle::ChaseCameraSettings view = follow.GetSettings();
    view.distance = 11.0f;
    view.height = 4.2f;
    view.lookAtHeight = 2.0f;
    follow.SetSettings(view);

    // The on-screen controls of the stored control type (the settings panel changes it later).
    if (game::GameManager* gm = game::GameManager::Instance())
        vehicle::MobileControls::SetMode(vehicle::ControlModeFromStored(gm->GetControlType()));
    GameObject& controlsObject = world.CreateObject("PlayerControls");
    auto& controls = controlsObject.AddComponent<vehicle::MobileControls>();
    std::vector<GameObject*> buses = BuildBuses(world, controls, chase);
    // Packed snow holds the tyres less well: bends want a gentler speed in Snow.
    for (GameObject* bus : buses) {
        auto* car = bus->GetComponent<vehicle::CarController>();
        car->tuning = car->tuning.OnRoadGrip(game::RoadGrip(chosen.mode));
    }
    // A tall bus would hide the road ahead from the usual height: the camera rides over its roof.
    if (auto* car = buses[static_cast<size_t>(chosen.bus)]->GetComponent<vehicle::CarController>()) {
        view.targetRoof = BusRoofHeight(car->tuning);
        view.targetNose = car->tuning.chassisHalfExtents.z;
        follow.SetSettings(view);
    }
    follow.SetTarget(engine::RefTo(buses[static_cast<size_t>(chosen.bus)]));

    GameObject& greenEnv = world.CreateObject("GreenEnv", nullptr, false);
    GameObject& snowEnv = world.CreateObject("SnowEnv", nullptr, false);
    GameObject& cityEnv = world.CreateObject("CityEnvironment", nullptr, false);
    GameObject& snowParticles = BuildSnowParticles(world, &chase);
    GameObject& arrow = BuildArrow(world);
    GameObject& mapRenderer = world.CreateObject("MiniMapRenderer", nullptr, false);
    auto& map = mapRenderer.AddComponent<minimap::Minimap>();
    const int modeIndex = chosen.mode == LevelMode::Green ? 0 : (chosen.mode == LevelMode::Snow ? 1 : 2);
    const BuiltLevel& playing = levels[modeIndex][static_cast<size_t>(chosen.level - 1)];
    // The traffic drives the chosen city level's streets; elsewhere its object stays empty.
    GameObject& traffic = chosen.mode == LevelMode::City && playing.definition
                              ? BuildCityTraffic(world, *playing.definition, CityCarsOf(chosen.level))
                              : world.CreateObject(kCityTrafficName, nullptr, false);
    if (auto* cars = traffic.GetComponent<traffic::TrafficManager>())
        cars->SetBus(buses[static_cast<size_t>(chosen.bus)]);
    if (playing.definition)
        for (const auto& road : playing.definition->roads) map.roads.AddRoad(road.points, game::kRoadJoinM);

    PlayScreenWidgets widgets = BuildPlayScreen(world);
    auto& ui = widgets.canvas->Object().AddComponent<game::PlayUI>();
    BindPlayScreen(ui, widgets);
    BindDrivingWidgets(widgets, controls);
    BindHudAndHint(widgets);
    map.frame = engine::RefTo(widgets.MiniMapFrame);  // left of the pause button, clear of the banner
    if (widgets.HornButton) {
        GameObject& hornObject = widgets.HornButton->Object();
        hornObject.AddComponent<engine::AudioSource>();
        auto& horn = hornObject.AddComponent<game::Horn>();
        const auto clips = game::GameClipLibrary::Shared();
        for (const game::GameClipId id : {game::GameClipId::TwoToneHorn, game::GameClipId::DeepHorn, game::GameClipId::ShortToot})
            horn.Horns.emplace_back(clips, id);
    }

    // The level's surroundings under the bus, for the chosen mode.
    game::LevelAmbience::Attach(world, chosen.mode == LevelMode::Green  ? game::AmbienceMode::Green
                                       : chosen.mode == LevelMode::Snow ? game::AmbienceMode::Snow
                                                                        : game::AmbienceMode::City);

    GameObject& managerObject = world.CreateObject("LevelManager");
    auto& level = managerObject.AddComponent<game::LevelManager>();
    level.ChaseCamera = engine::RefTo(&chaseView);
    level.GreenEnv = engine::RefTo(&greenEnv);
    level.SnowEnv = engine::RefTo(&snowEnv);
    level.SnowParticles = engine::RefTo(&snowParticles);
    level.CityEnvironment = engine::RefTo(&cityEnv);
    level.CityTraffic = engine::RefTo(&traffic);
    level.MiniMapRenderer = engine::RefTo(&mapRenderer);
    level.MiniMap = engine::RefTo(&map);
    level.Arrow = engine::RefTo(&arrow);
    level.Trn = engine::RefTo(playing.ground);
    level.GreenLayers = looks.GreenLayers;
    level.SnowLayers = looks.SnowLayers;
    level.RoadMat = looks.RoadMat;
    level.RoadSidesMat = looks.RoadSidesMat;
    level.SimpleRoad = looks.SimpleRoad;
    level.SnowRoad = looks.SnowRoad;
    level.SimpleRoadSide = looks.SimpleRoadSide;
    level.SnowRoadSide = looks.SnowRoadSide;
    level.GreenSky = looks.GreenSky;
    level.SnowSky = looks.SnowSky;
    level.CitySky = looks.CitySky;
    level.SceneLook = engine::RefTo(&look);
    for (int m = 0; m < 3; ++m) {
        auto& list = m == 0 ? level.GreenLevels : (m == 1 ? level.SnowLevels : level.CityLevels);
        for (const BuiltLevel& built : levels[m]) list.push_back(engine::RefTo(built.root));
    }
    for (GameObject* bus : buses) level.Buses.push_back(engine::RefTo(bus));
    if (const auto* platform = world.Service<engine::Platform>())
        level.RouteHelpersInEveryMode = platform->Setting(kRouteHelpersSetting, "false") == "true";

    BindGearAndKeys(widgets, level);

    auto& autoplay = world.CreateObject("Autoplay").AddComponent<game::LevelAutoplay>();
    const auto* request = world.Service<game::PlayRequest>();
    autoplay.startAtOnce = request && request->autoplay;
}

}  // namespace scenes

/*
 * Sets up one level in an order that matters. OnCreated runs SetLevel, which reads the mode flags,
 * stores SelectedLevel and LevelData, dresses the scene and starts the checkpoint sequence.
 * OnStarted then runs SetBus, which needs SelectedLevel to find the start pose, and may queue
 * SetTraffic, which needs both the bus and LevelData to set the minimap's two ends. A missing
 * manager, object or record ends the step concerned early, mostly with a log line, and the rest of
 * the scene stays as it was built.
 */
#include "game/level/level_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/store/key_value_store.h"
#include "game/level/arrow_follow.h"
#include "game/level/level_data.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "packages/minimap/minimap.h"

namespace game {

namespace {

// An empty reference is skipped without a log, so callers can pass scene fields that were never
// assigned.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// The entry at `index`, or nullptr (logged) when the list does not reach it.
engine::GameObject* At(const std::vector<engine::Ref<engine::GameObject>>& list, int32_t index, const char* what) {
    // The sign is tested before the cast because a negative index would turn into a huge size_t.
    // An Id of 0 arrives here as index -1 and is logged as such.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        engine::Log(std::string("level manager: no ") + what + " " + std::to_string(index) + " in a list of " +
                    std::to_string(list.size()));
        return nullptr;
    }
    // Can still be nullptr, without a log, when the slot exists but its reference is empty, so
    // callers test the result.
    return list[static_cast<size_t>(index)].Get();
}

}  // namespace

// The name must stay the same as the string OnStarted passes to Invoke.
LevelManager::LevelManager() { Expose("SetTraffic", &LevelManager::SetTraffic); }

// Checks the range itself instead of calling At, because -1 is the normal value before SetBus and
// should not be logged.
engine::GameObject* LevelManager::SelectedBusObject() const {
    if (selectedBus_ < 0 || static_cast<size_t>(selectedBus_) >= Buses.size()) return nullptr;
    return Buses[static_cast<size_t>(selectedBus_)].Get();
}

void LevelManager::OnCreated() {
    instance_ = engine::RefTo(this);
    SetLevel();
    const auto* store = GetWorld().Service<engine::KeyValueStore>();
    const int32_t far = store ? store->GetInt(GameUtils::CAMERA_FAR, GameUtils::DEFAULT_CAMERA_FAR)
                              : GameUtils::DEFAULT_CAMERA_FAR;
    if (engine::Camera* camera = ChaseCamera.Get()) camera->farClip = static_cast<float>(far);
}

void LevelManager::OnStarted() {
    SetBus();
    const GameManager* gameManager = GameManager::Instance();
    // In the other modes SetTraffic is not queued, so traffic, minimap and arrow keep the state
    // the scene gave them.
    if (gameManager && (gameManager->IsCityMode || RouteHelpersInEveryMode)) Invoke("SetTraffic", 2.0f);
}

void LevelManager::SetLevel() {
    GameManager* g = GameManager::Instance();
    if (!g) return engine::Log("level manager: no game manager; no level is set");
    const std::vector<engine::Ref<engine::GameObject>>* levels = nullptr;
    const LevelItem* selected = nullptr;
    int environment = 0;
    if (g->IsGreenMode) {
        levels = &GreenLevels;
        selected = g->SelectedGreenLevel();
        environment = 0;
    } else if (g->IsSnowMode) {
        levels = &SnowLevels;
        selected = g->SelectedSnowLevel();
        environment = 1;
    } else if (g->IsCityMode) {
        levels = &CityLevels;
        selected = g->SelectedCityLevel();
        environment = 2;
    }
    if (!levels || !selected) return engine::Log("level manager: no mode or level chosen; no level is set");
    // Ids start at 1 and lists at 0, so Id 3 picks index 2. The Id is kept even if the lookup
    // below fails.
    SelectedLevel = selected->Id;
    engine::GameObject* level = At(*levels, SelectedLevel - 1, "level");
    if (!level) return;
    // The type is written game::LevelData because the member LevelData hides it inside this class.
    // If the level object has no such component, the level is still shown but SetCheckPoints
    // returns at once.
    LevelData = engine::RefTo(level->GetComponent<game::LevelData>());
    level->SetActive(true);
    SetEnvironment(environment);
    SetCheckPoints();
}

// Takes 0 for Green, 1 for Snow and 2 for City. Only the chosen environment object is switched on;
// the other two are not touched. City skips dress, so terrain layers and road textures stay as
// they are.
void LevelManager::SetEnvironment(int e) {
    auto dress = [this](const std::vector<engine::TerrainLayer>& layers, const std::shared_ptr<engine::Texture>& road,
                        const std::shared_ptr<engine::Texture>& side) {
        // Entries beyond kMaxLayers are ignored, and a list shorter than that leaves the remaining
        // terrain layers unchanged.
        if (engine::TerrainRenderer* terrain = Trn.Get())
            for (size_t i = 0; i < layers.size() && i < engine::TerrainRenderer::kMaxLayers; ++i)
                terrain->SetLayer(static_cast<int>(i), layers[i]);
        if (RoadMat) RoadMat->mainTexture = road;
        if (RoadSidesMat) RoadSidesMat->mainTexture = side;
    };
    auto sky = [this](const std::shared_ptr<engine::SkyMaterial>& material) {
        if (engine::RenderSettings* look = SceneLook.Get()) look->sky = material;
    };
    switch (e) {
        case 0:
            dress(GreenLayers, SimpleRoad, SimpleRoadSide);
            sky(GreenSky);
            SetShown(GreenEnv, true);
            SetShown(SnowParticles, false);
            break;
        case 1:
            dress(SnowLayers, SnowRoad, SnowRoadSide);
            sky(SnowSky);
            SetShown(SnowEnv, true);
            SetShown(SnowParticles, true);
            break;
        case 2:
            sky(CitySky);
            SetShown(CityEnvironment, true);
            break;
        default: engine::Log("level manager: no environment " + std::to_string(e)); break;
    }
}

void LevelManager::SetBus() {
    GameManager* g = GameManager::Instance();
    const VehicleItem* bus = g ? g->SelectedBus() : nullptr;
    if (!bus) return engine::Log("level manager: no bus chosen; no bus is shown");
    // Stored before the lookup, so with an Id outside Buses SelectedBusObject returns nullptr
    // later on.
    selectedBus_ = bus->Id - 1;
    const std::vector<engine::Ref<engine::GameObject>>* levels =
        g->IsSnowMode ? &SnowLevels : (g->IsGreenMode ? &GreenLevels : (g->IsCityMode ? &CityLevels : nullptr));
    engine::GameObject* busObject = At(Buses, selectedBus_, "bus");
    if (!busObject || !levels) return;
    if (engine::GameObject* level = At(*levels, SelectedLevel - 1, "level")) {
        const game::LevelData* data = level->GetComponent<game::LevelData>();
        // Without a record or start object the bus keeps its scene position and is still activated
        // below.
        if (const engine::GameObject* start = data ? data->LevelStartPosition.Get() : nullptr)
            busObject->SetPositionAndRotation(start->Position(), start->Rotation());
    }
    busObject->SetActive(true);
}

void LevelManager::SetCheckPoints() {
    const game::LevelData* data = LevelData.Get();
    if (!data) return;
    // Works on a copy of the record's list. Since the count also returns to 0, another call
    // restarts the sequence from entry 0.
    checkPoints_ = data->CheckPoints;
    totalCheckPoints_ = static_cast<int32_t>(checkPoints_.size());
    currentCheckPointCount_ = 0;
    for (const auto& checkPoint : checkPoints_) SetShown(checkPoint, false);
    if (checkPoints_.empty()) return engine::Log("level manager: the level has no checkpoint");
    SetShown(checkPoints_[0], true);
}

// The count is both the index of the shown entry and the number passed. With 3 checkpoints the
// third call hides entry 2, shows nothing and leaves the count at 3; a fourth call returns at
// once.
void LevelManager::UpdateCheckPoints() {
    if (currentCheckPointCount_ >= totalCheckPoints_) return;
    SetShown(checkPoints_[static_cast<size_t>(currentCheckPointCount_)], false);
    ++currentCheckPointCount_;
    if (currentCheckPointCount_ < totalCheckPoints_)
        SetShown(checkPoints_[static_cast<size_t>(currentCheckPointCount_)], true);
}

void LevelManager::SetTraffic() {
    const GameManager* g = GameManager::Instance();
    if (!g) return;
    // For all three settings 1 means on, and any other value means off.
    SetShown(CityTraffic, g->GetTrafficStatus() == 1);
    const game::LevelData* data = LevelData.Get();
    engine::GameObject* firstDestination =
        data && !data->MapDestinations.empty() ? data->MapDestinations.front().Get() : nullptr;
    if (g->GetMiniMapStatus() == 1) {
        SetShown(MiniMapRenderer, true);
        if (minimap::Minimap* map = MiniMap.Get()) {
            map->Object().SetActive(true);
            map->SetEnabled(true);
            // Both ends are assigned before Reroute is called. The destination is the same first
            // entry the arrow uses, or empty when the level has none.
            map->start = engine::RefTo(SelectedBusObject());
            map->destination = engine::RefTo(firstDestination);
            map->Reroute();
        }
    } else {
        SetShown(MiniMapRenderer, false);
        // Disables just the component; its object stays active, while the branch above turns on
        // both.
        if (minimap::Minimap* map = MiniMap.Get()) map->SetEnabled(false);
    }
    if (g->GetArrowStatus() == 1) {
        SetShown(Arrow, true);
        SetArrowData();
    } else {
        SetShown(Arrow, false);
    }
}

void LevelManager::SetArrowData() {
    SetShown(Arrow, true);
    engine::GameObject* arrowObject = Arrow.Get();
    ArrowFollow* arrow = arrowObject ? arrowObject->GetComponent<ArrowFollow>() : nullptr;
    if (!arrow) return engine::Log("level manager: the arrow has no ArrowFollow");
    const game::LevelData* data = LevelData.Get();
    if (!data || data->MapDestinations.empty()) return engine::Log("level manager: the level has no destination");
    arrow->ArrowTarget = data->MapDestinations.front();
    arrow->ArrowLookAtTarget = true;
}

}  // namespace game

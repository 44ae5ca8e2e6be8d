#pragma once
// Turns the play scene, which holds every level of every mode, into the level the player chose:
// shows its level object, dresses terrain, roads and sky for the mode, places the chosen bus at
// the start, runs the checkpoint sequence, and in City switches traffic, minimap and arrow by
// the settings two seconds in. Every field is assigned by the scene builder before the scene's
// objects are created.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture.h"

namespace engine {
class Camera;
}
namespace minimap {
class Minimap;
}

namespace game {

class LevelData;

class LevelManager : public engine::Component {
public:
    LevelManager();

    engine::Ref<engine::Camera> ChaseCamera;  // its far distance follows "CameraFar"
    engine::Ref<engine::GameObject> GreenEnv;
    engine::Ref<engine::GameObject> SnowEnv;
    engine::Ref<engine::GameObject> SnowParticles;
    engine::Ref<engine::GameObject> CityEnvironment;
    engine::Ref<engine::GameObject> CityTraffic;
    engine::Ref<engine::GameObject> MiniMapRenderer;
    engine::Ref<minimap::Minimap> MiniMap;
    engine::Ref<engine::GameObject> Arrow;  // carries an ArrowFollow
    engine::Ref<engine::TerrainRenderer> Trn;
    std::vector<engine::TerrainLayer> GreenLayers;  // layers 0.. of Trn in Green
    std::vector<engine::TerrainLayer> SnowLayers;
    std::shared_ptr<engine::Material> RoadMat;       // shared by every road surface
    std::shared_ptr<engine::Material> RoadSidesMat;  // shared by every road edge
    std::shared_ptr<engine::Texture> SimpleRoad;
    std::shared_ptr<engine::Texture> SnowRoad;
    std::shared_ptr<engine::Texture> SimpleRoadSide;
    std::shared_ptr<engine::Texture> SnowRoadSide;
    std::shared_ptr<engine::SkyMaterial> SnowSky;
    std::shared_ptr<engine::SkyMaterial> GreenSky;
    std::shared_ptr<engine::SkyMaterial> CitySky;
    engine::Ref<engine::RenderSettings> SceneLook;  // the scene's sky goes here
    std::vector<engine::Ref<engine::GameObject>> GreenLevels;  // index = level Id - 1
    std::vector<engine::Ref<engine::GameObject>> SnowLevels;
    std::vector<engine::Ref<engine::GameObject>> CityLevels;
    std::vector<engine::Ref<engine::GameObject>> Buses;  // index = bus Id - 1
    // For screenshots only (the "debug.routeHelpers" setting): the minimap and arrow
    // settings apply in Green and Snow as in City. Off in play.
    bool RouteHelpersInEveryMode = false;

    int32_t SelectedLevel = 0;           // Id (1-based) of the level being played; 0 before SetLevel
    engine::Ref<game::LevelData> LevelData;  // the record of the level being played

    // The scene's level manager; nullptr when its scene is gone.
    static LevelManager* Instance() { return instance_.Get(); }

    // Builds the checkpoint sequence from the level's record and shows entry 0. O(checkpoints).
    void SetCheckPoints();
    // Advances the sequence by one: hides the current entry, shows the next. Past the end: nothing.
    void UpdateCheckPoints();

    int32_t SelectedBus() const { return selectedBus_; }  // index into Buses
    int32_t TotalCheckPoints() const { return totalCheckPoints_; }
    int32_t CurrentCheckPointCount() const { return currentCheckPointCount_; }
    // The bus object being driven; nullptr before SetBus or with a bad index.
    engine::GameObject* SelectedBusObject() const;

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    void SetLevel();
    void SetEnvironment(int e);
    void SetBus();
    void SetTraffic();
    void SetArrowData();

    static inline engine::Ref<LevelManager> instance_;
    int32_t selectedBus_ = -1;
    std::vector<engine::Ref<engine::GameObject>> checkPoints_;
    int32_t totalCheckPoints_ = 0;
    int32_t currentCheckPointCount_ = 0;
};

}  // namespace game

#pragma once
// What the play scene swaps to dress a level for its mode: the ground layers, the textures of
// the two shared road materials, the sky, fog and light, and the falling snow of mode Snow.
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture.h"
#include "game/level/level_definition.h"

namespace scenes {

// One set of looks for a scene; the road materials are the ones every road of the scene holds.
struct ModeLooks {
    std::vector<engine::TerrainLayer> GreenLayers;  // ground layers 0..1: grass, dirt
    std::vector<engine::TerrainLayer> SnowLayers;   // snow, snowy dirt
    std::vector<engine::TerrainLayer> CityLayers;   // paving, dirt (a city level's own ground)
    std::shared_ptr<engine::Texture> SimpleRoad;      // asphalt with white lines
    std::shared_ptr<engine::Texture> SnowRoad;        // the same under packed snow
    std::shared_ptr<engine::Texture> SimpleRoadSide;  // concrete kerb stones (Green and City)
    std::shared_ptr<engine::Texture> SnowRoadSide;    // the kerb in a snow bank
    std::shared_ptr<engine::Material> RoadMat;        // road surface, made with SimpleRoad
    std::shared_ptr<engine::Material> RoadSidesMat;   // road edges, made with SimpleRoadSide
    std::shared_ptr<engine::SkyMaterial> GreenSky;    // clear summer blue
    std::shared_ptr<engine::SkyMaterial> SnowSky;     // pale overcast, no sun disc
    std::shared_ptr<engine::SkyMaterial> CitySky;     // warm haze
};

// The air of a mode: fog, ambient light and the sun's colour.
struct ModeAtmosphere {
    engine::FogMode fogMode = engine::FogMode::Off;
    engine::Color fogColor;
    float fogDensity = 0.0f;  // per metre
    engine::Color ambientColor;
    engine::Color sunColor;
    float sunIntensity = 1.0f;
};

// Builds every texture, material and sky once. Cost: a few 256² pictures made by code (a few
// milliseconds); call once per scene and share the result.
ModeLooks BuildModeLooks();

// The air of `mode`. Cost O(1).
ModeAtmosphere AtmosphereOf(game::LevelMode mode);

// Sets the fog and ambient light of `settings` for `mode`. Cost O(1).
void ApplyModeFog(engine::RenderSettings& settings, game::LevelMode mode);

// Sets the sun's colour and strength for `mode`. Cost O(1).
void ApplyModeSun(engine::DirectionalLight& sun, game::LevelMode mode);

// The sky of `mode` from `looks`.
const std::shared_ptr<engine::SkyMaterial>& SkyOf(const ModeLooks& looks, game::LevelMode mode);

// Dresses for `mode`: Green and Snow set the ground's layers 0..1 and the road materials'
// textures to the mode's; City keeps the road materials and gives `ground` (a city level's own)
// the paving. Every mode sets the sky, fog and ambient light of `settings`. Null pointers are
// skipped. Cost O(1).
void DressForMode(const ModeLooks& looks, game::LevelMode mode, engine::TerrainRenderer* ground,
                  engine::RenderSettings* settings);

// Falling snow around whatever `parent` is (the camera): a hidden child "SnowParticles" of
// soft white flakes drifting down from a wide disc above it, at most 600 alive; it starts
// snowing when shown. Cost: one object; about 600 particles simulated per frame once shown.
engine::GameObject& BuildSnowParticles(engine::World& world, engine::GameObject* parent);

}  // namespace scenes

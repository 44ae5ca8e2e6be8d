/*
 * Holds the look of each level mode and applies it to a scene. BuildModeLooks makes the shared
 * textures, materials and skies, while AtmosphereOf supplies the plain numbers for fog, ambient
 * light and sun. DressForMode combines both for the ground, roads, sky and fog, but leaves the sun
 * alone, so a caller must also use ApplyModeSun. Switching modes changes the shared road materials
 * in place instead of replacing them, so objects that hold them follow at once.
 */
#include "scenes/mode_looks.h"

#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"

namespace scenes {
namespace {

std::shared_ptr<engine::SkyMaterial> Sky(engine::Color top, engine::Color horizon, engine::Color bottom, float sunSize) {
    auto sky = engine::SkyMaterial::Create();
    sky->topColor = top;
    sky->horizonColor = horizon;
    sky->bottomColor = bottom;
    sky->sunSize = sunSize;
    return sky;
}

}  // namespace

ModeLooks BuildModeLooks() {
    namespace tx = engine::textures;
    ModeLooks looks;
    const auto dirt = tx::Dirt();
    looks.GreenLayers = {{tx::Grass(), 7.0f, engine::Color::White()}, {dirt, 4.0f, engine::Color::White()}};
    looks.SnowLayers = {{tx::Snow(), 9.0f, engine::Color::White()}, {tx::SnowyDirt(), 5.0f, engine::Color::White()}};
    const auto paving = tx::Pavement();
    // Both city layers use one paving texture and differ only in tiling and tint.
    looks.CityLayers = {{paving, 8.0f, {0.82f, 0.82f, 0.84f, 1.0f}}, {paving, 4.0f, {1.0f, 0.99f, 0.96f, 1.0f}}};
    looks.SimpleRoad = tx::Road();
    looks.SnowRoad = tx::SnowRoad();
    looks.SimpleRoadSide = tx::RoadSide();
    looks.SnowRoadSide = tx::SnowRoadSide();
    // The road materials start with the Green textures; DressForMode later swaps the texture
    // inside them, so the material objects must stay the same ones the roads hold.
    looks.RoadMat = engine::Material::Create(engine::Color::White(), looks.SimpleRoad);
    looks.RoadMat->specular = 0.05f;
    looks.RoadSidesMat = engine::Material::Create(engine::Color::White(), looks.SimpleRoadSide);
    looks.RoadSidesMat->specular = 0.05f;
    looks.GreenSky = Sky({0.20f, 0.44f, 0.86f, 1}, {0.70f, 0.83f, 0.96f, 1}, {0.42f, 0.50f, 0.40f, 1}, 1.0f);
    looks.SnowSky = Sky({0.66f, 0.70f, 0.77f, 1}, {0.88f, 0.90f, 0.93f, 1}, {0.86f, 0.88f, 0.91f, 1}, 0.0f);
    looks.CitySky = Sky({0.36f, 0.52f, 0.74f, 1}, {0.93f, 0.84f, 0.70f, 1}, {0.55f, 0.52f, 0.48f, 1}, 1.3f);
    return looks;
}

ModeAtmosphere AtmosphereOf(game::LevelMode mode) {
    using engine::FogMode;
    // The values are positional, in the field order of ModeAtmosphere: fog mode, fog colour,
    // density, ambient colour, sun colour, sun intensity. Densities compare only within one fog
    // mode: by the usual formulas, at 100 m Snow's 0.0075 leaves exp(-0.75), about 47% of the
    // scene's colour, and City's 0.004 leaves exp(-0.16), about 85%.
    switch (mode) {
        case game::LevelMode::Snow:
            return {FogMode::Exponential, {0.86f, 0.88f, 0.92f, 1}, 0.0075f, {0.66f, 0.70f, 0.78f, 1}, {0.92f, 0.94f, 1.0f, 1}, 0.75f};
        case game::LevelMode::City:
            return {FogMode::ExponentialSquared, {0.88f, 0.81f, 0.70f, 1}, 0.004f, {0.54f, 0.52f, 0.52f, 1}, {1.0f, 0.90f, 0.76f, 1}, 1.0f};
        case game::LevelMode::Green:
        default:
            return {FogMode::ExponentialSquared, {0.72f, 0.82f, 0.93f, 1}, 0.0042f, {0.50f, 0.55f, 0.63f, 1}, {1.0f, 0.95f, 0.86f, 1}, 1.05f};
    }
}

// Leaves the sky untouched; callers set it separately through SkyOf.
void ApplyModeFog(engine::RenderSettings& settings, game::LevelMode mode) {
    const ModeAtmosphere air = AtmosphereOf(mode);
    settings.fogMode = air.fogMode;
    settings.fogColor = air.fogColor;
    settings.fogDensity = air.fogDensity;
    settings.ambientColor = air.ambientColor;
}

void ApplyModeSun(engine::DirectionalLight& sun, game::LevelMode mode) {
    const ModeAtmosphere air = AtmosphereOf(mode);
    sun.color = air.sunColor;
    sun.intensity = air.sunIntensity;
}

// Returns a reference into looks, so looks must outlive it unless the caller copies the pointer.
const std::shared_ptr<engine::SkyMaterial>& SkyOf(const ModeLooks& looks, game::LevelMode mode) {
    switch (mode) {
        case game::LevelMode::Snow: return looks.SnowSky;
        case game::LevelMode::City: return looks.CitySky;
        case game::LevelMode::Green:
        default: return looks.GreenSky;
    }
}

void DressForMode(const ModeLooks& looks, game::LevelMode mode, engine::TerrainRenderer* ground,
                  engine::RenderSettings* settings) {
    const std::vector<engine::TerrainLayer>* layers = nullptr;
    if (mode == game::LevelMode::Green || mode == game::LevelMode::Snow) {
        const bool snow = mode == game::LevelMode::Snow;
        layers = snow ? &looks.SnowLayers : &looks.GreenLayers;
        // The const on looks covers the pointer, not the material behind it, so this assignment is
        // allowed and reaches every holder of the material.
        if (looks.RoadMat) looks.RoadMat->mainTexture = snow ? looks.SnowRoad : looks.SimpleRoad;
        if (looks.RoadSidesMat) looks.RoadSidesMat->mainTexture = snow ? looks.SnowRoadSide : looks.SimpleRoadSide;
    } else {
        layers = &looks.CityLayers;
    }
    if (ground) {
        // Stops at the shorter of the mode's list and the terrain's layer limit; ground layers
        // past the list keep what they had.
        for (size_t i = 0; i < layers->size() && i < static_cast<size_t>(engine::TerrainRenderer::kMaxLayers); ++i)
            ground->SetLayer(static_cast<int>(i), (*layers)[i]);
    }
    if (settings) {
        settings->sky = SkyOf(looks, mode);
        ApplyModeFog(*settings, mode);
    }
}

engine::GameObject& BuildSnowParticles(engine::World& world, engine::GameObject* parent) {
    // Created hidden, so playOnAwake takes effect when the object is first shown.
    engine::GameObject& snow = world.CreateObject("SnowParticles", parent, false);
    // A ball of flakes around and above the eye, emitted downwards (+z turned to −y).
    snow.SetLocalPosition({0.0f, 7.0f, 0.0f});
    snow.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& flakes = snow.AddComponent<engine::ParticleSystem>();
    flakes.playOnAwake = true;
    flakes.SetMaxParticles(600);
    flakes.lifetime = 9.0f;
    // 66 flakes a second living 9 seconds make 594 alive at once, just under the limit of 600.
    // Raise the limit along with either value.
    flakes.emissionRate = 66.0f;  // lifetime × rate ≈ the budget: a steady fall
    flakes.startSpeed = 1.0f;
    flakes.spreadAngle = 30.0f;
    flakes.emitterRadius = 24.0f;
    flakes.startSize = 0.22f;
    flakes.endSize = 0.18f;
    flakes.startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    flakes.endColor = {0.95f, 0.97f, 1.0f, 0.4f};
    // With drag proportional to speed, the fall settles at 0.7 / 0.35 = 2 m/s and the sideways
    // drift at about 0.7 m/s. Over its 9 seconds a flake sent straight down drops about 15 m, from
    // 7 m above the parent to some 8 m below.
    flakes.gravity = {0.25f, -0.7f, 0.1f};  // a light breeze
    flakes.drag = 0.35f;                    // falls at about 2 m/s
    flakes.texture = engine::textures::SoftDot();
    return snow;
}

}  // namespace scenes

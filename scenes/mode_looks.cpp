/*
 * Builds the set of textures, materials and skies for the level modes once, then applies one
 * mode's share of it to a scene. AtmosphereOf is the single source of fog, ambient and sun values:
 * the skies take their horizon from it when built, and the fog and sun setters read it again when
 * a mode is applied. DressForMode brings together ground, roads, sky and fog, but takes no light,
 * so ApplyModeSun has to be called separately. The snow emitter stands apart from the set and is
 * only created here.
 */
#include "scenes/mode_looks.h"

#include <algorithm>
#include <cmath>

#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"

namespace scenes {
namespace {

// Cloud density in red (soft-edged heaps, a tileable fractal noise) and the lit side of each
// heap in green (brighter where the density falls away towards the sun's side).
std::shared_ptr<engine::Texture> CloudTexture(int size, uint32_t seed) {
    engine::ImageData img;
    img.width = img.height = size;
    // Filling with 255 also sets alpha, which the loops below leave alone.
    img.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    const float inv = 1.0f / static_cast<float>(size);
    // Density is finished for the whole picture first, because the lighting pass compares each
    // texel with another one.
    std::vector<float> density(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * inv, v = static_cast<float>(y) * inv;
            const float heaps = engine::textures::TileableNoise(u, v, 4, 4, seed);
            const float wisps = engine::textures::TileableNoise(u, v, 16, 2, seed + 9);
            density[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                std::clamp(0.75f * heaps + 0.25f * wisps, 0.0f, 1.0f);
        }
    // The distance of the lighting comparison grows with the picture: 256 / 48 gives 5 texels, and
    // small pictures still get 1.
    const int shift = std::max(1, size / 48);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
            // Adding `size` before the modulo keeps the sum from going negative, so the lookup
            // wraps round the edge and the lighting tiles like the noise: at size 256 and shift 5,
            // x = 2 reads x = 253.
            const size_t towardsSun = static_cast<size_t>((y + size - shift) % size) * static_cast<size_t>(size) +
                                      static_cast<size_t>((x + size - shift) % size);
            // Level density gives 0.6. A texel 0.05 denser than its neighbour towards the sun gets
            // 0.9; full light is reached at about 0.067 denser, and none is left at 0.1 thinner.
            const float lit = std::clamp(0.6f + (density[i] - density[towardsSun]) * 6.0f, 0.0f, 1.0f);
            // The added half rounds to the nearest byte; as density is clamped to 0..1, the sum
            // stays below 256.
            img.rgba[i * 4] = static_cast<uint8_t>(density[i] * 255.0f + 0.5f);
            img.rgba[i * 4 + 1] = static_cast<uint8_t>(lit * 255.0f + 0.5f);
            img.rgba[i * 4 + 2] = 255;
        }
    return engine::textures::MakeGroundTexture(std::move(img));
}

// A mode's sky: its horizon is the mode's fog colour, so the ground fades into it without a seam.
std::shared_ptr<engine::SkyMaterial> Sky(game::LevelMode mode, engine::Color top, engine::Color bottom, float sunSize,
                                         const std::shared_ptr<engine::Texture>& clouds, float cover, engine::Color cloudColor) {
    auto sky = engine::SkyMaterial::Create();
    sky->topColor = top;
    // Read from AtmosphereOf rather than passed in, so a changed fog colour needs editing in one
    // place only.
    sky->horizonColor = AtmosphereOf(mode).fogColor;
    sky->bottomColor = bottom;
    sky->sunSize = sunSize;
    sky->clouds = clouds;
    sky->cloudCover = cover;
    sky->cloudColor = cloudColor;
    return sky;
}

}  // namespace

ModeLooks BuildModeLooks() {
    namespace tx = engine::textures;
    ModeLooks looks;
    const auto dirt = tx::Dirt();
    // A layer's place in its list is the terrain layer index DressForMode sets, so the order here
    // must match what the ground expects in layers 0 and 1.
    looks.GreenLayers = {{tx::Grass(), 7.0f, engine::Color::White()}, {dirt, 4.0f, engine::Color::White()}};
    looks.SnowLayers = {{tx::Snow(), 9.0f, engine::Color::White()}, {tx::SnowyDirt(), 5.0f, engine::Color::White()}};
    // Both city layers use this one texture and differ in their number and tint.
    const auto paving = tx::Pavement();
    looks.CityLayers = {{paving, 8.0f, {0.82f, 0.82f, 0.84f, 1.0f}}, {paving, 4.0f, {1.0f, 0.99f, 0.96f, 1.0f}}};
    looks.SimpleRoad = tx::Road();
    looks.SnowRoad = tx::SnowRoad();
    looks.SimpleRoadSide = tx::RoadSide();
    looks.SnowRoadSide = tx::SnowRoadSide();
    // Both road materials start in their Green look; DressForMode later swaps only the texture
    // inside them, so whoever holds a material sees the change.
    looks.RoadMat = engine::Material::Create(engine::Color::White(), looks.SimpleRoad);
    looks.RoadMat->specular = 0.05f;
    looks.RoadSidesMat = engine::Material::Create(engine::Color::White(), looks.SimpleRoadSide);
    looks.RoadSidesMat->specular = 0.05f;
    // One cloud picture serves all three skies, which vary it through cover and tint.
    const auto clouds = CloudTexture(256, 41);
    using game::LevelMode;
    // Fair-weather heaps on a clear blue; a low grey-white lid over the snow; thin haze in town.
    looks.GreenSky = Sky(LevelMode::Green, {0.20f, 0.44f, 0.86f, 1}, {0.42f, 0.50f, 0.40f, 1}, 1.4f, clouds, 0.42f, {1.0f, 1.0f, 1.0f, 1});
    looks.SnowSky = Sky(LevelMode::Snow, {0.70f, 0.73f, 0.79f, 1}, {0.86f, 0.88f, 0.91f, 1}, 0.0f, clouds, 0.9f, {0.90f, 0.91f, 0.94f, 1});
    looks.CitySky = Sky(LevelMode::City, {0.40f, 0.55f, 0.74f, 1}, {0.55f, 0.52f, 0.48f, 1}, 1.6f, clouds, 0.3f, {0.97f, 0.93f, 0.88f, 1});
    return looks;
}

// The values follow the field order of ModeAtmosphere: fog mode, fog colour, density, ambient, sun
// colour, sun intensity. Densities do not compare across fog modes: by the usual formulas, at 100
// m Snow's exponential fog lets through e^-0.75 ≈ 47 %, while Green's squared fog lets through
// e^-(0.42²) ≈ 84 %.
ModeAtmosphere AtmosphereOf(game::LevelMode mode) {
    using engine::FogMode;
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

void ApplyModeFog(engine::RenderSettings& settings, game::LevelMode mode) {
    const ModeAtmosphere air = AtmosphereOf(mode);
    settings.fogMode = air.fogMode;
    settings.fogColor = air.fogColor;
    settings.fogDensity = air.fogDensity;
    settings.ambientColor = air.ambientColor;
}

// Only colour and strength change; the light's direction stays as the scene set it.
void ApplyModeSun(engine::DirectionalLight& sun, game::LevelMode mode) {
    const ModeAtmosphere air = AtmosphereOf(mode);
    sun.color = air.sunColor;
    sun.intensity = air.sunIntensity;
}

// The result refers into `looks`, so `looks` must outlive it; copy the pointer to keep the sky
// longer. The fallback is Green, as in AtmosphereOf, which keeps horizon and fog in step.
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
        // `looks` is const, but the material it points to is not: this repaints every road holding
        // it, without touching the road objects.
        if (looks.RoadMat) looks.RoadMat->mainTexture = snow ? looks.SnowRoad : looks.SimpleRoad;
        if (looks.RoadSidesMat) looks.RoadSidesMat->mainTexture = snow ? looks.SnowRoadSide : looks.SimpleRoadSide;
    } else {
        // The road materials keep the textures they already have.
        layers = &looks.CityLayers;
    }
    if (ground) {
        // Stops at the shorter of the list and the renderer's limit; ground layers past the list
        // are left as they were.
        for (size_t i = 0; i < layers->size() && i < static_cast<size_t>(engine::TerrainRenderer::kMaxLayers); ++i)
            ground->SetLayer(static_cast<int>(i), (*layers)[i]);
    }
    if (settings) {
        // Sky and fog are set for the same mode together, because the horizon matches only that
        // mode's fog colour.
        settings->sky = SkyOf(looks, mode);
        ApplyModeFog(*settings, mode);
    }
}

engine::GameObject& BuildSnowParticles(engine::World& world, engine::GameObject* parent) {
    engine::GameObject& snow = world.CreateObject("SnowParticles", parent, false);
    // A ball of flakes around and above the eye, emitted downwards (+z turned to −y).
    snow.SetLocalPosition({0.0f, 7.0f, 0.0f});
    // The turn is relative to the parent, so the emitter tilts along with it.
    snow.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& flakes = snow.AddComponent<engine::ParticleSystem>();
    flakes.playOnAwake = true;
    flakes.SetMaxParticles(600);
    flakes.lifetime = 9.0f;
    // 9 s × 66 per second is 594 flakes, just under the 600 allowed; raising either value needs a
    // higher maximum too.
    flakes.emissionRate = 66.0f;  // lifetime × rate ≈ the budget: a steady fall
    flakes.startSpeed = 1.0f;
    flakes.spreadAngle = 30.0f;
    flakes.emitterRadius = 24.0f;
    flakes.startSize = 0.22f;
    flakes.endSize = 0.18f;
    flakes.startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    flakes.endColor = {0.95f, 0.97f, 1.0f, 0.4f};
    // Together with the drag this sets the final speed, gravity / drag: 0.7 / 0.35 = 2 m/s down
    // and 0.25 / 0.35 ≈ 0.7 m/s sideways. Starting at 1 m/s, a flake sinks about 15 m in its 9 s,
    // well past the eye 7 m below the emitter.
    flakes.gravity = {0.25f, -0.7f, 0.1f};  // a light breeze
    flakes.drag = 0.35f;                    // falls at about 2 m/s
    flakes.texture = engine::textures::SoftDot();
    return snow;
}

}  // namespace scenes

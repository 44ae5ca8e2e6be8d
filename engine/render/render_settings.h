#pragma once
// A scene's look: fog, ambient light and sky. Put one on an object of the scene; it goes with
// the scene when another loads. Without one the defaults below are used.
#include <memory>

#include "engine/render/color.h"
#include "engine/render/scene_renderable.h"
#include "engine/render/texture.h"

namespace engine {

enum class FogMode {
    Off,
    Linear,        // none before fogStart, full at fogEnd (metres)
    Exponential,   // 1 − e^(−density·d)
    ExponentialSquared,  // 1 − e^(−(density·d)²)
};

// The sky behind everything: a vertical gradient, or a picture wrapped around the horizon
// (u = heading, v = 0 at the zenith, 1 at the nadir).
struct SkyMaterial {
    Color topColor{0.30f, 0.52f, 0.86f, 1.0f};
    Color horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
    Color bottomColor{0.42f, 0.45f, 0.42f, 1.0f};
    std::shared_ptr<Texture> texture;  // nullptr: the gradient
    float sunSize = 1.0f;              // the sun disc's size, 0 hides it
    // A layer of clouds high over the eye: `clouds` holds their density in red and their
    // light side in green, tiled every cloudRepeat units of (x, z) / height on the layer;
    // cloudCover 0 (none) .. 1 (overcast) of the sky, tinted cloudColor. They hide the sun.
    std::shared_ptr<Texture> clouds;
    float cloudCover = 0.0f;
    float cloudRepeat = 1.6f;
    Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};

    static std::shared_ptr<SkyMaterial> Create() { return std::make_shared<SkyMaterial>(); }
};

class RenderSettings : public SceneRenderable {
public:
    FogMode fogMode = FogMode::Off;
    Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float fogDensity = 0.01f;  // per metre, the exponential modes
    float fogStart = 50.0f;    // metres, linear mode
    float fogEnd = 400.0f;     // metres, linear mode
    Color ambientColor{0.42f, 0.46f, 0.54f, 1.0f};
    std::shared_ptr<SkyMaterial> sky = SkyMaterial::Create();  // nullptr: the default gradient

    // How much fog covers a point `metres` away: 0 none .. 1 all. Cost: one exp.
    float FogAmount(float metres) const;

protected:
    void AddTo(RenderScene& scene) override;
    void RemoveFrom(RenderScene& scene) override;
};

}  // namespace engine

/*
 * Turns a distance into a fog share from 0 to 1, and lists the settings component in its scene.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_scene.h"

namespace engine {

float RenderSettings::FogAmount(float metres) const {
    const float d = std::max(metres, 0.0f);
    switch (fogMode) {
        case FogMode::Off:
            return 0.0f;
        case FogMode::Linear:
            // An empty or reversed range becomes a hard step at fogEnd, which also avoids dividing
            // by zero.
            if (fogEnd <= fogStart) return d >= fogEnd ? 1.0f : 0.0f;
            // With the default 50 to 400 m, a point at 225 m gets 0.5.
            return std::clamp((d - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
        case FogMode::Exponential:
            return 1.0f - std::exp(-fogDensity * d);
        case FogMode::ExponentialSquared: {
            const float k = fogDensity * d;
            return 1.0f - std::exp(-k * k);
        }
    }
    return 0.0f;
}

void RenderSettings::AddTo(RenderScene& scene) { scene.settings_.push_back(this); }
void RenderSettings::RemoveFrom(RenderScene& scene) { std::erase(scene.settings_, this); }

}  // namespace engine

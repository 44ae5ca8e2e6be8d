#pragma once
// Where the sun's shadow map lies: a box along the light that holds the camera's view out to
// the shadow distance. The box is sized from the view's shape alone and moved in whole texels,
// so shadow edges stay still while the camera turns and moves.
#include "engine/render/render_math.h"

namespace engine {

struct ShadowView {
    Mat4 viewProjection;  // world to the shadow map's clip space
    Vec3 centre{};        // of the covered ball, world space
    float radius = 0.0f;  // of the covered ball, metres
};

struct ShadowFitInput {
    Vec3 eye{};
    Quat eyeRotation{};
    float fovYDegrees = 60.0f;
    float aspect = 16.0f / 9.0f;
    float nearClip = 0.3f;
    float distance = 80.0f;       // metres from the eye that shadows cover
    Vec3 lightDirection{0, -1, 0};
    int mapSize = 1024;           // texels per side
    float casterMargin = 60.0f;   // metres towards the light for casters outside the ball
    float coverScale = 1.0f;      // times the view's ball: a wider map serves while the eye moves on
};

// Cost: a few dozen flops.
ShadowView FitShadowView(const ShadowFitInput& in);

// Whether `outer` (fitted with the same light and caster margin) holds all of `inner`: its
// ball and the casters' reach towards the light. Cost: a few flops.
bool ShadowViewCovers(const ShadowView& outer, const ShadowView& inner);

}  // namespace engine

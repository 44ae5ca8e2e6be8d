#pragma once
// The sun: parallel light shining along its object's +z. The brightest active one lights the
// scene and, at quality 1 and up, casts shadows within shadowDistance of the camera.
#include "engine/render/color.h"
#include "engine/render/render_math.h"
#include "engine/render/scene_renderable.h"

namespace engine {

class DirectionalLight : public SceneRenderable {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool castShadows = true;
    float shadowStrength = 0.85f;    // 0: no darkening, 1: only ambient light in shadow
    float shadowDistance = 90.0f;    // metres from the camera that shadows cover at quality 2 (60 % at 1)

    // The unit direction the light travels, world space. Cost: one transform walk.
    Vec3 Direction() const;

protected:
    void AddTo(RenderScene& scene) override;
    void RemoveFrom(RenderScene& scene) override;
};

}  // namespace engine

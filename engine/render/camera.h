#pragma once
// A view of the scene: a perspective camera at its object's pose, looking along the object's
// +z. Every active camera draws, lowest depth first; the highest-depth one draws last (on top).
#include "engine/render/color.h"
#include "engine/render/render_math.h"
#include "engine/render/scene_renderable.h"

namespace engine {

// The part of the window a camera draws into, as fractions 0..1 from the bottom-left corner.
struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

enum class CameraClear {
    Sky,          // the scene's sky behind everything
    SolidColor,   // clearColor behind everything
    DepthOnly,    // draws over what earlier cameras drew
};

class Camera : public SceneRenderable {
public:
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClip = 0.3f;       // metres
    float farClip = 1000.0f;     // metres: the far drawing distance (times the quality's multiplier)
    ViewportRect viewport;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear clear = CameraClear::Sky;
    float depth = 0.0f;          // drawing order among cameras, lowest first

    // World to view space (x right, y up, z forward). Cost: one transform walk.
    Mat4 ViewMatrix() const;
    // View to clip space for a viewport of `aspect` = width / height; the far plane is
    // farClip × farMultiplier.
    Mat4 ProjectionMatrix(float aspect, float farMultiplier = 1.0f) const;
    // Where a world point lands in normalised device coordinates (−1..1; z −1 at near, +1 at
    // far); w ≤ 0 (behind the eye) gives a point with z < −1.
    Vec3 WorldToNdc(Vec3 worldPoint, float aspect, float farMultiplier = 1.0f) const;
    // The viewport of a target of the given size, in pixels: x, y from the bottom-left, w, h ≥ 1.
    void ViewportPixels(int targetWidth, int targetHeight, int& x, int& y, int& w, int& h) const;

protected:
    void AddTo(RenderScene& scene) override;
    void RemoveFrom(RenderScene& scene) override;
};

}  // namespace engine

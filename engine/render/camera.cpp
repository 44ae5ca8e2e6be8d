/*
 * Turns a camera's pose and lens fields into matrices, normalised device coordinates and a pixel
 * rectangle. Out-of-range fields are clamped where they are used, so the public fields keep
 * whatever was assigned. The scene's camera list holds plain pointers, which AddTo and RemoveFrom
 * maintain.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/render_scene.h"

namespace engine {

Mat4 Camera::ViewMatrix() const { return Mat4::View(Object().Position(), Object().Rotation()); }

Mat4 Camera::ProjectionMatrix(float aspect, float farMultiplier) const {
    const float nearPlane = std::max(nearClip, 1e-3f);
    // Far is kept strictly beyond near so the depth range cannot collapse: nearClip 0.3 with
    // farClip 0.1 gives a far plane of 0.3003.
    const float farPlane = std::max(farClip * std::max(farMultiplier, 1e-3f), nearPlane * 1.001f);
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return Mat4::Perspective(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Vec3 Camera::WorldToNdc(Vec3 worldPoint, float aspect, float farMultiplier) const {
    const Vec4 clip = ProjectionMatrix(aspect, farMultiplier) * (ViewMatrix() * Vec4(worldPoint, 1.0f));
    if (clip.w <= 1e-6f) return {0.0f, 0.0f, -2.0f};
    return clip.Xyz() / clip.w;
}

void Camera::ViewportPixels(int targetWidth, int targetHeight, int& x, int& y, int& w, int& h) const {
    auto frac = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const float x0 = frac(viewport.x), y0 = frac(viewport.y);
    const float x1 = frac(viewport.x + viewport.width), y1 = frac(viewport.y + viewport.height);
    x = static_cast<int>(std::lround(x0 * static_cast<float>(targetWidth)));
    y = static_cast<int>(std::lround(y0 * static_cast<float>(targetHeight)));
    // Edges are rounded before subtracting, so viewports that share an edge meet exactly: two
    // halves of a 101-pixel target cover 0 to 51 and 51 to 101.
    w = std::max(1, static_cast<int>(std::lround(x1 * static_cast<float>(targetWidth))) - x);
    h = std::max(1, static_cast<int>(std::lround(y1 * static_cast<float>(targetHeight))) - y);
}

void Camera::AddTo(RenderScene& scene) { scene.cameras_.push_back(this); }
void Camera::RemoveFrom(RenderScene& scene) { std::erase(scene.cameras_, this); }

}  // namespace engine

#include "engine/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ShadowView FitShadowView(const ShadowFitInput& in) {
    // The ball around the view slice [near, distance]: its centre lies on the view axis where
    // it is equally far from the near and far corners (or at the far plane's centre when that
    // is closer), and its radius depends only on the view's shape.
    const float t = std::tan(in.fovYDegrees * 0.5f * Quat::kDegToRad);
    const float k2 = t * t * (1.0f + in.aspect * in.aspect);  // squared half-diagonal per metre of depth
    const float n = std::max(in.nearClip, 0.01f), f = std::max(in.distance, n + 0.1f);
    float along = 0.5f * (n + f) * (1.0f + k2);
    along = std::min(along, f);
    const float radius = std::sqrt((f - along) * (f - along) + f * f * k2) * std::max(in.coverScale, 1.0f);
    const Vec3 forward = in.eyeRotation.Rotate(Vec3::Forward());
    Vec3 centre = in.eye + forward * along;

    const Vec3 dir = Normalized(in.lightDirection);
    const Mat4 rotation = LookAlong(Vec3::Zero(), dir);
    const Vec3 right{rotation.At(0, 0), rotation.At(0, 1), rotation.At(0, 2)};
    const Vec3 up{rotation.At(1, 0), rotation.At(1, 1), rotation.At(1, 2)};
    const float texel = 2.0f * radius / static_cast<float>(std::max(in.mapSize, 1));
    const float cx = Dot(centre, right), cy = Dot(centre, up);
    centre += right * (std::round(cx / texel) * texel - cx) + up * (std::round(cy / texel) * texel - cy);

    const float back = radius + in.casterMargin;
    const Mat4 view = LookAlong(centre - dir * back, dir);
    const Mat4 projection = Mat4::Orthographic(-radius, radius, -radius, radius, 0.0f, back + radius);
    return {projection * view, centre, radius};
}

bool ShadowViewCovers(const ShadowView& outer, const ShadowView& inner) {
    return Distance(outer.centre, inner.centre) + inner.radius <= outer.radius;
}

}  // namespace engine

#include "packages/vehicle/autopilot_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vehicle {
namespace {

// Half the chord of the circle that measures a bend, metres: long enough that a road drawn with
// a point every few metres reads as its true radius, short enough for a 20 m bend.
constexpr float kBendChord = 5.0f;
// Metres of road per curvature sample.
constexpr float kSampleSpacing = 1.0f;
// A segment running against the bus's heading counts this much farther away, metres.
constexpr float kAgainstHeadingPenalty = 10.0f;

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }

bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Of the circle through a, b and c on the ground plane; 0 for points in a line.
float MengerCurvature(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c) {
    const engine::Vec3 ab = Flat(b - a), bc = Flat(c - b), ac = Flat(c - a);
    const float product = engine::Length(ab) * engine::Length(bc) * engine::Length(ac);
    if (product < 1e-6f) return 0.0f;
    return 2.0f * std::abs(ab.z * ac.x - ab.x * ac.z) / product;
}

}  // namespace

AutopilotRoute::AutopilotRoute(const std::vector<engine::Vec3>& points) {
    for (const engine::Vec3& p : points) {
        if (!Finite(p)) continue;
        if (!points_.empty() && engine::Length(Flat(p - points_.back())) < 0.01f) continue;
        points_.push_back(p);
    }
    if (points_.size() < 2) {
        points_.clear();
        return;
    }
    arcs_.reserve(points_.size());
    arcs_.push_back(0.0f);
    for (size_t i = 1; i < points_.size(); ++i) arcs_.push_back(arcs_.back() + engine::Length(Flat(points_[i] - points_[i - 1])));
    const auto samples = static_cast<size_t>(Length() / kSampleSpacing) + 2;
    curvature_.reserve(samples);
    for (size_t i = 0; i < samples; ++i) {
        const float arc = static_cast<float>(i) * kSampleSpacing;
        curvature_.push_back(MengerCurvature(PointAt(arc - kBendChord), PointAt(arc), PointAt(arc + kBendChord)));
    }
}

size_t AutopilotRoute::SegmentAt(float arc) const {
    // The segment whose span holds arc; the first before the start, the last past the end.
    const auto after = std::upper_bound(arcs_.begin(), arcs_.end(), arc);
    const auto index = static_cast<size_t>(std::max<std::ptrdiff_t>(after - arcs_.begin() - 1, 0));
    return std::min(index, points_.size() - 2);
}

engine::Vec3 AutopilotRoute::PointAt(float arc) const {
    if (Empty()) return {};
    const size_t i = SegmentAt(arc);
    const float span = arcs_[i + 1] - arcs_[i];
    const float t = span > 0.0f ? (arc - arcs_[i]) / span : 0.0f;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

engine::Vec3 AutopilotRoute::DirectionAt(float arc) const {
    if (Empty()) return engine::Vec3::Forward();
    const size_t i = SegmentAt(arc);
    return engine::Normalized(Flat(points_[i + 1] - points_[i]));
}

float AutopilotRoute::CurvatureAt(float arc) const {
    if (curvature_.empty()) return 0.0f;
    const float at = std::clamp(arc, 0.0f, Length()) / kSampleSpacing;
    const auto i = std::min(static_cast<size_t>(at), curvature_.size() - 1);
    const size_t j = std::min(i + 1, curvature_.size() - 1);
    const float t = at - static_cast<float>(i);
    return curvature_[i] + (curvature_[j] - curvature_[i]) * std::clamp(t, 0.0f, 1.0f);
}

AutopilotRoute::Projection AutopilotRoute::ProjectOnSegments(engine::Vec3 point, size_t first, size_t last,
                                                             engine::Vec3 heading) const {
    Projection best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = first; i <= last && i + 1 < points_.size(); ++i) {
        const engine::Vec3 a = Flat(points_[i]);
        const engine::Vec3 ab = Flat(points_[i + 1]) - a;
        const engine::Vec3 ap = Flat(point) - a;
        const float spanSquared = engine::Dot(ab, ab);
        const float t = spanSquared > 0.0f ? std::clamp(engine::Dot(ap, ab) / spanSquared, 0.0f, 1.0f) : 0.0f;
        const engine::Vec3 offset = ap - ab * t;
        const float against = engine::Dot(ab, heading) < 0.0f ? kAgainstHeadingPenalty : 0.0f;
        const float distance = engine::Length(offset) + against;
        if (distance < bestDistance) {
            bestDistance = distance;
            // Right of travel: x right, z forward, so (z, -x) of the direction points right.
            const engine::Vec3 right = engine::Normalized(engine::Vec3{ab.z, 0.0f, -ab.x});
            best.arc = arcs_[i] + (arcs_[i + 1] - arcs_[i]) * t;
            best.lateral = engine::Dot(offset, right);
        }
    }
    return best;
}

AutopilotRoute::Projection AutopilotRoute::ProjectNear(engine::Vec3 point, float hintArc, float behind, float ahead) const {
    if (Empty()) return {};
    return ProjectOnSegments(point, SegmentAt(hintArc - behind), SegmentAt(hintArc + ahead), {});
}

AutopilotRoute::Projection AutopilotRoute::Project(engine::Vec3 point, engine::Vec3 heading) const {
    if (Empty()) return {};
    return ProjectOnSegments(point, 0, points_.size() - 2, heading);
}

}  // namespace vehicle

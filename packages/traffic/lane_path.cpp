/*
 * The constructor does the measuring once: it filters the points, sums the distance to each and
 * records the sharp bends. PointAt and DirectionAt then find their segment through SegmentAt,
 * while Project goes the other way, from a position to a distance. points_ and distances_ have the
 * same size, and the lookups depend on distances_ never decreasing.
 */
#include "packages/traffic/lane_path.h"

#include <algorithm>
#include <cmath>

namespace traffic {
namespace {
constexpr float kSamePoint = 1e-4f;            // metres
constexpr float kCornerRadians = 0.01745329f;  // one degree
constexpr float kLongestCornerSide = 10.0f;    // metres of a segment that shape a sharp corner
constexpr float kPi = 3.14159265358979f;
}  // namespace

float AngleBetween(engine::Vec3 a, engine::Vec3 b) {
    float la = engine::Length(a), lb = engine::Length(b);
    if (la <= 1e-9f || lb <= 1e-9f) return 0.0f;
    // Rounding can push the cosine of parallel directions just past 1, where acos would give NaN.
    float c = std::clamp(engine::Dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c);
}

// The arc may use up half of the shorter side, which leaves the other half for a bend at the far
// end. A right angle between 6 m and 20 m sides gives 6 / (2 · tan 45°) = 3 m. The angle must be
// above zero; callers skip anything under one degree.
float CornerRadius(float radians, float sideA, float sideB, float maxSide) {
    float side = std::min({sideA, sideB, maxSide});
    // Held just below a half turn, since the tangent grows without bound at 90 degrees.
    float half = std::min(radians, kPi - 1e-3f) * 0.5f;
    return side / (2.0f * std::tan(half));
}

float YawDegrees(engine::Vec3 direction) {
    return std::atan2(direction.x, direction.z) * (180.0f / kPi);
}

LanePath::LanePath(const std::vector<engine::Vec3>& points) {
    for (const auto& p : points) {
        // Compared with the last point kept, not the last one read, so a run of tiny steps still
        // adds a point once it has moved far enough.
        if (!points_.empty() && engine::Distance(points_.back(), p) < kSamePoint) continue;
        points_.push_back(p);
    }
    float total = 0.0f;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += engine::Distance(points_[i - 1], points_[i]);
        distances_.push_back(total);
    }
    // End points are left out because a bend needs a segment on both sides; joints between paths
    // are handled by CarRoute::AddPiece.
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        engine::Vec3 in = points_[i] - points_[i - 1], out = points_[i + 1] - points_[i];
        float angle = AngleBetween(in, out);
        if (angle < kCornerRadians) continue;
        float radius = CornerRadius(angle, engine::Length(in), engine::Length(out), kLongestCornerSide);
        corners_.push_back({distances_[i], radius});
    }
}

size_t LanePath::SegmentAt(float distance) const {
    if (points_.size() < 2) return 0;
    // With distances 0, 5, 12, a distance of 5 gives segment 1; 12 would give 2 and is pulled back
    // to 1, the last segment.
    auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
    size_t after = static_cast<size_t>(it - distances_.begin());
    if (after == 0) return 0;
    return std::min(after - 1, points_.size() - 2);
}

engine::Vec3 LanePath::PointAt(float distance) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || distance <= 0.0f) return points_.front();
    if (distance >= Length()) return points_.back();
    size_t i = SegmentAt(distance);
    float span = distances_[i + 1] - distances_[i];
    float t = span > 0.0f ? (distance - distances_[i]) / span : 0.0f;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

engine::Vec3 LanePath::DirectionAt(float distance) const {
    if (Empty()) return {};
    size_t i = SegmentAt(distance);
    return engine::Normalized(points_[i + 1] - points_[i]);
}

engine::Vec3 LanePath::StartDirection() const {
    return Empty() ? engine::Vec3{} : engine::Normalized(points_[1] - points_[0]);
}

engine::Vec3 LanePath::EndDirection() const {
    if (Empty()) return {};
    size_t n = points_.size();
    return engine::Normalized(points_[n - 1] - points_[n - 2]);
}

float LanePath::Project(engine::Vec3 point, float* distanceSquared) const {
    float best = 0.0f, bestSq = -1.0f;
    if (points_.size() == 1) {
        engine::Vec3 d = point - points_[0];
        bestSq = engine::Dot(d, d);
    }
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        engine::Vec3 a = points_[i], ab = points_[i + 1] - a;
        float lenSq = engine::Dot(ab, ab);
        // The clamp keeps the nearest point on the segment instead of on the endless line through
        // it.
        float t = lenSq > 0.0f ? std::clamp(engine::Dot(point - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
        engine::Vec3 d = point - (a + ab * t);
        float sq = engine::Dot(d, d);
        if (bestSq < 0.0f || sq < bestSq) {
            bestSq = sq;
            best = distances_[i] + (distances_[i + 1] - distances_[i]) * t;
        }
    }
    // A path without points reports 0 for both results, which looks like a perfect hit, so check
    // Empty() first as CarRoute::Project does.
    if (distanceSquared) *distanceSquared = bestSq < 0.0f ? 0.0f : bestSq;
    return best;
}

}  // namespace traffic

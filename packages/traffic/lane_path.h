#pragma once
// A polyline measured by arc length: the centre line of a lane or of a turn through a junction.
#include <vector>

#include "engine/core/math.h"

namespace traffic {

// A bend of a path, where cars slow down.
struct PathCorner {
    float at = 0.0f;      // arc length of the bend's vertex along the path, metres
    float radius = 0.0f;  // estimated turning radius there, metres
};

class LanePath {
public:
    LanePath() = default;
    // Points in metres, world space; a point repeating the previous one is dropped.
    explicit LanePath(const std::vector<engine::Vec3>& points);

    // Total arc length, metres.
    float Length() const { return distances_.empty() ? 0.0f : distances_.back(); }
    // True when the path has fewer than two distinct points.
    bool Empty() const { return points_.size() < 2; }
    // The points, metres.
    const std::vector<engine::Vec3>& Points() const { return points_; }
    // Arc length at each point, metres (same size as Points()).
    const std::vector<float>& Distances() const { return distances_; }
    // Bends sharper than one degree, by increasing arc length.
    const std::vector<PathCorner>& Corners() const { return corners_; }

    // The point `distance` metres along, clamped to the ends.
    engine::Vec3 PointAt(float distance) const;
    // Unit direction of the segment at `distance` metres along (zero for an empty path).
    engine::Vec3 DirectionAt(float distance) const;
    // Unit direction of the first and of the last segment (zero for an empty path).
    engine::Vec3 StartDirection() const;
    engine::Vec3 EndDirection() const;
    // Arc length of the path point nearest to `point`, metres; its squared distance in m².
    float Project(engine::Vec3 point, float* distanceSquared = nullptr) const;
    // Index of the segment holding `distance` metres (0 .. points - 2); 0 for an empty path.
    size_t SegmentAt(float distance) const;

private:
    std::vector<engine::Vec3> points_;
    std::vector<float> distances_;
    std::vector<PathCorner> corners_;
};

// Turning radius, metres, of a corner turning by `radians` between segments of the given lengths
// (metres): the largest arc that fits, with each side counted up to `maxSide` metres.
float CornerRadius(float radians, float sideA, float sideB, float maxSide);

// Radians between two directions (0 .. pi); 0 when either is zero.
float AngleBetween(engine::Vec3 a, engine::Vec3 b);

// Compass heading of a direction on the ground, degrees: 0 along +z, 90 along +x.
float YawDegrees(engine::Vec3 direction);

}  // namespace traffic

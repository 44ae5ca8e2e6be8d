#pragma once
// The road an autopilot follows: a polyline measured by arc length, with the projection of a
// point onto it, points ahead along it and its bendiness. Distances along the road and across it
// are measured on the ground plane (x, z); heights come with the points. Pure geometry.
#include <vector>

#include "engine/core/math.h"

namespace vehicle {

class AutopilotRoute {
public:
    // Where a point lies relative to the road.
    struct Projection {
        float arc = 0.0f;      // metres from the start to the nearest road point
        float lateral = 0.0f;  // metres from the road, positive to the right of travel
    };

    AutopilotRoute() = default;
    // `points` in driving order. Points that are not finite and points within 1 cm of the one
    // before are dropped; a road of fewer than two points is empty. Cost: linear in the points.
    explicit AutopilotRoute(const std::vector<engine::Vec3>& points);

    bool Empty() const { return points_.size() < 2; }
    // Metres from the first point to the last, on the ground plane.
    float Length() const { return arcs_.empty() ? 0.0f : arcs_.back(); }
    const std::vector<engine::Vec3>& Points() const { return points_; }

    // The road point `arc` metres from the start; before the start and past the end the first
    // and last segments go on straight (so a lookahead past the end still points the way).
    engine::Vec3 PointAt(float arc) const;
    // Unit driving direction at `arc` on the ground plane (the segment's; ends as PointAt).
    engine::Vec3 DirectionAt(float arc) const;
    // Curvature of the road around `arc`, 1/metres, never negative: from the circle through the
    // road points a few metres either side, so a sharp corner counts as a tight bend.
    float CurvatureAt(float arc) const;

    // The nearest road point to `point` among the segments that reach into
    // [hintArc - behind, hintArc + ahead]. Cost: linear in those segments.
    Projection ProjectNear(engine::Vec3 point, float hintArc, float behind, float ahead) const;
    // The nearest road point to `point` on the whole road; with a `heading` (unit, ground plane),
    // segments that run against it count 10 m farther, so a bus on a loop finds its own side.
    // Cost: linear in the points.
    Projection Project(engine::Vec3 point, engine::Vec3 heading = {}) const;

private:
    Projection ProjectOnSegments(engine::Vec3 point, size_t first, size_t last, engine::Vec3 heading) const;
    size_t SegmentAt(float arc) const;

    std::vector<engine::Vec3> points_;
    std::vector<float> arcs_;       // arc length at each point
    std::vector<float> curvature_;  // one sample per metre of road
};

}  // namespace vehicle

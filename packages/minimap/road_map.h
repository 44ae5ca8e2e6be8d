#pragma once
// The level's roads seen from above, as a graph of points on the ground (x, z; y is ignored),
// and the shortest way along them between two places.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace minimap {

class RoadMap {
public:
    // Adds a road as a polyline; its points are joined to points already on the map that lie
    // within `joinDistance` metres, so crossing roads drawn separately meet.
    void AddRoad(const std::vector<engine::Vec3>& polyline, float joinDistance = 1.0f);
    const std::vector<engine::Vec3>& Points() const { return points_; }
    // Road pieces as pairs of point indices.
    const std::vector<std::pair<int, int>>& Segments() const { return segments_; }
    bool Empty() const { return points_.empty(); }

    // The way from `from` to `to` along the roads: `from`, the road points between the road
    // points nearest to each, then `to`. Without roads, or with no connection: the straight line.
    std::vector<engine::Vec3> Route(engine::Vec3 from, engine::Vec3 to) const;

private:
    int Nearest(engine::Vec3 p) const;
    int AddPoint(engine::Vec3 p, float joinDistance);

    std::vector<engine::Vec3> points_;
    std::vector<std::pair<int, int>> segments_;
    std::vector<std::vector<std::pair<int, float>>> neighbours_;
};

// Distance on the ground, ignoring height.
float GroundDistance(engine::Vec3 a, engine::Vec3 b);

}  // namespace minimap

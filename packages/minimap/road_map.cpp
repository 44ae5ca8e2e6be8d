/*
 * Builds a road graph and finds shortest ways through it. AddRoad turns each polyline into points
 * and two-way links, with AddPoint merging close points so that roads connect. Route snaps both
 * ends to their nearest road points and searches the links between them. Point indices tie the
 * three vectors together, so points must not be removed or reordered.
 */
#include "packages/minimap/road_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace minimap {

float GroundDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

int RoadMap::AddPoint(engine::Vec3 p, float joinDistance) {
    // Takes the first point within reach, not the closest, so the order in which roads are added
    // can decide which point is shared.
    for (size_t i = 0; i < points_.size(); ++i)
        if (GroundDistance(points_[i], p) <= joinDistance) return static_cast<int>(i);
    points_.push_back(p);
    // Grows together with points_, so that a point's index also finds its links.
    neighbours_.emplace_back();
    return static_cast<int>(points_.size() - 1);
}

void RoadMap::AddRoad(const std::vector<engine::Vec3>& polyline, float joinDistance) {
    int previous = -1;
    for (const auto& p : polyline) {
        const int index = AddPoint(p, joinDistance);
        // Two successive points can merge into one; linking that point to itself would add a
        // zero-length piece.
        if (previous >= 0 && previous != index) {
            // Measured between the stored points, which can differ from the polyline's own after
            // merging.
            const float length = GroundDistance(points_[static_cast<size_t>(previous)], points_[static_cast<size_t>(index)]);
            segments_.emplace_back(previous, index);
            neighbours_[static_cast<size_t>(previous)].emplace_back(index, length);
            neighbours_[static_cast<size_t>(index)].emplace_back(previous, length);
        }
        previous = index;
    }
}

int RoadMap::Nearest(engine::Vec3 p) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < points_.size(); ++i) {
        const float d = GroundDistance(points_[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<engine::Vec3> RoadMap::Route(engine::Vec3 from, engine::Vec3 to) const {
    const int start = Nearest(from), goal = Nearest(to);
    // Nearest gives -1 when the map has no points.
    if (start < 0 || goal < 0) return {from, to};
    // Dijkstra over the road points; the maps of one level hold a few hundred.
    std::vector<float> distance(points_.size(), std::numeric_limits<float>::max());
    std::vector<int> previous(points_.size(), -1);
    using Entry = std::pair<float, int>;
    // std::greater puts the smallest distance on top; the default order would yield the largest.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    distance[static_cast<size_t>(start)] = 0.0f;
    open.emplace(0.0f, start);
    while (!open.empty()) {
        auto [d, at] = open.top();
        open.pop();
        // Link lengths are never negative, so the goal's distance is final once it is taken from
        // the queue.
        if (at == goal) break;
        // Entries aren't updated in place; one left behind by a shorter way found later is skipped
        // here.
        if (d > distance[static_cast<size_t>(at)]) continue;
        for (auto [next, length] : neighbours_[static_cast<size_t>(at)]) {
            const float nd = d + length;
            if (nd < distance[static_cast<size_t>(next)]) {
                distance[static_cast<size_t>(next)] = nd;
                previous[static_cast<size_t>(next)] = at;
                open.emplace(nd, next);
            }
        }
    }
    // The start has no predecessor either, so start == goal must not be taken for an unreachable
    // goal.
    if (start != goal && previous[static_cast<size_t>(goal)] < 0) return {from, to};
    std::vector<engine::Vec3> way;
    // Walks back from the goal: for road points A to B this collects B, A, then `from`; reversing
    // gives `from`, A, B, and `to` goes on the end.
    for (int at = goal; at >= 0; at = previous[static_cast<size_t>(at)]) way.push_back(points_[static_cast<size_t>(at)]);
    way.push_back(from);
    std::reverse(way.begin(), way.end());
    way.push_back(to);
    return way;
}

}  // namespace minimap

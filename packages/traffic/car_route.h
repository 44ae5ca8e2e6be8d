#pragma once
// The lanes a car has planned to drive, from the one it is on, joined by the turns between them.
// Distances along the route are metres from the start of the current lane.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "packages/traffic/road_graph.h"

namespace traffic {

// A random lane leaving the node `lane` reaches, never the U-turn when another lane leaves and
// never a hairpin (a turn sharper than 120°) when a gentler way leads; -1 at a dead end or for
// an unknown lane.
int ChooseNextLane(const RoadGraph& graph, int lane, engine::Random& random);

class CarRoute {
public:
    // Most lanes planned at once (the current one included).
    static constexpr int kMostLanes = 5;

    // Starts a route on `lane` of `graph` (which must outlive the route); false for a bad lane.
    bool Reset(const RoadGraph& graph, int lane);
    // Forgets every planned lane.
    void Clear();
    // True when no lane is planned (the car is not on the road).
    bool IsEmpty() const { return lanes_.empty(); }

    // Lanes planned, the current one first.
    int LaneCount() const { return static_cast<int>(lanes_.size()); }
    // Lane index in the graph of planned lane `i` (0 .. LaneCount() - 1), -1 out of range.
    int LaneAt(int i) const;
    // Route distance where planned lane `i` starts and where it ends (its turn starts), metres.
    float LaneStart(int i) const;
    float LaneEnd(int i) const;
    // Route distance where the last planned lane ends, metres.
    float PlannedLength() const;

    // Plans lanes (random choices at each junction) until `distance` metres are covered,
    // kMostLanes are planned or a dead end is reached.
    void Extend(engine::Random& random, float distance);
    // Drops the current lane and its turn; returns how far the route's origin moved, metres.
    float Advance();

    // Point and unit direction of travel `distance` metres along the route.
    engine::Vec3 PointAt(float distance) const;
    engine::Vec3 DirectionAt(float distance) const;
    // Direction from the point `span` metres behind to the one `span` metres ahead (unit).
    engine::Vec3 HeadingAt(float distance, float span) const;
    // Route distance, metres, of the point of the current lane, its turn or the next lane that is
    // nearest to `point`.
    float Project(engine::Vec3 point) const;
    // Calls fn(a, b, distanceOfA) for each straight piece of the route between two distances.
    void ForEachSegment(float from, float to,
                        const std::function<void(engine::Vec3, engine::Vec3, float)>& fn) const;
    // Calls fn(distance, radiusMetres) for each bend between two route distances.
    void ForEachCorner(float from, float to, const std::function<void(float, float)>& fn) const;

private:
    struct Piece {
        const LanePath* path = nullptr;
        float start = 0.0f;        // route distance, metres
        float jointRadius = 0.0f;  // turning radius where it meets the piece before at an angle, metres; 0: smooth
    };
    void AddPiece(const LanePath* path);
    const Piece* PieceAt(float distance) const;

    const RoadGraph* graph_ = nullptr;
    std::vector<int> lanes_;
    std::vector<Piece> pieces_;  // lane, turn, lane, turn, ..., lane
};

}  // namespace traffic

/*
 * Keeps a car's planned lanes as a chain of pieces laid end to end, lane and turn alternating,
 * each knowing the route distance where it starts. Reset lays the first lane, Extend appends turn
 * and lane pairs, and Advance drops the front pair and moves the origin. Queries find the piece
 * holding a route distance, subtract its start and ask the path itself. Pieces point into the
 * graph's own paths, so the graph must stay alive and unchanged while a route uses it.
 */
#include "packages/traffic/car_route.h"

#include <algorithm>

namespace traffic {
namespace {
constexpr float kJointRadians = 0.01745329f;  // one degree
constexpr float kLongestJointSide = 10.0f;    // metres of a segment that shape a sharp joint
}  // namespace

namespace {
constexpr float kHairpinCosine = -0.5f;  // turns sharper than 120°
}  // namespace

int ChooseNextLane(const RoadGraph& graph, int lane, engine::Random& random) {
    if (lane < 0 || lane >= graph.LaneCount()) return -1;
    const auto& outgoing = graph.Nodes()[graph.Lanes()[lane].to].outgoing;
    // A way that doubles back (a lane leaving alongside the one it came in by, as a corner road
    // merging into a street does) is a hairpin across the junction: taken only when nothing else leads.
    const engine::Vec3 in = graph.Lanes()[lane].path.EndDirection();
    std::vector<int> ways, hairpins;
    for (int next : outgoing) {
        if (graph.IsUTurn(lane, next)) continue;
        // Both directions have unit length, so the dot product is the cosine of the turn: a right
        // angle gives 0 and stays an ordinary way, while 150° gives about -0.87 and counts as a
        // hairpin.
        const bool hairpin = engine::Dot(in, graph.Lanes()[static_cast<size_t>(next)].path.StartDirection()) < kHairpinCosine;
        (hairpin ? hairpins : ways).push_back(next);
    }
    if (ways.empty()) ways = hairpins;
    // Only U-turns are left here, so a car at the end of a street turns round instead of stopping.
    if (ways.empty()) ways = outgoing;
    if (ways.empty()) return -1;
    return ways[static_cast<size_t>(random.Range(0, static_cast<int32_t>(ways.size())))];
}

bool CarRoute::Reset(const RoadGraph& graph, int lane) {
    Clear();
    if (lane < 0 || lane >= graph.LaneCount()) return false;
    graph_ = &graph;
    lanes_.push_back(lane);
    AddPiece(&graph.Lanes()[lane].path);
    return true;
}

void CarRoute::Clear() {
    graph_ = nullptr;
    lanes_.clear();
    pieces_.clear();
}

void CarRoute::AddPiece(const LanePath* path) {
    float start = pieces_.empty() ? 0.0f : pieces_.back().start + pieces_.back().path->Length();
    float jointRadius = 0.0f;
    const Piece* previous = nullptr;
    // Looks back past empty pieces: when two lanes meet directly, the turn between them is empty
    // and has no direction to compare with.
    for (auto it = pieces_.rbegin(); it != pieces_.rend() && !previous; ++it)
        if (!it->path->Empty()) previous = &*it;
    if (previous && !path->Empty()) {
        // Two pieces meeting at an angle with no turn path between them.
        float angle = AngleBetween(previous->path->EndDirection(), path->StartDirection());
        if (angle >= kJointRadians) {
            const auto& before = previous->path->Distances();
            float sideA = before.back() - before[before.size() - 2];
            // The sides are the last segment before the joint and the first one after it, since
            // Distances()[1] is the length of the first segment.
            jointRadius = CornerRadius(angle, sideA, path->Distances()[1], kLongestJointSide);
        }
    }
    pieces_.push_back({path, start, jointRadius});
}

int CarRoute::LaneAt(int i) const { return i >= 0 && i < LaneCount() ? lanes_[static_cast<size_t>(i)] : -1; }

float CarRoute::LaneStart(int i) const {
    if (i < 0 || i >= LaneCount()) return 0.0f;
    // Turns sit at the odd indices, so planned lane i is piece 2 * i.
    return pieces_[static_cast<size_t>(2 * i)].start;
}

float CarRoute::LaneEnd(int i) const {
    if (i < 0 || i >= LaneCount()) return 0.0f;
    const Piece& p = pieces_[static_cast<size_t>(2 * i)];
    return p.start + p.path->Length();
}

float CarRoute::PlannedLength() const { return LaneEnd(LaneCount() - 1); }

void CarRoute::Extend(engine::Random& random, float distance) {
    if (!graph_) return;
    // With 80 m lanes, 10 m turns and a distance of 200 m, the plan grows from 80 to 170 to 260 m
    // and stops at three lanes.
    while (LaneCount() < kMostLanes && PlannedLength() < distance) {
        int last = lanes_.back();
        int next = ChooseNextLane(*graph_, last, random);
        if (next < 0) return;
        // Never null, because ChooseNextLane picks from the lanes leaving the node that `last`
        // reaches. The turn must go in before its lane to keep the alternating order.
        AddPiece(graph_->Turn(last, next));
        AddPiece(&graph_->Lanes()[next].path);
        lanes_.push_back(next);
    }
}

float CarRoute::Advance() {
    if (LaneCount() < 2) return 0.0f;
    // The next lane's start equals the current lane plus its turn: 80 m and 12 m give a shift of
    // 92. Callers must take the returned shift off any route distance they hold.
    float shift = pieces_[2].start;
    pieces_.erase(pieces_.begin(), pieces_.begin() + 2);
    lanes_.erase(lanes_.begin());
    for (auto& p : pieces_) p.start -= shift;
    return shift;
}

const CarRoute::Piece* CarRoute::PieceAt(float distance) const {
    const Piece* last = nullptr;
    for (const auto& p : pieces_) {
        if (p.path->Empty()) continue;
        last = &p;
        // A distance exactly on a boundary belongs to the later piece. Past the end the last
        // non-empty piece is returned, and its path clamps to the end point.
        if (distance < p.start + p.path->Length()) return &p;
    }
    return last;
}

engine::Vec3 CarRoute::PointAt(float distance) const {
    const Piece* p = PieceAt(distance);
    return p ? p->path->PointAt(distance - p->start) : engine::Vec3{};
}

engine::Vec3 CarRoute::DirectionAt(float distance) const {
    const Piece* p = PieceAt(distance);
    return p ? p->path->DirectionAt(distance - p->start) : engine::Vec3{};
}

engine::Vec3 CarRoute::HeadingAt(float distance, float span) const {
    float back = std::max(0.0f, distance - span);
    float ahead = std::min(PlannedLength(), distance + span);
    engine::Vec3 d = PointAt(ahead) - PointAt(back);
    // Near a route end the chord is cut short; if both points coincide, it is too short to
    // normalize and the segment's own direction is used.
    return engine::Length(d) > 1e-4f ? engine::Normalized(d) : DirectionAt(distance);
}

float CarRoute::Project(engine::Vec3 point) const {
    float best = 0.0f, bestSq = -1.0f;
    // Stops after the next lane, so a plan that later loops back close to the car cannot pull its
    // position far ahead.
    size_t count = std::min<size_t>(pieces_.size(), 3);
    for (size_t i = 0; i < count; ++i) {
        const Piece& p = pieces_[i];
        if (p.path->Empty()) continue;
        float sq = 0.0f;
        float at = p.path->Project(point, &sq);
        if (bestSq < 0.0f || sq < bestSq) {
            bestSq = sq;
            best = p.start + at;
        }
    }
    return best;
}

void CarRoute::ForEachSegment(float from, float to,
                              const std::function<void(engine::Vec3, engine::Vec3, float)>& fn) const {
    for (const auto& p : pieces_) {
        const LanePath& path = *p.path;
        if (path.Empty() || p.start > to) continue;
        if (p.start + path.Length() < from) continue;
        const auto& pts = path.Points();
        const auto& dist = path.Distances();
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float a = p.start + dist[i], b = p.start + dist[i + 1];
            if (b < from || a > to) continue;
            // Clips the segment to the range: one from 0 to 20 m asked for 5 to 12 m is passed on
            // as 5 to 12, with distance 5.
            float ca = std::max(a, from), cb = std::min(b, to);
            fn(path.PointAt(ca - p.start), path.PointAt(cb - p.start), ca);
        }
    }
}

void CarRoute::ForEachCorner(float from, float to, const std::function<void(float, float)>& fn) const {
    for (const auto& p : pieces_) {
        if (p.start > to) break;
        if (p.path->Empty()) continue;
        // The joint lies at the piece's start, so it is tested before the piece's own bends, which
        // keeps the calls in order of distance.
        if (p.jointRadius > 0.0f && p.start >= from) fn(p.start, p.jointRadius);
        if (p.start + p.path->Length() < from) continue;
        for (const auto& c : p.path->Corners()) {
            float at = p.start + c.at;
            if (at >= from && at <= to) fn(at, c.radius);
        }
    }
}

}  // namespace traffic

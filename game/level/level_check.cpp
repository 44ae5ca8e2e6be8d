// The level geometry checks shared by the level tests and `busline --check-level`.
#include "game/level/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "game/level/level_ground.h"

namespace game {
namespace {

using engine::Vec3;

constexpr float kPointRoundingM = 0.5f;  // level files hold points to 0.01 m; bends measured over them
constexpr float kLegEndM = 5.0f;         // a leg's route starts and ends this near its poses
constexpr float kBridgeSlack = 1.1f;     // a bridge may be this much longer than a square one
constexpr float kBridgeMarkClearM = 10.0f;
constexpr float kMinDriveM = 300.0f;

std::string Number(double value) {
    char text[32];
    // Values that would round to zero are printed as plain 0.0; otherwise -0.04 would read as
    // "-0.0".
    std::snprintf(text, sizeof text, "%.1f", std::fabs(value) < 0.05 ? 0.0 : value);
    return text;
}

std::string At(Vec3 p) {
    std::string at = "(";
    at += Number(p.x);
    at += ", ";
    at += Number(p.z);
    at += ")";
    return at;
}

// Calls nest to name inner fields: Index(Index("roads", 0) + ".points", 3) gives
// "roads[0].points[3]".
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Height is ignored: lengths and distances measured with this are in the ground plane.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance from `p` to the polyline, and the distance along it of the nearest point.
float PolylineDistance(Vec3 p, const std::vector<Vec3>& line, float* at = nullptr, Vec3* nearest = nullptr) {
    // An empty line has no nearest point: the result stays infinite and the outputs are not
    // written.
    float best = std::numeric_limits<float>::infinity(), s = 0.0f;
    // A single point forms no segment, so the loop below would miss it.
    if (line.size() == 1) {
        if (nearest) *nearest = line[0];
        if (at) *at = 0.0f;
        return Flat(p, line[0]);
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        float t = 0.0f;
        const float d = GroundDistanceToSegment(p, line[i - 1], line[i], &t);
        // Strictly less, so where the line passes equally near twice the earlier place is kept.
        if (d < best) {
            best = d;
            // The length of the segments before this one plus the share of this one. With segments
            // of 10 m and 20 m, halfway along the second (t = 0.5) is 10 + 10 = 20 m.
            if (at) *at = s + t * Flat(line[i - 1], line[i]);
            if (nearest) *nearest = line[i - 1] + (line[i] - line[i - 1]) * t;
        }
        s += Flat(line[i - 1], line[i]);
    }
    return best;
}

float Length(const std::vector<Vec3>& line) {
    float total = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) total += Flat(line[i - 1], line[i]);
    return total;
}

// The arguments are x, then z, so heading 0 points along +z and 90 along +x, in degrees from -180
// to 180. These are compared with the poses' yaw, so both must use the same convention.
float Heading(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z) / engine::Quat::kDegToRad; }

float AngleBetween(float a, float b) {
    // The short way round the circle: 350 and 10 differ by 340, which becomes 20.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// The route without points closer than 1 m to the one kept before (projected ends near a road point).
std::vector<Vec3> Thinned(const std::vector<Vec3>& line) {
    std::vector<Vec3> kept;
    for (const Vec3& p : line)
        if (kept.empty() || Flat(kept.back(), p) >= 1.0f) kept.push_back(p);
    // The route must still end at its true end. Points at 0, 10 and 10.4 m keep 0 and 10, and the
    // 10 is then replaced by 10.4. A lone kept point is left, since it is also the start.
    if (!line.empty() && kept.size() > 1 && Flat(kept.back(), line.back()) > 0.0f) kept.back() = line.back();
    return kept;
}

// The line must not be empty. A distance past the end gives the last point, and segments of zero
// length are stepped over so that nothing is divided by zero.
Vec3 PointAlong(const std::vector<Vec3>& line, float s) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const float length = Flat(line[i - 1], line[i]);
        if (s <= length && length > 0.0f) return line[i - 1] + (line[i] - line[i - 1]) * (s / length);
        s -= length;
    }
    return line.back();
}

// The tightest bend of a polyline: the smallest circle through each point and the points 5 m
// before and after it along the line, which the files' rounding barely moves. Also where.
float TightestBendM(const std::vector<Vec3>& line, Vec3* where) {
    constexpr float kBendWindowM = 5.0f;
    float tightest = std::numeric_limits<float>::infinity(), s = 0.0f;
    const float total = Length(line);
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        s += Flat(line[i - 1], line[i]);
        // Nearer than the window to either end there is no point 5 m before or after, so these
        // points are not measured.
        if (s < kBendWindowM || s > total - kBendWindowM) continue;
        const Vec3 a = PointAlong(line, s - kBendWindowM), b = line[i], c = PointAlong(line, s + kBendWindowM);
        const float twiceArea = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
        // Three points in a straight line enclose no area; their circle would be infinitely large,
        // and the division below would fail.
        if (twiceArea < 1e-6f) continue;
        // The radius of the circle through three points is the product of the sides over four
        // times the area. A square corner with 5 m arms has sides 5, 5 and 7.07 and twice the area
        // is 25, so it measures 176.8 / 50 = 3.5 m.
        const float radius = Flat(a, b) * Flat(b, c) * Flat(c, a) / (2.0f * twiceArea);
        if (radius < tightest) {
            tightest = radius;
            *where = b;
        }
    }
    // Infinite when no bend was measured; *where is then left unwritten, so callers should use it
    // only after finding the radius too small.
    return tightest;
}

struct Leg {
    std::string to;    // the goal's field: "stops[1]", "drop_point"
    std::string from;  // the field it leaves: "start", "stops[0]"
    LevelPose fromPose, toPose;
    std::vector<Vec3> route;
};

std::vector<Leg> Legs(const LevelDefinition& level) {
    std::vector<Leg> legs;
    LevelPose from = level.start;
    std::string fromName = "start";
    // Runs one past the last stop, for the leg to the drop point. Two stops give three legs: start
    // to stops[0], stops[0] to stops[1], stops[1] to drop_point. A leg is kept even if its route
    // is empty, so that CheckLegs can report it.
    for (std::size_t s = 0; s <= level.stops.size(); ++s) {
        const bool drop = s == level.stops.size();
        const LevelPose to = drop ? level.dropPoint.pose : level.stops[s].volume.pose;
        const std::string toName = drop ? "drop_point" : Index("stops", s);
        legs.push_back({toName, fromName, from, to, RouteBetween(level, from.position, to.position)});
        from = to;
        fromName = toName;
    }
    return legs;
}

class Problems {
public:
    void Add(const std::string& field, const std::string& what) { list_.push_back(field + ": " + what); }
    // Moves the list out, so it is called once, after the last check.
    std::vector<std::string> Take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
};

void CheckRoads(const LevelDefinition& level, Problems& out) {
    const LevelGround& ground = level.ground;
    const float half = ground.sizeM * 0.5f;
    for (std::size_t r = 0; r < level.roads.size(); ++r) {
        const LevelRoad& road = level.roads[r];
        const std::string path = Index("roads", r);
        if (road.widthM < kMinRoadWidthM)
            out.Add(path + ".width_m", Number(road.widthM) + " m is narrower than " + Number(kMinRoadWidthM) + " m, too narrow for a bus");
        for (std::size_t i = 0; i < road.points.size(); ++i) {
            const Vec3 p = road.points[i];
            const std::string at = Index(path + ".points", i);
            // The ground is centred on the origin, so half its size is the limit for the road's
            // outer edge. On a 200 m square, a 10 m road may have its centre up to 95 m out.
            if (std::fabs(p.x) + road.widthM * 0.5f > half || std::fabs(p.z) + road.widthM * 0.5f > half)
                out.Add(at, "the road's edge runs off the ground (" + Number(ground.sizeM) + " m square about the origin)");
            // Flattening the ground under a road must not cut a wall into a hill.
            const float rise = GroundHeight(ground, p.x, p.z) - ground.baseHeightM - p.y;
            // Road heights count from the ground's base height, which is why both are subtracted.
            // With a base of 2, ground at 5 and a road point at 1.5, the rise is 1.5 m and is
            // reported. A hollow more than 1 m deep counts too, as a negative rise.
            if (std::fabs(rise) > 1.0f)
                out.Add(at, "the ground's hills stand " + Number(rise) + " m from the road's height here; keep hills off the roads");
        }
    }
}

void CheckLegs(const LevelDefinition& level, const std::vector<Leg>& legs, Problems& out) {
    for (const Leg& leg : legs) {
        // Without a route there are no ends, bends or headings to judge, so the rest of the leg is
        // skipped.
        if (leg.route.size() < 2) {
            out.Add(leg.to, "no road leads here from " + leg.from);
            continue;
        }
        if (Flat(leg.route.front(), leg.fromPose.position) > kLegEndM)
            out.Add(leg.from + ".position", "more than " + Number(kLegEndM) + " m from the road it leaves on");
        if (Flat(leg.route.back(), leg.toPose.position) > kLegEndM)
            out.Add(leg.to + ".position", "more than " + Number(kLegEndM) + " m from the road it is reached by");
        // Points almost on top of each other would give a meaningless heading for the first or
        // last segment, so they are thinned out first. The distances to the poses above use the
        // full route.
        const std::vector<Vec3> route = Thinned(leg.route);
        if (route.size() < 2) continue;
        Vec3 where;
        const float bend = TightestBendM(route, &where);
        // The rounding allowance is taken off the limit, so a bend drawn exactly at the minimum is
        // not reported because of rounded coordinates.
        if (bend < kMinBendRadiusM - kPointRoundingM)
            out.Add(leg.to, "the way here from " + leg.from + " bends with a radius of " + Number(bend) + " m at " + At(where) +
                                ", tighter than " + Number(kMinBendRadiusM) + " m");
        // The first and last segments give the directions. A stop is judged twice, as the goal of
        // one leg and as the start of the next, so its yaw must suit both the road in and the road
        // out.
        const float leaves = Heading(route[0], route[1]), arrives = Heading(route[route.size() - 2], route.back());
        if (AngleBetween(leaves, leg.fromPose.yawDeg) > kMaxHeadingErrorDeg)
            out.Add(leg.from + ".yaw_deg", Number(leg.fromPose.yawDeg) + " but the road towards " + leg.to + " leaves heading " +
                                               Number(leaves));
        if (AngleBetween(arrives, leg.toPose.yawDeg) > kMaxHeadingErrorDeg)
            out.Add(leg.to + ".yaw_deg", Number(leg.toPose.yawDeg) + " but the road from " + leg.from + " arrives heading " +
                                             Number(arrives));
    }
    (void)level;
}

void CheckLanes(const LevelDefinition& level, const std::vector<Vec3>& whole, Problems& out) {
    // The first road's width stands for the whole way, here and in CheckRouteMarks.
    const float halfRoad = level.roads.empty() ? 0.0f : level.roads[0].widthM * 0.5f;
    auto onLane = [&](const LevelPose& pose, const std::string& field) {
        Vec3 nearest;
        const float offCentre = PolylineDistance(pose.position, whole, nullptr, &nearest);
        // This close to the centre line the side cannot be judged, so the lane test below is
        // skipped.
        if (offCentre < 1.0f) {
            out.Add(field + ".position", "on the road's centre line; it stands on the right-hand lane");
            return;
        }
        if (offCentre > halfRoad)
            out.Add(field + ".position", Number(offCentre) + " m from the centre of the way, off the road (half its width is " +
                                             Number(halfRoad) + " m)");
        const Vec3 forward = YawForward(pose.yawDeg), side = pose.position - nearest;
        // The sign of this cross product tells the side, positive being right of the direction of
        // travel. With forward along +z, a pose 2 m towards +x gives 2 and passes, and one 2 m
        // towards -x gives -2 and is reported.
        if (side.x * forward.z - side.z * forward.x <= 0.0f)
            out.Add(field + ".position", "on the left-hand lane for its yaw; traffic keeps to the right");
    };
    onLane(level.start, "start");
    for (std::size_t s = 0; s < level.stops.size(); ++s) onLane(level.stops[s].volume.pose, Index("stops", s));
    onLane(level.dropPoint.pose, "drop_point");
}

void CheckRouteMarks(const LevelDefinition& level, const std::vector<Vec3>& whole, Problems& out) {
    const float roadWidth = level.roads.empty() ? 0.0f : level.roads[0].widthM;
    // Below any distance along the way, so a checkpoint right at the start, at 0, still counts as
    // in order.
    float last = -1.0f;
    for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
        const LevelCheckpoint& checkpoint = level.checkpoints[i];
        const std::string path = Index("checkpoints", i);
        float at = 0.0f;
        const float off = PolylineDistance(checkpoint.volume.pose.position, whole, &at);
        if (off > roadWidth * 0.5f) out.Add(path, Number(off) + " m off the way from the start through the stops");
        if (at <= last) out.Add(path, "out of driving order: it comes before the one ahead of it in the list");
        // Each checkpoint is compared with the one just before it, even if that one was misplaced:
        // distances of 50, 200, 120 and 150 m report only the third.
        last = at;
        // Only checkpoints not tied to a stop (stop below 0) have to reach across the whole road.
        if (checkpoint.stop < 0 && checkpoint.volume.size.x < roadWidth)
            out.Add(path + ".size[0]", Number(checkpoint.volume.size.x) + " m does not span the " + Number(roadWidth) + " m road");
    }
    float drop = 0.0f;
    PolylineDistance(level.dropPoint.pose.position, whole, &drop);
    // At this point last holds the final checkpoint's distance; the drop point must lie strictly
    // beyond it.
    if (!level.checkpoints.empty() && drop <= last) out.Add("checkpoints", "the last one lies past the drop point");
    for (std::size_t i = 0; i < level.coins.size(); ++i) {
        const float off = PolylineDistance(level.coins[i], whole);
        if (off > 2.0f) out.Add(Index("coins", i), Number(off) + " m off the way; coins lie on it");
    }
    for (std::size_t i = 0; i < level.gates.size(); ++i) {
        const LevelGate& gate = level.gates[i];
        const float off = PolylineDistance(gate.pose.position, whole);
        if (off > 1.0f) out.Add(Index("gates", i) + ".position", Number(off) + " m off the way; a gate stands across it");
        if (gate.widthM < roadWidth)
            out.Add(Index("gates", i) + ".width_m", Number(gate.widthM) + " m does not span the " + Number(roadWidth) + " m road");
    }
}

void CheckWaterAndPeopleOffRoads(const LevelDefinition& level, Problems& out) {
    const float hollow = std::max(level.ground.cellM, 0.0f) + kPondBankM;  // a pond's shore and bank
    std::vector<std::vector<LevelVolume>> riverWater;
    for (const LevelRiver& river : level.rivers) {
        // The water is computed for one river at a time, in a level holding just the roads and
        // that river, so that a hit can be reported under the river's own index.
        LevelDefinition one;
        one.roads = level.roads;
        one.rivers = {river};
        riverWater.push_back(RiverWaterVolumes(one));
    }
    // Kept across the loop over roads, so that a pond or river is reported once, at the first
    // place found, and not at every sample.
    std::vector<bool> pondReported(level.water.size(), false), riverReported(level.rivers.size(), false);
    for (const LevelRoad& road : level.roads) {
        const float half = road.widthM * 0.5f;
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vec3 a = road.points[i - 1], b = road.points[i];
            // Samples lie at most 1 m apart: 7.3 m gives 8 steps of 0.91 m. At least one step
            // keeps the division below valid for a segment of zero length.
            const int steps = std::max(1, static_cast<int>(std::ceil(Flat(a, b))));
            for (int k = 0; k <= steps; ++k) {
                const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
                for (std::size_t w = 0; w < level.water.size(); ++w) {
                    if (pondReported[w]) continue;
                    // Measured from the road's edge, not its centre. It is negative when the box
                    // lies under the road, which the message shows as 0.
                    const float gap = BoxFootprintDistance(level.water[w], p.x, p.z) - half;
                    if (gap > hollow) continue;
                    out.Add(Index("water", w), "its hollow (shore and bank, " + Number(hollow) + " m beyond the box) reaches road " +
                                                   road.name + " at " + At(p) + "; the box is " + Number(std::max(gap, 0.0f)) +
                                                   " m from the road's edge");
                    pondReported[w] = true;
                }
                for (std::size_t r = 0; r < riverWater.size(); ++r) {
                    if (riverReported[r]) continue;
                    for (const LevelVolume& v : riverWater[r]) {
                        // One centimetre of tolerance, so that water lying exactly at the
                        // clearance is not reported because of rounding.
                        if (BoxFootprintDistance(v, p.x, p.z) > half + kRiverRoadClearanceM - 0.01f) continue;
                        out.Add(Index("rivers", r), "its water reaches road " + road.name + " at " + At(p) + " away from a bridge");
                        riverReported[r] = true;
                        break;
                    }
                }
            }
        }
        for (std::size_t s = 0; s < level.stops.size(); ++s)
            for (std::size_t p = 0; p < level.stops[s].passengers.size(); ++p) {
                // Every passenger is measured against every road, not only the one that serves
                // their stop.
                const float gap = PolylineDistance(level.stops[s].passengers[p].position, road.points) - half;
                if (gap <= kOffRoadClearanceM)
                    out.Add(Index(Index("stops", s) + ".passengers", p) + ".position",
                            "stands on road " + road.name + " (" + Number(gap) + " m from its edge, at least " +
                                Number(kOffRoadClearanceM) + " m off)");
            }
    }
}

void CheckDriveTime(const LevelDefinition& level, const std::vector<Leg>& legs, Problems& out) {
    float length = 0.0f;
    for (const Leg& leg : legs) length += Length(leg.route);
    // Driving time at the layout speed plus a fixed boarding time for each stop. The "30 km/h" in
    // the message is plain text and has to be changed together with kLayoutSpeedMps. A leg without
    // a route adds no length.
    const float needed = length / kLayoutSpeedMps + kBoardingS * static_cast<float>(level.stops.size());
    if (needed > kDriveShareOfTime * static_cast<float>(level.levelTimeS))
        out.Add("level_time_s", "the drive of " + Number(length) + " m takes " + Number(needed) + " s at 30 km/h with " +
                                    Number(kBoardingS) + " s a stop, more than " + Number(kDriveShareOfTime * 100.0f) + " % of " +
                                    std::to_string(level.levelTimeS) + " s");
    if (length <= kMinDriveM) out.Add("roads", "the way from the start to the drop point is " + Number(length) + " m, hardly a drive");
}

void CheckRivers(const LevelDefinition& level, Problems& out) {
    const std::vector<RiverCrossing> crossings = RiverCrossings(level);
    for (std::size_t k = 0; k < level.rivers.size(); ++k)
        if (std::none_of(crossings.begin(), crossings.end(), [k](const RiverCrossing& c) { return c.river == k; }))
            out.Add(Index("rivers", k), "no road crosses it");
    // The places where the bus starts, halts or meets a gate; each must keep clear of every
    // bridge.
    std::vector<std::pair<std::string, Vec3>> marks = {{"start.position", level.start.position},
                                                       {"drop_point.position", level.dropPoint.pose.position}};
    for (std::size_t s = 0; s < level.stops.size(); ++s) marks.push_back({Index("stops", s) + ".position", level.stops[s].volume.pose.position});
    for (std::size_t g = 0; g < level.gates.size(); ++g) marks.push_back({Index("gates", g) + ".position", level.gates[g].pose.position});
    for (const RiverCrossing& c : crossings) {
        const float half = c.bridgeLengthM * 0.5f;
        const std::string river = Index("rivers", c.river);
        const LevelRiver& r = level.rivers[c.river];
        // The bridge length for a right-angled crossing: the river's width plus the bank and 1 m
        // more on each side. A slanting road needs a longer one; if the square bridge is 20 m, up
        // to 22 m is accepted.
        const float square = 2.0f * (r.widthM * 0.5f + kRiverBankM + 1.0f);
        if (c.bridgeLengthM > kBridgeSlack * square)
            out.Add(river, "the road crosses it at " + At(c.point) + " too far from a right angle: a " + Number(c.bridgeLengthM) +
                               " m bridge where a square one is " + Number(square) + " m");
        for (const auto& [field, at] : marks)
            if (Flat(at, c.point) <= half + kBridgeMarkClearM)
                out.Add(field, "on or within " + Number(kBridgeMarkClearM) + " m of the bridge over " + river + " at " + At(c.point));
        // Straight over the deck: every road point on it lies on the crossing's line.
        for (std::size_t ri = 0; ri < level.roads.size(); ++ri)
            for (std::size_t i = 0; i < level.roads[ri].points.size(); ++i) {
                // The offset from the crossing is split into a part along the road's direction and
                // a part across it. With the direction along +z, an offset of 2 in x and 6 in z
                // gives along 6 and across 2.
                const Vec3 d = level.roads[ri].points[i] - c.point;
                const float along = d.x * c.roadDirection.x + d.z * c.roadDirection.z;
                const float across = d.x * c.roadDirection.z - d.z * c.roadDirection.x;
                // Points a full road width or more to the side are taken to belong to another
                // road, and up to 0.5 m counts as straight.
                if (std::fabs(along) <= half && std::fabs(across) < c.roadWidthM && std::fabs(across) > 0.5f)
                    out.Add(Index(Index("roads", ri) + ".points", i),
                            "the road bends on the bridge over " + river + " (" + Number(across) + " m off its straight line)");
            }
    }
    // Away from the bridges no channel cuts into a road, edges included.
    for (std::size_t ri = 0; ri < level.roads.size(); ++ri) {
        const LevelRoad& road = level.roads[ri];
        bool reported = false;
        for (std::size_t i = 1; i < road.points.size() && !reported; ++i) {
            const Vec3 a = road.points[i - 1], b = road.points[i];
            // A unit vector across the segment: for one running along +z it points along +x. The
            // lower bound on the length avoids dividing by zero when two points coincide.
            const Vec3 across = Vec3{b.z - a.z, 0.0f, a.x - b.x} * (1.0f / std::max(Flat(a, b), 1e-3f));
            // The segment's start is tested at one edge, the centre and the other edge, because a
            // channel can cut an edge while missing the centre.
            for (const float side : {-road.widthM * 0.5f, 0.0f, road.widthM * 0.5f}) {
                const Vec3 p = a + across * side;
                const bool onBridge = std::any_of(crossings.begin(), crossings.end(),
                                                  [&](const RiverCrossing& c) { return Flat(p, c.point) <= c.bridgeLengthM * 0.5f + 1.0f; });
                // Near a crossing the channel is expected, with 1 m to spare past the bridge's
                // end. Elsewhere a cut height more than 1 cm from the road's own height means that
                // the channel reaches the road.
                if (onBridge || std::fabs(RiverCutHeight(level, p.x, p.z, p.y) - p.y) <= 0.01f) continue;
                out.Add(Index(Index("roads", ri) + ".points", i - 1),
                        "a river's channel cuts into the road at " + At(p) + " away from a bridge");
                // One report per road: the break leaves the three sides, and this flag ends the
                // walk along the points.
                reported = true;
                break;
            }
        }
    }
}

}  // namespace

std::vector<std::string> LevelGeometryProblems(const LevelDefinition& level) {
    Problems out;
    CheckRoads(level, out);
    const std::vector<Leg> legs = Legs(level);
    CheckLegs(level, legs, out);
    std::vector<Vec3> whole;
    // The legs are joined in driving order, so the distance along this line grows from the start
    // to the drop point, which the order test of the checkpoints relies on.
    for (const Leg& leg : legs) whole.insert(whole.end(), leg.route.begin(), leg.route.end());
    // With no route at all, every mark would be infinitely far from the way. CheckLegs has already
    // reported the missing roads, so these checks are left out.
    if (!whole.empty()) {
        CheckLanes(level, whole, out);
        CheckRouteMarks(level, whole, out);
    }
    CheckWaterAndPeopleOffRoads(level, out);
    CheckDriveTime(level, legs, out);
    CheckRivers(level, out);
    return out.Take();
}

}  // namespace game

/*
 * Scatters scenery over one level and builds it as game objects. PlanDecor seeds one random
 * generator from the level's mode and number and hands it to the planner functions of that mode,
 * which offer items to a Planner; it takes an item only if the footprint keeps clear of roads,
 * water, marked places and what was taken before. DecorateLevel then walks the finished list,
 * groups it by ground square and builds each item either into shared merged meshes or as objects
 * of its own. Planning reads only the level definition and creates no objects. The order of offers
 * and of random draws shapes the result, so a draw added early shifts what follows.
 */
#include "scenes/level_decor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "game/level/level_ground.h"
#include "scenes/city_streets.h"
#include "scenes/level_layers.h"
#include "scenes/level_world.h"
#include "scenes/pedestrians.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_rng.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using game::LevelDefinition;
using game::LevelMode;

constexpr float kDegToRad = engine::Quat::kDegToRad;
constexpr float kFloorM = 3.2f;        // one storey of a city building
constexpr float kSampleStepM = 0.5f;   // footprint outlines are tested at points this far apart
// Neighbouring samples are at most 0.5 m apart, so a point between them lies within 0.25 m of one,
// and its distance to a road can be smaller by no more than that; 0.3 covers it.
constexpr float kSafetyM = 0.3f;       // on top of each clearance, for the sampling
constexpr float kItemGapM = 1.0f;      // between two items' footprints
constexpr float kEdgeMarginM = 6.0f;   // inside the ground's outline
constexpr float kDecorChunkM = 120.0f; // the side of the squares whose scenery shares one static body

using Rng = SceneRng;

// One straight piece of a road's centre line on the ground plane, with half of the road's width
// beside it.
struct Segment {
    float ax, az, bx, bz, halfWidth;
};

struct Rect {  // an oriented rectangle on the ground plane
    float cx, cz, halfX, halfZ, yawDeg;
};

// Points along the local x axis after a turn by the yaw: yaw 0 gives +x, yaw 90 gives −z.
Vec3 Right(float yawDeg) { return {std::cos(yawDeg * kDegToRad), 0.0f, -std::sin(yawDeg * kDegToRad)}; }

// Yaw 0 is +z and yaw 90 is +x; the result lies within −180 to 180 degrees and does not depend on
// the vector's length.
float YawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) / kDegToRad; }

// Distance from (x, z) to a rectangle (0 inside).
float DistanceToRect(const Rect& r, float x, float z) {
    // The point is folded into the rectangle's own frame, where symmetry lets one quadrant stand
    // for all four. With half sizes 3 and 2 and a point 6 m off along both axes, the excesses are
    // 3 and 4 and the distance is 5.
    const Vec3 right = Right(r.yawDeg), forward = game::YawForward(r.yawDeg);
    const float dx = x - r.cx, dz = z - r.cz;
    const float lx = std::fabs(dx * right.x + dz * right.z) - r.halfX;
    const float lz = std::fabs(dx * forward.x + dz * forward.z) - r.halfZ;
    // A negative excess means the point is within the rectangle along that axis, so it must not
    // add to the distance.
    const float ox = std::max(lx, 0.0f), oz = std::max(lz, 0.0f);
    return std::sqrt(ox * ox + oz * oz);
}

// Separating-axis test of two rectangles, each grown by `gap` / 2.
bool Overlap(const Rect& a, const Rect& b, float gap) {
    // A cheap refusal first: if the circles round both rectangles are more than the gap apart, the
    // rectangles are too.
    const float reach = std::hypot(a.halfX, a.halfZ) + std::hypot(b.halfX, b.halfZ) + gap;
    const float dx = b.cx - a.cx, dz = b.cz - a.cz;
    if (dx * dx + dz * dz > reach * reach) return false;
    const Rect* rects[2] = {&a, &b};
    // The two side directions of each rectangle are enough: if two rectangles can be parted by a
    // line at all, one parallel to some side does it.
    for (const Rect* axisOwner : rects) {
        for (const Vec3 axis : {Right(axisOwner->yawDeg), game::YawForward(axisOwner->yawDeg)}) {
            // Starting from the gap makes near misses count as overlaps. Two aligned squares with
            // half sizes 3 and 2 and a gap of 1 need their centres more than 6 m apart.
            float extent = gap;
            for (const Rect* r : rects) {
                const Vec3 rr = Right(r->yawDeg), rf = game::YawForward(r->yawDeg);
                extent += r->halfX * std::fabs(rr.x * axis.x + rr.z * axis.z) + r->halfZ * std::fabs(rf.x * axis.x + rf.z * axis.z);
            }
            if (std::fabs(dx * axis.x + dz * axis.z) > extent) return false;
        }
    }
    return true;
}

// The level's roads, keep-out places and what has been placed so far.
class Planner {
public:
    // Keeps a reference to the level, which must outlive the planner. Roads become segments, one
    // for each pair of neighbouring points, so a road with fewer than two points adds none; the
    // other places to avoid become circles or rectangles already grown by their clearance.
    explicit Planner(const LevelDefinition& level) : level_(level) {
        for (const auto& road : level.roads)
            for (size_t i = 0; i + 1 < road.points.size(); ++i)
                segments_.push_back({road.points[i].x, road.points[i].z, road.points[i + 1].x, road.points[i + 1].z, road.widthM * 0.5f});
        for (const auto& stop : level.stops) {
            points_.push_back({stop.volume.pose.position, kStopClearanceM});
            for (const auto& p : stop.passengers) points_.push_back({p.position, kStopClearanceM * 0.5f});
        }
        points_.push_back({level.dropPoint.pose.position, kDropPointClearanceM});
        points_.push_back({level.start.position, kStopClearanceM});
        // Half the width is added because the circle is drawn round the middle, while the
        // clearance has to hold from the outer ends as well.
        for (const auto& cp : level.checkpoints) points_.push_back({cp.volume.pose.position, kRouteMarkClearanceM + cp.volume.size.x * 0.5f});
        for (const auto& gate : level.gates) points_.push_back({gate.pose.position, kRouteMarkClearanceM + gate.widthM * 0.5f});
        for (const Vec3& coin : level.coins) points_.push_back({coin, kRouteMarkClearanceM});
        // Copied because the level is const and the ponds have to be widened here.
        std::vector<game::LevelVolume> water = level.water;
        // A pond's water shows beyond its box, over its shore to its drawn surface's edge.
        const float shown = game::PondSurfaceMarginM(level.ground);
        for (game::LevelVolume& pond : water) {
            // The margin lies on both sides of the box, hence twice: a 20 m pond with a 1.5 m
            // margin becomes 23 m.
            pond.size.x += 2.0f * shown;
            pond.size.z += 2.0f * shown;
        }
        // River volumes join after the loop above, so the pond margin is not added to them.
        const std::vector<game::LevelVolume> rivers = game::RiverWaterVolumes(level);
        water.insert(water.end(), rivers.begin(), rivers.end());
        for (const auto& w : water)
            water_.push_back({w.pose.position.x, w.pose.position.z, w.size.x * 0.5f + kWaterClearanceM,
                              w.size.z * 0.5f + kWaterClearanceM, w.pose.yawDeg});
        for (const game::RiverCrossing& c : game::RiverCrossings(level))
            points_.push_back({c.point, c.bridgeLengthM * 0.5f + kWaterClearanceM});
        // Half the side of the square that items may use. On ground of 12 m or less it drops to
        // zero or below, and Fits then refuses whatever has a size.
        half_ = level.ground.sizeM * 0.5f - kEdgeMarginM;
    }

    // Distance from (x, z) to the nearest road edge (negative on a road).
    float EdgeDistance(float x, float z) const {
        // With no roads the result stays at the largest float: Fits then takes a place as clear of
        // roads, while ScatterSpots, which also has an upper limit, yields no spots.
        float best = std::numeric_limits<float>::max();
        for (const Segment& s : segments_) {
            // Segments whose box lies farther than the best so far cannot be nearer.
            const float reach = best + s.halfWidth;
            // With a best of 5 m and a half width of 4 m the reach is 9 m: a point 10 m outside
            // the segment's box is at least 6 m from its edge and cannot win. This also holds when
            // the best is negative, on a road.
            if (x < std::min(s.ax, s.bx) - reach || x > std::max(s.ax, s.bx) + reach || z < std::min(s.az, s.bz) - reach ||
                z > std::max(s.az, s.bz) + reach)
                continue;
            best = std::min(best, SegmentDistance(s, x, z) - s.halfWidth);
        }
        return best;
    }

    // The nearest road's direction at (x, z), on the ground plane.
    Vec3 RoadDirection(float x, float z) const {
        float best = std::numeric_limits<float>::max();
        Vec3 dir{0.0f, 0.0f, 1.0f};
        for (const Segment& s : segments_) {
            const float d = SegmentDistance(s, x, z) - s.halfWidth;
            if (d < best) {
                best = d;
                dir = engine::Normalized(Vec3{s.bx - s.ax, 0.0f, s.bz - s.az});
            }
        }
        return dir;
    }

    // True when the item can stand here without touching anything known so far. Changes nothing,
    // so its answer is good only until the next item is placed.
    bool Fits(const DecorItem& item) const {
        const Rect r = RectOf(item);
        // The circle round the footprint is held against the square, not the turned outline, so
        // the item stays inside at whatever yaw it has.
        if (std::fabs(r.cx) + std::hypot(r.halfX, r.halfZ) > half_ || std::fabs(r.cz) + std::hypot(r.halfX, r.halfZ) > half_) return false;
        for (const auto& p : points_)
            if (DistanceToRect(r, p.first.x, p.first.z) < p.second) return false;
        for (const Rect& w : water_)
            if (Overlap(r, w, 0.0f)) return false;
        // The clearance depends on the kind, so a street lamp may stand where a tree would be
        // refused.
        if (!ClearOfRoads(r, RoadClearance(item.kind) + kSafetyM)) return false;
        for (const Rect& other : placed_)
            if (Overlap(r, other, kItemGapM)) return false;
        return true;
    }

    // Adds `item` when it fits; true when it did.
    bool Place(DecorItem item, std::vector<DecorItem>& out) {
        // A refusal, be it for the cap or for the place, leaves both lists as they were, so a
        // caller may move the item and try again. Once placed, the footprint blocks later items:
        // whoever is offered first gets the ground.
        if (out.size() >= kMaxDecorItems || !Fits(item)) return false;
        placed_.push_back(RectOf(item));
        out.push_back(item);
        return true;
    }

    // A point along a road: its position and direction, at `along` metres from its first point.
    struct RoadSpot {
        Vec3 at, dir;
        float halfWidth;
    };
    // Steps along the road from its first point. The step must be above zero, or the inner loop
    // would not end. The last point itself gets no spot, since a segment's end is left out.
    std::vector<RoadSpot> Walk(const game::LevelRoad& road, float step) const {
        std::vector<RoadSpot> spots;
        // Holds how far into the next segment the next spot falls, so that spacing runs on round
        // bends. With a step of 20 over segments of 50 and 30 m, spots come at 0, 20 and 40, then
        // 10 m into the second segment. A segment shorter than the carry gets no spot and just
        // shortens it.
        float carried = 0.0f;
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            const Vec3 a = road.points[i], b = road.points[i + 1];
            const float length = engine::Length(Vec3{b.x - a.x, 0.0f, b.z - a.z});
            // A repeated point has no direction to normalise; skipping it leaves the carry
            // untouched.
            if (length <= 0.0f) continue;
            const Vec3 dir = engine::Normalized(Vec3{b.x - a.x, 0.0f, b.z - a.z});
            float t = carried;
            for (; t < length; t += step) spots.push_back({a + dir * t, dir, road.widthM * 0.5f});
            carried = t - length;  // into the next segment
        }
        return spots;
    }

    float Half() const { return half_; }
    const LevelDefinition& Level() const { return level_; }

private:
    // Projects the point on the segment and clamps to its ends. From (0, 0) to (10, 0), the point
    // (13, 4) projects to 1.3, is clamped to 1 and lies 5 m away. A segment without length is
    // treated as a point.
    static float SegmentDistance(const Segment& s, float x, float z) {
        const float dx = s.bx - s.ax, dz = s.bz - s.az, length2 = dx * dx + dz * dz;
        const float t = length2 > 0.0f ? std::clamp(((x - s.ax) * dx + (z - s.az) * dz) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(s.ax + dx * t - x, s.az + dz * t - z);
    }

    // halfX runs along the item's right and halfZ along its forward, so the yaw an item is given
    // decides which of the two follows the road.
    static Rect RectOf(const DecorItem& item) { return {item.position.x, item.position.z, item.halfX, item.halfZ, item.yawDeg}; }

    // Every point of the outline at least `clearance` from every road edge.
    bool ClearOfRoads(const Rect& r, float clearance) const {
        // The circle round the footprint settles most cases without sampling. A house of half
        // sizes 3.9 and 3.3 has a reach of about 5.1 m: with a clearance of 10.3 it passes from
        // 15.4 m on, is refused below 10.3 m, and only between the two is its outline walked.
        const float centre = EdgeDistance(r.cx, r.cz), reach = std::hypot(r.halfX, r.halfZ);
        if (centre - reach >= clearance) return true;
        if (centre < clearance) return false;
        const Vec3 right = Right(r.yawDeg), forward = game::YawForward(r.yawDeg);
        const Vec3 c{r.cx, 0.0f, r.cz};
        const Vec3 corners[4] = {c - right * r.halfX - forward * r.halfZ, c + right * r.halfX - forward * r.halfZ,
                                 c + right * r.halfX + forward * r.halfZ, c - right * r.halfX + forward * r.halfZ};
        for (int i = 0; i < 4; ++i) {
            const Vec3 a = corners[i], b = corners[(i + 1) % 4];
            // Rounding up keeps the samples no farther apart than kSampleStepM, which kSafetyM
            // counts on; the minimum of one still tests the corner of a side without length.
            const int steps = std::max(1, static_cast<int>(std::ceil(engine::Length(b - a) / kSampleStepM)));
            // The far end of each side is left out, being the first sample of the next one.
            for (int k = 0; k < steps; ++k) {
                const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
                if (EdgeDistance(p.x, p.z) < clearance) return false;
            }
        }
        return true;
    }

    const LevelDefinition& level_;
    std::vector<Segment> segments_;
    std::vector<std::pair<Vec3, float>> points_;  // keep-out centres and their radius
    std::vector<Rect> water_;                      // water outlines grown by their clearance
    // Footprints as placed, not grown; Fits adds the gap when it compares.
    std::vector<Rect> placed_;
    float half_ = 0.0f;
};

// Depends only on mode and number, so a level gets the same seed each time. The sums are unsigned
// and may wrap. Adding one to the mode lets a mode of value zero still count.
uint32_t SeedOf(const LevelDefinition& level) {
    return 0x51ed270bu * (static_cast<uint32_t>(level.mode) + 1u) + 0x2545f491u * static_cast<uint32_t>(level.level + 7);
}

// Houses (with a barn and a fence in Green) set back from the road, their door towards it.
void PlanHomesteads(Planner& planner, Rng& rng, int wanted, bool snow, std::vector<DecorItem>& out) {
    // Spots of all roads go into one list, so a long road draws more houses than a short one.
    std::vector<Planner::RoadSpot> spots;
    for (const auto& road : planner.Level().roads) {
        auto more = planner.Walk(road, 20.0f);
        spots.insert(spots.end(), more.begin(), more.end());
    }
    // Without this the remainder below would divide by zero.
    if (spots.empty()) return;
    int built = 0;
    // Tries are limited as well as houses: on a crowded level fewer than wanted are built, and the
    // loop still ends.
    for (int attempt = 0; attempt < 60 && built < wanted; ++attempt) {
        const auto& spot = spots[rng.Next() % spots.size()];
        const float side = rng.Unit() < 0.5f ? -1.0f : 1.0f;
        // A quarter turn of the road's direction, flat and of unit length: for a road along +z it
        // is +x, or −x on the other side.
        const Vec3 away = Vec3{spot.dir.z, 0.0f, -spot.dir.x} * side;
        // Facing away from the road puts the house's −z side, where BuildGabled sets the door,
        // towards it.
        const float yaw = YawOf(away);
        const float setBack = spot.halfWidth + 17.0f + rng.Range(0.0f, 8.0f);
        // The half sizes are for the roof, which overhangs the 7.0 by 5.6 m walls. They must be
        // kept in step with the sizes BuildItem passes to BuildGabled.
        DecorItem house{snow ? DecorKind::SnowHouse : DecorKind::House, spot.at + away * (setBack + 3.2f), yaw, 3.9f, 3.3f, 6.2f,
                        rng.Next() % 3};
        if (!planner.Place(house, out)) continue;
        ++built;
        if (rng.Unit() < 0.6f) {
            const float along = rng.Unit() < 0.5f ? -12.5f : 12.5f;
            // The barn goes 12.5 m along the road from the house. Less their half widths of 3.9
            // and 5.2 m this leaves 3.4 m, well over the gap Fits asks for between items.
            DecorItem barn{DecorKind::Barn, house.position + spot.dir * along + away * 3.0f, yaw, 5.2f, 4.4f, 8.0f, rng.Next() % 2};
            // A silo or two stands beside a Green farm's barn, on its far side from the house.
            if (planner.Place(barn, out) && !snow && rng.Unit() < 0.75f) {
                const float r = rng.Range(2.0f, 2.6f), h = rng.Range(10.0f, 14.0f);
                const Vec3 beyond = spot.dir * (along > 0.0f ? 1.0f : -1.0f);
                // Leaves 1.2 m between barn and silo, just above the 1 m item gap; a smaller
                // figure would have Place refuse it.
                DecorItem silo{DecorKind::Silo, barn.position + beyond * (5.2f + 1.2f + r) + away * rng.Range(-2.0f, 2.0f), yaw, r, r, h,
                               rng.Next() % 2};
                if (planner.Place(silo, out) && rng.Unit() < 0.4f) {
                    // Place took a copy, so the first silo stays put while this one moves away
                    // from the road by a diameter and 1.3 m.
                    silo.position = silo.position + away * (2.0f * r + 1.3f);
                    planner.Place(silo, out);
                }
            }
        }
        if (!snow || rng.Unit() < 0.5f) {
            const float length = rng.Range(16.0f, 26.0f);
            // The extra quarter turn lays the fence's long side, halfZ, along the road. At 11.5 m
            // from the edge it clears the 10.3 m it needs and stays in front of the house, whose
            // near side is at least 16.9 m off.
            DecorItem fence{DecorKind::Fence, spot.at + away * (spot.halfWidth + 11.5f), yaw + 90.0f, 0.2f, length * 0.5f, 1.2f, 0};
            planner.Place(fence, out);
        }
    }
}

// Farmland along the roads: blocks of long strips running away from the road, each its own crop,
// a hedge or a fence between neighbours and a fence along the front, set back off the verge.
void PlanFarmland(Planner& planner, Rng& rng, std::vector<DecorItem>& out) {
    // These three fit closely together. The fence needs 10.3 m plus its 0.2 m half thickness, so
    // 10.6 just passes; its back at 10.8 leaves 1.2 m to the fields at 12; and a hedge 1 m thick
    // in a 3.2 m gap leaves 1.1 m on each side. Fits wants 1 m between items, so narrowing any of
    // them can make the fences or hedges vanish.
    constexpr float kFrontFenceM = 10.6f;  // from the road's edge to the front fence
    constexpr float kFieldFromM = 12.0f;   // from the road's edge to the fields
    constexpr float kBetweenM = 3.2f;      // between two strips, where the hedge or fence runs
    // Counted over all roads and both sides. The limit is looked at before a block starts, so the
    // last block, of up to four strips, can take it to 63.
    size_t fields = 0;
    for (const auto& road : planner.Level().roads) {
        const auto spots = planner.Walk(road, 10.0f);
        for (const float side : {-1.0f, 1.0f}) {
            // Begins zero to three spots in, up to 30 m, so that the two sides of a road need not
            // start level.
            size_t next = static_cast<size_t>(rng.Next() % 4);
            while (next < spots.size() && fields < 60) {
                const auto& spot = spots[next];
                const Vec3 away = Vec3{spot.dir.z, 0.0f, -spot.dir.x} * side;
                const float yaw = YawOf(spot.dir);
                const int strips = 2 + static_cast<int>(rng.Next() % 3);
                float along = 0.0f;
                int laid = 0;
                uint32_t look = rng.Next() % kFieldLooks;
                for (int k = 0; k < strips; ++k) {
                    const float width = rng.Range(14.0f, 24.0f), depth = rng.Range(40.0f, 75.0f);
                    const Vec3 centre = spot.at + spot.dir * (along + width * 0.5f) + away * (spot.halfWidth + kFieldFromM + depth * 0.5f);
                    // Adds between 1 and kFieldLooks − 1 before the remainder, which can never
                    // come round to the same look.
                    look = (look + 1 + rng.Next() % (kFieldLooks - 1)) % kFieldLooks;  // never two of a kind side by side
                    // With the yaw along the road, halfX holds the depth and halfZ the width. The
                    // first strip that does not fit ends the block, so the strips laid stay side
                    // by side without a hole.
                    if (!planner.Place({DecorKind::Field, centre, yaw, depth * 0.5f, width * 0.5f, 0.0f, look}, out)) break;
                    ++laid;
                    ++fields;
                    along += width + kBetweenM;
                    // Placed before the next strip is tried, so a block cut short still has a
                    // hedge or fence on that side.
                    if (k + 1 < strips) {  // the boundary to the next strip, running away from the road
                        const Vec3 edge = spot.at + spot.dir * (along - kBetweenM * 0.5f) +
                                          away * (spot.halfWidth + kFieldFromM + depth * 0.5f);
                        if (rng.Unit() < 0.55f)
                            planner.Place({DecorKind::Hedge, edge, yaw + 90.0f, 0.5f, depth * 0.5f, rng.Range(1.4f, 2.0f), rng.Next() % 2}, out);
                        else
                            planner.Place({DecorKind::Fence, edge, yaw + 90.0f, 0.2f, depth * 0.5f, 1.2f, 0}, out);
                    }
                }
                if (laid > 0) {
                    // Takes off the gap counted after the last strip: widths of 15 and 20 m give
                    // 41.4 m along and a front of 38.2 m.
                    const float length = along - kBetweenM;
                    const Vec3 front = spot.at + spot.dir * (length * 0.5f) + away * (spot.halfWidth + kFrontFenceM);
                    planner.Place({DecorKind::Fence, front, yaw, 0.2f, length * 0.5f, 1.2f, 0}, out);
                }
                // Spots are 10 m apart, so metres are divided by ten. After 41.4 m and a draw of 4
                // the sum is 11.14, cut to 11 spots or 110 m. Where nothing was laid it moves on
                // by 20 m. The step is at least 2, so the loop ends.
                next += static_cast<size_t>(laid > 0 ? along / 10.0f + 3.0f + static_cast<float>(rng.Next() % 10) : 2.0f);
            }
        }
    }
}

// Marker poles along both edges of the ploughed roads, beyond the snow banks, so that the road's
// line shows from afar.
void PlanSnowPoles(Planner& planner, std::vector<DecorItem>& out) {
    // The pole's clearance is 3.3 m with the safety margin, and its half width adds 0.08, so 3.4
    // only just passes; a smaller offset would have the poles refused.
    constexpr float kFromEdgeM = 3.4f, kEveryM = 36.0f;
    int poles = 0;
    for (const auto& road : planner.Level().roads)
        for (const auto& spot : planner.Walk(road, kEveryM * 0.5f)) {
            const float side = (poles % 2 == 0) ? 1.0f : -1.0f;  // each side every kEveryM, staggered
            const Vec3 away = Vec3{spot.dir.z, 0.0f, -spot.dir.x} * side;
            // Counts tries, not poles that stand: a refused pole still changes the side, which
            // keeps the stagger and spacing past a crossing. The limit of 240 holds for the whole
            // level.
            ++poles;
            if (poles > 240) return;
            planner.Place({DecorKind::SnowPole, spot.at + away * (spot.halfWidth + kFromEdgeM), YawOf(spot.dir), 0.08f, 0.08f, 2.2f, 0}, out);
        }
}

// Spots over the whole ground on a jittered grid, shuffled, with their distance to the roads.
struct Spot {
    // A candidate place on the ground plane; edge is its distance to the nearest road edge, kept
    // so that Woodland need not measure it again.
    float x, z, edge;
};
// Only spots whose distance to the roads lies between nearest and farthest are kept; the cell must
// be above zero for the loops to advance.
std::vector<Spot> ScatterSpots(const Planner& planner, Rng& rng, float cell, float nearest, float farthest) {
    std::vector<Spot> spots;
    const float half = planner.Half();
    for (float z = -half + cell * 0.5f; z < half; z += cell)
        for (float x = -half + cell * 0.5f; x < half; x += cell) {
            // A shift of at most 0.45 of a cell keeps each spot in its own cell, so two spots in
            // neighbouring 8 m cells stay at least 0.8 m apart.
            const float px = x + rng.Range(-0.45f, 0.45f) * cell, pz = z + rng.Range(-0.45f, 0.45f) * cell;
            const float edge = planner.EdgeDistance(px, pz);
            if (edge >= nearest && edge <= farthest) spots.push_back({px, pz, edge});
        }
    // A Fisher–Yates shuffle. The callers stop at a maximum number of plants, and in grid order
    // that would fill the ground from one corner and leave the rest bare.
    for (size_t i = spots.size(); i > 1; --i) std::swap(spots[i - 1], spots[rng.Next() % i]);
    return spots;
}

// How likely a tree grows at a spot: woods in patches, rows along the roadside.
float Woodland(const LevelDefinition& level, const Spot& s, uint32_t seed) {
    // Keeps the division sound on very small ground; u and v then run from 0 to 1 across the
    // level, one tile of the noise.
    const float size = std::max(1.0f, level.ground.sizeM);
    const float u = s.x / size + 0.5f, v = s.z / size + 0.5f;
    const float patch = engine::textures::TileableNoise(u, v, 8, 3, seed % 1000u);
    // Turns soft noise into patches with a fairly sharp border: 0.5 and below is no wood, 0.6
    // gives 0.6, and from about 0.67 on it is full.
    const float woods = std::clamp((patch - 0.5f) * 6.0f, 0.0f, 1.0f);
    const float roadside = s.edge < 24.0f ? 0.25f : 0.0f;
    const float farOff = s.edge > 70.0f ? 0.6f : 1.0f;
    // With woods of 0.6, a spot 15 m from the road gets 0.03 + 0.57 + 0.25 = 0.85, and one 90 m
    // away gets 0.6 × 0.6 = 0.36. The sum can pass 1, which simply means a tree is tried for
    // certain.
    return (0.03f + 0.95f * woods + roadside) * farOff;
}

// Farms and fields go first because they need large free areas; trees and bushes then fill what is
// left, and Fits keeps them off the fields.
void PlanGreen(Planner& planner, Rng& rng, uint32_t seed, std::vector<DecorItem>& out) {
    PlanHomesteads(planner, rng, 3 + static_cast<int>(rng.Next() % 3), false, out);
    PlanFarmland(planner, rng, out);
    // The lower limit only drops spots that could not pass anyway; Place still tests the whole
    // crown with the safety margin.
    const auto spots = ScatterSpots(planner, rng, 8.0f, RoadClearance(DecorKind::Tree), 110.0f);
    int trees = 0, bushes = 0;
    for (const Spot& s : spots) {
        if (trees >= 230 && bushes >= 70) break;
        const float chance = Woodland(planner.Level(), s, seed);
        // A spot that wins the tree draw but has no room stays empty and gets no bush. Once the
        // trees are at their limit the draw is skipped and the remaining spots go to the bushes.
        if (trees < 230 && rng.Unit() < chance) {
            const uint32_t variant = rng.Next() % 4;
            const float crown = variant == 1 ? rng.Range(1.3f, 1.8f) : rng.Range(2.0f, 3.4f);
            const float height = variant == 1 ? rng.Range(9.0f, 13.0f) : rng.Range(5.5f, 9.5f);
            // Draws inside braces are made from left to right by the language's rules, so yaw
            // comes before anything drawn later in the list. Arguments in plain parentheses have
            // no such order.
            if (planner.Place({DecorKind::Tree, {s.x, 0.0f, s.z}, rng.Range(0.0f, 360.0f), crown, crown, height, variant}, out)) ++trees;
        } else if (bushes < 70 && rng.Unit() < 0.12f) {
            const float r = rng.Range(0.8f, 1.6f);
            if (planner.Place({DecorKind::Bush, {s.x, 0.0f, s.z}, rng.Range(0.0f, 360.0f), r, r * rng.Range(0.7f, 1.0f), r * 1.2f,
                               rng.Next() % 2}, out))
                ++bushes;
        }
    }
}

// Works as PlanGreen does, with poles in place of farmland and rocks in place of bushes.
void PlanSnow(Planner& planner, Rng& rng, uint32_t seed, std::vector<DecorItem>& out) {
    PlanHomesteads(planner, rng, 3 + static_cast<int>(rng.Next() % 2), true, out);
    PlanSnowPoles(planner, out);
    const auto spots = ScatterSpots(planner, rng, 8.0f, RoadClearance(DecorKind::Pine), 110.0f);
    int pines = 0, rocks = 0;
    for (const Spot& s : spots) {
        if (pines >= 200 && rocks >= 35) break;
        const float chance = Woodland(planner.Level(), s, seed) * 1.1f;
        if (pines < 200 && rng.Unit() < chance) {
            // Height follows from the radius, so pines keep their slender shape: a radius of 2 m
            // gives 6.4 to 8.4 m.
            const float radius = rng.Range(1.8f, 3.0f), height = radius * rng.Range(3.2f, 4.2f);
            if (planner.Place({DecorKind::Pine, {s.x, 0.0f, s.z}, rng.Range(0.0f, 360.0f), radius, radius, height, rng.Next() % 3}, out))
                ++pines;
        } else if (rocks < 35 && rng.Unit() < 0.1f) {
            const float r = rng.Range(0.8f, 2.4f);
            if (planner.Place({DecorKind::Rock, {s.x, 0.0f, s.z}, rng.Range(0.0f, 360.0f), r, r * rng.Range(0.6f, 0.9f), r * 0.7f,
                               rng.Next() % 2}, out))
                ++rocks;
        }
    }
}

// Street fronts: buildings along both sides of every street, set back by the pavement, and
// lamps along the kerb.
void PlanCity(Planner& planner, Rng& rng, std::vector<DecorItem>& out) {
    // The same sum Fits asks for, 6.3 m, so on a straight street a front stands as near the road
    // as it is allowed to.
    const float clearance = RoadClearance(DecorKind::Building) + kSafetyM;
    // At least 1, as it is divided by below.
    const float centreReach = std::max(1.0f, planner.Half());
    for (const auto& road : planner.Level().roads) {
        for (const float side : {-1.0f, 1.0f}) {
            const auto spots = planner.Walk(road, 4.0f);
            float freeFrom = 0.0f;  // the next building starts past the last one
            for (size_t i = 0; i < spots.size(); ++i) {
                // Spot i lies 4 × i metres along the road. A building 18 m wide at spot 5 with a 4
                // m gap gives 20 + 18 + 4 = 42, so the next try is spot 11. After a refusal
                // freeFrom stays, and the next spot is tried with a new size.
                if (static_cast<float>(i) * 4.0f < freeFrom) continue;
                const auto& spot = spots[i];
                const Vec3 away = Vec3{spot.dir.z, 0.0f, -spot.dir.x} * side;
                const float width = rng.Range(14.0f, 26.0f), depth = rng.Range(14.0f, 26.0f);
                // The spot marks the building's near end, so its middle is half a width further
                // along.
                const Vec3 front = spot.at + spot.dir * (width * 0.5f);
                // Runs from 1 at the level's origin to 0 at the edge of the usable ground, so the
                // tall buildings gather in the middle.
                const float central = 1.0f - std::min(1.0f, std::hypot(front.x, front.z) / centreReach);
                // Halfway out, with draws of 3 and 8, it is 2 + int(3 + 0.5 × 8) = 9 floors, or
                // 28.8 m.
                const int floors = 2 + static_cast<int>(rng.Range(0.0f, 4.0f) + central * rng.Range(2.0f, 10.0f));
                const Vec3 at = front + away * (spot.halfWidth + clearance + depth * 0.5f);
                // The variant keeps the whole random number: BuildItem takes the colour from its
                // remainder by 6 and the roof box from its higher bits.
                DecorItem building{DecorKind::Building, at, YawOf(away), width * 0.5f, depth * 0.5f, static_cast<float>(floors) * kFloorM,
                                   rng.Next()};
                if (planner.Place(building, out)) freeFrom = static_cast<float>(i) * 4.0f + width + rng.Range(2.0f, 6.0f);
            }
        }
        // One lamp each 44 m on alternating sides, thus 88 m apart along one kerb.
        const auto lamps = planner.Walk(road, 44.0f);
        for (size_t i = 0; i < lamps.size(); ++i) {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const Vec3 away = Vec3{lamps[i].dir.z, 0.0f, -lamps[i].dir.x} * side;
            const Vec3 at = lamps[i].at + away * (lamps[i].halfWidth + 1.8f);
            // Turned back towards the road, because BuildItem hangs the lamp's head out along its
            // forward direction.
            planner.Place({DecorKind::StreetLamp, at, YawOf(away * -1.0f), 0.2f, 0.2f, 7.0f, 0}, out);
        }
    }
}

// A cone of radius 0.5 from its rim (y 0) to its tip (y 1), v = 1 at the tip; closed below.
std::shared_ptr<engine::Mesh> Cone(int slices) {
    engine::MeshData d;
    const float slope = 0.5f;  // radius over height, for the side normals
    // One column more than slices: the first and last lie at the same place but carry u 0 and 1,
    // so the texture does not run backwards across the last slice.
    for (int i = 0; i <= slices; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(slices), a = u * 6.28318531f;
        const Vec3 rim{0.5f * std::sin(a), 0.0f, 0.5f * std::cos(a)};
        // For a cone, the outward normal rises by radius over height, here 0.5 to 1; a flat normal
        // would light it like a cylinder.
        const Vec3 normal = engine::Normalized(Vec3{std::sin(a), slope, std::cos(a)});
        // The tip is repeated in each column, so that each has its own normal and u there. Rims
        // get even indices and tips odd ones, which the triangles below rely on.
        d.positions.insert(d.positions.end(), {rim, Vec3{0.0f, 1.0f, 0.0f}});
        d.normals.insert(d.normals.end(), {normal, normal});
        d.uvs.insert(d.uvs.end(), {engine::Vec2{u, 0.0f}, engine::Vec2{u, 1.0f}});
    }
    for (int i = 0; i < slices; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        d.indices.insert(d.indices.end(), {b, b + 1, b + 2});  // clockwise seen from outside
    }
    const auto centre = static_cast<uint32_t>(d.positions.size());
    // The centre follows all columns: with 10 slices it is vertex 22. The base reuses the rim
    // vertices of the side.
    d.positions.push_back({0.0f, 0.0f, 0.0f});
    d.normals.push_back({0.0f, -1.0f, 0.0f});
    d.uvs.push_back({0.5f, 0.0f});
    for (int i = 0; i < slices; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        // The rim is taken backwards here, so that the face looks down.
        d.indices.insert(d.indices.end(), {centre, b + 2, b});
    }
    return engine::Mesh::Create(std::move(d), "Cone");
}

// A unit box whose sides carry the facade's uvs and whose top reads the texture's corner (wall).
std::shared_ptr<engine::Mesh> BuildingBox() {
    auto box = engine::primitives::Cube();
    engine::MeshData d = box->Data();
    // Works on a copy of the cube's data, so the plain cube is untouched. A uv of zero stays zero
    // under whatever tiling Facade sets, so the roof shows one plain colour.
    for (size_t i = 0; i < d.positions.size(); ++i)
        if (d.normals[i].y > 0.5f) d.uvs[i] = {0.0f, 0.0f};
    return engine::Mesh::Create(std::move(d), "Building");
}

// A field's picture, 128² tiling every 8 m: u runs along the road, v away from it, so that the
// rows run away from the road as a driver sees farmland. Looks as kFieldLooks orders them.
std::shared_ptr<engine::Texture> FieldTexture(uint32_t look) {
    engine::ImageData img;
    img.width = img.height = 128;
    // Filled with 255 first, as the loop writes only three of each pixel's four bytes and the
    // alpha has to stay opaque.
    img.rgba.assign(128 * 128 * 4, 255);
    const uint32_t seed = 61u + look * 13u;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float u = static_cast<float>(x) / 128.0f, v = static_cast<float>(y) / 128.0f;
            const float n = engine::textures::TileableNoise(u, v, 4, 3, seed), fine = engine::textures::TileableNoise(u, v, 32, 1, seed + 1);
            // A whole number of waves per tile makes the rows meet where one tile ends and the
            // next starts.
            const float row = 0.5f + 0.5f * std::cos(u * 6.28318531f * 16.0f);  // 16 rows a tile: half a metre apart
            float r = 0, g = 0, b = 0;
            switch (look) {
                case 0:  // ploughed earth: dark furrows, lighter ridges
                    r = 0.30f + 0.12f * row + 0.06f * n + 0.04f * fine;
                    g = 0.22f + 0.08f * row + 0.04f * n + 0.03f * fine;
                    b = 0.15f + 0.05f * row + 0.03f * n;
                    break;
                case 1:  // young crop: bright green rows over brown earth
                    r = 0.30f + 0.12f * row + 0.05f * n;
                    g = 0.24f + 0.40f * row + 0.08f * n + 0.04f * fine;
                    b = 0.14f + 0.02f * row;
                    break;
                case 2:  // ripe grain: gold, a little rippled
                    r = 0.72f + 0.08f * n + 0.05f * fine - 0.04f * row;
                    g = 0.60f + 0.07f * n + 0.04f * fine - 0.04f * row;
                    b = 0.28f + 0.04f * n;
                    break;
                default:  // meadow: pale, dry green, mottled, flecked with flowers
                    r = 0.50f + 0.10f * n + 0.05f * fine;
                    g = 0.58f + 0.08f * n + 0.05f * fine;
                    b = 0.28f + 0.04f * n;
                    if (fine > 0.8f) { r += 0.35f; g += 0.3f; b += 0.2f; }
                    break;
            }
            const size_t i = (static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4;
            // The clamp is needed: a meadow flower can bring green to 0.58 + 0.08 + 0.05 + 0.30 =
            // 1.01, and times 255 that no longer fits a byte.
            img.rgba[i] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f);
            img.rgba[i + 1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
            img.rgba[i + 2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f);
        }
    return engine::textures::MakeGroundTexture(std::move(img));
}

std::shared_ptr<engine::Material> FieldMaterial(uint32_t look) {
    auto m = engine::Material::Create(Color::White(), FieldTexture(look));
    m->specular = 0.02f;
    return m;
}

// The meshes and materials one call shares among all its items.
struct Kit {
    // The shapes are one unit across, so the scale given to a piece is its size in metres. The one
    // exception to a centred origin is the cone, which stands on y 0.
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Mesh> sphere = engine::primitives::Sphere(0.5f, 12, 8);
    std::shared_ptr<engine::Mesh> cylinder = engine::primitives::Cylinder(0.5f, 1.0f, 8);
    std::shared_ptr<engine::Mesh> cone = Cone(10);
    std::shared_ptr<engine::Mesh> building = BuildingBox();
    std::shared_ptr<engine::Material> bark = Paint({0.34f, 0.24f, 0.16f, 1}, 0.02f);
    std::shared_ptr<engine::Material> birch = Paint({0.85f, 0.83f, 0.78f, 1}, 0.05f);
    std::array<std::shared_ptr<engine::Material>, 4> leaves{Paint({0.20f, 0.42f, 0.16f, 1}, 0.04f), Paint({0.29f, 0.50f, 0.18f, 1}, 0.04f),
                                                          Paint({0.16f, 0.34f, 0.17f, 1}, 0.04f), Paint({0.42f, 0.58f, 0.22f, 1}, 0.04f)};
    std::shared_ptr<engine::Material> bush = Paint({0.18f, 0.36f, 0.14f, 1}, 0.03f);
    std::shared_ptr<engine::Material> pine = engine::Material::Create(Color::White(), engine::textures::SnowyPine());
    std::shared_ptr<engine::Material> rock = Paint({0.48f, 0.48f, 0.50f, 1}, 0.1f);
    std::shared_ptr<engine::Material> snowyRock = Paint({0.78f, 0.80f, 0.84f, 1}, 0.1f);
    std::array<std::shared_ptr<engine::Material>, 3> walls{Paint({0.93f, 0.89f, 0.80f, 1}, 0.05f), Paint({0.86f, 0.80f, 0.66f, 1}, 0.05f),
                                                         Paint({0.80f, 0.84f, 0.86f, 1}, 0.05f)};
    std::array<std::shared_ptr<engine::Material>, 3> logs{Paint({0.45f, 0.28f, 0.18f, 1}, 0.05f), Paint({0.55f, 0.22f, 0.16f, 1}, 0.05f),
                                                        Paint({0.38f, 0.30f, 0.24f, 1}, 0.05f)};
    std::array<std::shared_ptr<engine::Material>, 3> roofs{Paint({0.62f, 0.22f, 0.16f, 1}, 0.1f), Paint({0.30f, 0.32f, 0.38f, 1}, 0.1f),
                                                         Paint({0.45f, 0.30f, 0.20f, 1}, 0.1f)};
    std::shared_ptr<engine::Material> barnRed = Paint({0.58f, 0.16f, 0.12f, 1}, 0.05f);
    std::shared_ptr<engine::Material> snowRoof = Paint({0.92f, 0.94f, 0.97f, 1}, 0.2f);
    std::shared_ptr<engine::Material> dark = Paint({0.22f, 0.17f, 0.14f, 1});
    std::shared_ptr<engine::Material> window = Paint({0.20f, 0.28f, 0.36f, 1}, 0.8f);
    std::shared_ptr<engine::Material> litWindow = Glow({1.0f, 0.82f, 0.5f, 1});
    std::shared_ptr<engine::Material> brick = Paint({0.55f, 0.30f, 0.24f, 1});
    std::shared_ptr<engine::Material> fence = Paint({0.60f, 0.48f, 0.34f, 1}, 0.03f);
    std::shared_ptr<engine::Material> roofTop = Paint({0.36f, 0.36f, 0.38f, 1}, 0.1f);
    std::shared_ptr<engine::Material> lampPost = Paint({0.22f, 0.24f, 0.26f, 1}, 0.5f);
    std::shared_ptr<engine::Material> lampHead = Glow({1.0f, 0.93f, 0.75f, 1});
    std::shared_ptr<engine::Material> hedge = Paint({0.17f, 0.33f, 0.13f, 1}, 0.03f);
    std::shared_ptr<engine::Material> hedgeDark = Paint({0.13f, 0.27f, 0.12f, 1}, 0.03f);
    std::array<std::shared_ptr<engine::Material>, 2> silo{Paint({0.70f, 0.72f, 0.74f, 1}, 0.5f), Paint({0.84f, 0.82f, 0.76f, 1}, 0.1f)};
    std::shared_ptr<engine::Material> poleBody = Paint({0.90f, 0.36f, 0.10f, 1}, 0.2f);
    std::shared_ptr<engine::Material> poleBand = Paint({0.08f, 0.08f, 0.09f, 1}, 0.2f);
    std::shared_ptr<engine::Material> poleTop = Glow({1.0f, 0.95f, 0.72f, 1});
    // The order must match the cases of FieldTexture, as an item's variant picks from here.
    std::array<std::shared_ptr<engine::Material>, kFieldLooks> fields{FieldMaterial(0), FieldMaterial(1), FieldMaterial(2), FieldMaterial(3)};
    std::shared_ptr<engine::Texture> facade = engine::textures::Facade();
    std::map<std::pair<uint32_t, int>, std::shared_ptr<engine::Material>> facades;  // (colour, floors)

    // Makes a facade material on first request and returns the stored one after that. Only colour
    // and floors form the key, so the first building of a pair sets the tiling across for the
    // others. The reference stays valid while the kit lives, since a map does not move its
    // entries.
    const std::shared_ptr<engine::Material>& Facade(uint32_t colour, int floors, float widthM) {
        auto& m = facades[{colour, floors}];
        if (!m) {
            static constexpr Color kColours[] = {{0.93f, 0.88f, 0.78f, 1}, {0.80f, 0.80f, 0.82f, 1}, {0.86f, 0.74f, 0.58f, 1},
                                                 {0.74f, 0.46f, 0.36f, 1}, {0.66f, 0.74f, 0.82f, 1}, {0.95f, 0.95f, 0.93f, 1}};
            m = engine::Material::Create(kColours[colour % 6], facade);
            m->specular = 0.25f;
            // One repeat of the texture per storey upwards and one for about 3.6 m across, at
            // least two: a mean width of 20 m gives 5.56, rounded to 6.
            m->tiling = {std::max(2.0f, std::round(widthM / 3.6f)), static_cast<float>(floors)};
        }
        return m;
    }
};

// Used as object names. The switch has no default, so a compiler can point out a kind that was
// added but not named.
const char* KindName(DecorKind kind) {
    switch (kind) {
        case DecorKind::Tree: return "Tree";
        case DecorKind::Bush: return "Bush";
        case DecorKind::House: return "House";
        case DecorKind::Barn: return "Barn";
        case DecorKind::Fence: return "Fence";
        case DecorKind::Pine: return "Pine";
        case DecorKind::SnowHouse: return "SnowHouse";
        case DecorKind::Rock: return "Rock";
        case DecorKind::Building: return "Building";
        case DecorKind::StreetLamp: return "StreetLamp";
        case DecorKind::Field: return "Field";
        case DecorKind::Hedge: return "Hedge";
        case DecorKind::Silo: return "Silo";
        case DecorKind::SnowPole: return "SnowPole";
    }
    return "Decor";
}

float BaseHeight(const LevelDefinition& level, const DecorItem& item) {
    // The lowest ground under the footprint, so nothing hangs over a slope.
    const Vec3 right = Right(item.yawDeg), forward = game::YawForward(item.yawDeg);
    // Five points are read: the centre and the four corners. The builders sink their pieces
    // somewhat below this height, so no gap shows under the higher parts either.
    float lowest = FlattenedGroundHeight(level, item.position.x, item.position.z);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) {
            const Vec3 p = item.position + right * (item.halfX * sx) + forward * (item.halfZ * sz);
            lowest = std::min(lowest, FlattenedGroundHeight(level, p.x, p.z));
        }
    return lowest;
}

// A static box on `o` (its own frame, metres), part of the nearest static body above it.
void SolidBox(GameObject& o, Vec3 size, Vec3 center) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetCenter(center);
}

// An upright capsule on a piece scaled as (sx, height, sz) from a unit mesh centred on it: a
// trunk or a post, `radiusM` thick, its whole height.
void SolidTrunk(GameObject& piece, float radiusM) {
    const Vec3 scale = piece.LocalScale();
    // The piece's scale also acts on its collider, so the radius is divided by it: 0.25 m on a
    // trunk scaled 0.45 becomes 0.56. A height of 1 then spans the whole piece. The scale must be
    // set before this call; the 0.01 guards against dividing by zero.
    piece.AddComponent<engine::CapsuleCollider>().SetRadiusAndHeight(radiusM / std::max({scale.x, scale.z, 0.01f}), 1.0f);
}

// A gabled house: walls of w × h × d (ridge along z), two roof slopes, a door and windows at −z.
void BuildGabled(engine::World& world, GameObject& house, const Kit& kit, Vec3 size, const std::shared_ptr<engine::Material>& walls,
                 const std::shared_ptr<engine::Material>& roof, bool chimney, bool lit) {
    const float w = size.x, h = size.y, d = size.z, sunk = 1.0f;
    // Reaches 1 m below the base to hide uneven ground: with h 3.8 the box is 4.8 high round y
    // 1.4, from −1.0 to 3.8.
    Piece(world, &house, "Walls", kit.cube, walls, {0.0f, (h - sunk) * 0.5f, 0.0f}, {w, h + sunk, d});
    // Half the width measured along a 30 degree slope, plus 0.3 m for the eaves: 4.34 m for a
    // house 7 m wide.
    const float slope = 0.5f * w / std::cos(30.0f * kDegToRad) + 0.3f;
    // The roof's height above the walls a quarter of the width from the middle, which is where
    // each slab has its centre; for 7 m it is about 1.01 m.
    const float rise = 0.25f * w * std::tan(30.0f * kDegToRad);
    for (const float side : {-1.0f, 1.0f})
        Piece(world, &house, side < 0 ? "RoofLeft" : "RoofRight", kit.cube, roof, {side * w * 0.25f, h + rise + 0.1f, 0.0f},
              {slope, 0.3f, d + 0.7f}, {0.0f, 0.0f, -side * 30.0f});
    // A box half as wide as the house and as high as the roof is at that point, so its upper edges
    // meet the slopes without coming through.
    Piece(world, &house, "Gable", kit.cube, walls, {0.0f, h + rise * 0.5f, 0.0f}, {w * 0.5f, rise, d - 0.1f});
    // Solid from below the lowest ground under it to the ridge, walls and all.
    SolidBox(house, {w, h + rise + sunk, d}, {0.0f, (h + rise - sunk) * 0.5f, 0.0f});
    Piece(world, &house, "Door", kit.cube, kit.dark, {w * 0.18f, 1.1f, -d * 0.5f - 0.03f}, {1.1f, 2.2f, 0.1f});
    Piece(world, &house, "Window", kit.cube, lit ? kit.litWindow : kit.window, {-w * 0.24f, h * 0.55f, -d * 0.5f - 0.03f}, {1.3f, 1.1f, 0.1f});
    if (chimney) Piece(world, &house, "Chimney", kit.cube, kit.brick, {w * 0.3f, h + rise * 1.6f, d * 0.2f}, {0.7f, 1.8f, 0.7f});
}

// The fields, fences, hedges and poles of one square of the ground, as one mesh per material in
// world space: a few draws for hundreds of pieces, and the square's bounds to cull by.
class MergedParts {
public:
    // A copy of `mesh` scaled by `size`, turned by `yawDeg` and put at `at`.
    void Add(const std::shared_ptr<engine::Material>& material, const engine::Mesh& mesh, Vec3 at, float yawDeg, Vec3 size) {
        engine::MeshData& out = parts_[material];
        const engine::MeshData& in = mesh.Data();
        const Vec3 right = Right(yawDeg), forward = game::YawForward(yawDeg);
        // Taken before the new vertices go in: the mesh's indices count from zero and have to be
        // shifted past what other pieces put here already.
        const auto base = static_cast<uint32_t>(out.positions.size());
        for (size_t i = 0; i < in.positions.size(); ++i) {
            const Vec3 p = in.positions[i];
            out.positions.push_back(at + right * (p.x * size.x) + Vec3{0.0f, p.y * size.y, 0.0f} + forward * (p.z * size.z));
            const Vec3 n = in.normals[i];
            // Normals are divided by the scale where positions are multiplied, or a flattened
            // sphere would be lit like a round one. No part of the size may therefore be zero.
            out.normals.push_back(engine::Normalized(right * (n.x / size.x) + Vec3{0.0f, n.y / size.y, 0.0f} + forward * (n.z / size.z)));
            // Fills in for a mesh without uvs, since the arrays must stay equally long.
            out.uvs.push_back(i < in.uvs.size() ? in.uvs[i] : engine::Vec2{});
        }
        for (const uint32_t index : in.indices) out.indices.push_back(base + index);
    }

    // A field laid on the ground: a grid of cells no larger than the ground's, `lift` above it.
    void AddField(const std::shared_ptr<engine::Material>& material, game::LevelTerrain& terrain, const DecorItem& item, float cellM,
                  float lift) {
        engine::MeshData& out = parts_[material];
        flat_[material] = true;  // lies on the ground: casts no shadow
        const Vec3 right = Right(item.yawDeg), forward = game::YawForward(item.yawDeg);
        // A side of 75 m with 8 m cells needs 9.4, so it gets 10 cells of 7.5 m; rounding up keeps
        // them within the limit.
        const int nx = std::max(1, static_cast<int>(std::ceil(item.halfX * 2.0f / cellM)));
        const int nz = std::max(1, static_cast<int>(std::ceil(item.halfZ * 2.0f / cellM)));
        const auto base = static_cast<uint32_t>(out.positions.size());
        constexpr float kTileM = 8.0f;
        for (int iz = 0; iz <= nz; ++iz)
            for (int ix = 0; ix <= nx; ++ix) {
                const float lx = -item.halfX + item.halfX * 2.0f * static_cast<float>(ix) / static_cast<float>(nx);
                const float lz = -item.halfZ + item.halfZ * 2.0f * static_cast<float>(iz) / static_cast<float>(nz);
                const Vec3 p = item.position + right * lx + forward * lz;
                const float h = terrain.HeightAt(p.x, p.z);
                // The height difference over 2 m, so half of it is the slope: a rise of 0.4 m
                // towards +x tilts the normal to (−0.2, 1, 0) before it is normalised.
                const float dx = terrain.HeightAt(p.x + 1.0f, p.z) - terrain.HeightAt(p.x - 1.0f, p.z);
                const float dz = terrain.HeightAt(p.x, p.z + 1.0f) - terrain.HeightAt(p.x, p.z - 1.0f);
                out.positions.push_back({p.x, h + lift, p.z});
                out.normals.push_back(engine::Normalized(Vec3{-dx * 0.5f, 1.0f, -dz * 0.5f}));
                // The two are swapped on purpose: the field's local z runs along the road and
                // becomes u, the axis across which FieldTexture draws its rows.
                out.uvs.push_back({lz / kTileM, lx / kTileM});
            }
        const auto row = static_cast<uint32_t>(nx + 1);
        for (int iz = 0; iz < nz; ++iz)
            for (int ix = 0; ix < nx; ++ix) {
                const uint32_t a = base + static_cast<uint32_t>(iz) * row + static_cast<uint32_t>(ix), b = a + 1, c = a + row, d = c + 1;
                // Clockwise from above, as the ground's own triangles (left-handed world).
                out.indices.insert(out.indices.end(), {a, c, d, a, d, b});
            }
    }

    // Makes one child of the parent per material and empties the collection, as the mesh data is
    // moved out. Call it once all pieces are in.
    void Emit(engine::World& world, GameObject& parent) {
        for (auto& [material, data] : parts_) {
            if (data.indices.empty()) continue;
            GameObject& o = world.CreateObject("Merged", &parent);
            auto& renderer = o.AddComponent<engine::MeshRenderer>(engine::Mesh::Create(std::move(data), "DecorMerged"), material);
            // The mark belongs to the material, not the piece: an upright piece sharing a field's
            // material would lose its shadow too. A material without a mark reads as false and
            // casts one.
            renderer.castShadows = !flat_[material];
        }
        parts_.clear();
        flat_.clear();
    }

private:
    // Sorted by the materials' addresses, so the order of the merged objects may differ between
    // runs and should not be relied on.
    std::map<std::shared_ptr<engine::Material>, engine::MeshData> parts_;
    std::map<std::shared_ptr<engine::Material>, bool> flat_;
};

// Builds the kinds that merge: fields, fences, hedges and marker poles. Fences and hedges get
// their solid box on an object of their own; the rest is geometry in `merged`.
bool BuildMerged(engine::World& world, GameObject& chunk, const Kit& kit, const LevelDefinition& level, game::LevelTerrain& terrain,
                 const DecorItem& item, MergedParts& merged) {
    // Returns false, having built nothing, for kinds that do not merge; DecorateLevel then passes
    // the item to BuildItem. Fields and poles return early and so get no collider.
    const Vec3 forward = game::YawForward(item.yawDeg);
    switch (item.kind) {
        case DecorKind::Field: {
            // Follows the ground's own cell size so that the field bends with it, but within 2 to
            // 8 m, which bounds the number of vertices.
            const float cell = std::clamp(level.ground.cellM, 2.0f, 8.0f);
            merged.AddField(kit.fields[item.variant % kFieldLooks], terrain, item, cell, 0.14f);
            return true;
        }
        case DecorKind::Fence: {
            const float length = item.halfZ * 2.0f;
            // Posts stand at least 3 m apart on longer fences: 20 m gives 7 posts with gaps of
            // 3.33 m. The minimum of two keeps the division below from being by zero.
            const int posts = std::max(2, static_cast<int>(length / 3.0f) + 1);
            const float gap = length / static_cast<float>(posts - 1);
            float last = 0.0f;
            for (int i = 0; i < posts; ++i) {
                const Vec3 at = item.position + forward * (-item.halfZ + gap * static_cast<float>(i));
                const float ground = terrain.HeightAt(at.x, at.z);
                // From 0.2 m below the ground to 1.1 m above, on the ground at this post, so the
                // fence follows a slope step by step.
                merged.Add(kit.fence, *kit.cube, {at.x, ground + 0.45f, at.z}, item.yawDeg, {0.14f, 1.3f, 0.14f});
                if (i > 0) {  // two rails to the post before, level at the lower of the two
                    const Vec3 mid = at - forward * (gap * 0.5f);
                    for (const float y : {0.55f, 0.95f})
                        merged.Add(kit.fence, *kit.cube, {mid.x, std::min(ground, last) + y, mid.z}, item.yawDeg, {0.06f, 0.12f, gap + 0.14f});
                }
                last = ground;
            }
            break;
        }
        case DecorKind::Hedge: {
            const float length = item.halfZ * 2.0f;
            const int clumps = std::max(2, static_cast<int>(length / 2.6f) + 1);
            // Has a generator of its own, seeded from the hedge's place, so its shape does not
            // hang on what was built before it. The added one keeps the seed from being zero.
            Rng shape(static_cast<uint32_t>(std::fabs(item.position.x) * 131.0f + std::fabs(item.position.z) * 17.0f) + 1u);
            for (int i = 0; i < clumps; ++i) {
                // The clumps are 3.6 m long with their outer centres 1.2 m inside the ends. On a
                // 50 m hedge the 20 clumps stand about 2.5 m apart, so they overlap into one body.
                const Vec3 at = item.position + forward * (-item.halfZ + 1.2f + (length - 2.4f) * static_cast<float>(i) / static_cast<float>(clumps - 1));
                const float ground = terrain.HeightAt(at.x, at.z), h = item.height * shape.Range(0.85f, 1.1f);
                merged.Add((i + item.variant) % 3 == 0 ? kit.hedgeDark : kit.hedge, *kit.sphere, {at.x, ground + h * 0.42f, at.z},
                           item.yawDeg + shape.Range(-8.0f, 8.0f), {item.halfX * 2.6f, h * 1.15f, 3.6f});
            }
            break;
        }
        case DecorKind::SnowPole: {
            const float ground = terrain.HeightAt(item.position.x, item.position.z);
            const Vec3 at{item.position.x, ground, item.position.z};
            // Starts 0.4 m under the ground and ends at 0.9 of the height, where the bright top
            // takes over: for 2.2 m, at 1.98 m.
            merged.Add(kit.poleBody, *kit.cube, at + Vec3{0.0f, item.height * 0.45f - 0.2f, 0.0f}, item.yawDeg, {0.09f, item.height * 0.9f + 0.4f, 0.09f});
            merged.Add(kit.poleBand, *kit.cube, at + Vec3{0.0f, item.height * 0.72f, 0.0f}, item.yawDeg, {0.1f, 0.18f, 0.1f});
            merged.Add(kit.poleTop, *kit.cube, at + Vec3{0.0f, item.height * 0.95f, 0.0f}, item.yawDeg, {0.1f, item.height * 0.1f, 0.11f});
            return true;
        }
        default: return false;
    }
    // Solid from below the lowest ground under it to its top, as one box.
    GameObject& o = world.CreateObject(KindName(item.kind), &chunk);
    o.SetLocalPosition({item.position.x, BaseHeight(level, item), item.position.z});
    o.SetLocalEulerAngles({0.0f, item.yawDeg, 0.0f});
    const float top = item.kind == DecorKind::Hedge ? item.height : 1.3f;
    // Reaches from 0.9 m below the base to the top, for a fence −0.9 to 1.3. The extra 0.14 m in
    // length covers the end posts, which stand centred on the fence's ends.
    SolidBox(o, {item.halfX * 2.0f, top + 0.9f, item.halfZ * 2.0f + 0.14f}, {0.0f, (top - 0.9f) * 0.5f, 0.0f});
    return true;
}

// Two switches: kinds in the first are placed straight in the chunk's frame and return, the rest
// get an object with the position and yaw, and their pieces use local coordinates. The kit is not
// const because Facade adds to it.
void BuildItem(engine::World& world, GameObject& decor, Kit& kit, const LevelDefinition& level, const DecorItem& item) {
    const float ground = BaseHeight(level, item);
    const Vec3 base{item.position.x, ground, item.position.z};
    const float yaw = item.yawDeg;
    switch (item.kind) {
        case DecorKind::Tree: {
            const bool isBirch = item.variant == 3;
            // What is left under the crown. The ranges in PlanGreen keep it above zero: the lowest
            // tree of 5.5 m with the widest crown of 3.4 m still has 0.74 m. Change them together.
            const float crown = item.halfX, trunkH = item.height - crown * (item.variant == 1 ? 2.2f : 1.4f);
            GameObject& trunk = Piece(world, &decor, "TreeTrunk", kit.cylinder, isBirch ? kit.birch : kit.bark,
                                      base + Vec3{0.0f, trunkH * 0.5f - 0.2f, 0.0f}, {0.45f, trunkH + 0.4f, 0.45f});
            SolidTrunk(trunk, 0.25f);
            // The place adds to the choice, so trees of one variant differ in colour: variant 2 at
            // x −13.6 gives 2 + 13 = 15, remainder 3.
            const auto& leaves = kit.leaves[(item.variant + static_cast<uint32_t>(std::fabs(item.position.x))) % kit.leaves.size()];
            if (item.variant == 1)  // a tall poplar
                Piece(world, &decor, "TreeCrown", kit.sphere, leaves, base + Vec3{0.0f, item.height - crown * 2.0f, 0.0f},
                      {crown * 2.0f, crown * 4.4f, crown * 2.0f}, {0.0f, yaw, 0.0f});
            else if (item.variant == 2) {  // two clumps
                Piece(world, &decor, "TreeCrown", kit.sphere, leaves, base + Vec3{0.0f, trunkH + crown * 0.5f, 0.0f},
                      {crown * 2.0f, crown * 1.5f, crown * 2.0f}, {0.0f, yaw, 0.0f});
                Piece(world, &decor, "TreeCrown", kit.sphere, leaves, base + Vec3{0.0f, trunkH + crown * 1.2f, 0.0f} + Right(yaw) * (crown * 0.3f),
                      {crown * 1.3f, crown * 1.2f, crown * 1.3f});
            } else
                Piece(world, &decor, "TreeCrown", kit.sphere, leaves, base + Vec3{0.0f, trunkH + crown * 0.6f, 0.0f},
                      {crown * 2.0f, crown * 1.8f, crown * 2.0f}, {0.0f, yaw, 0.0f});
            return;
        }
        case DecorKind::Bush:
            // No collider is added, so a bush does not stop anything.
            Piece(world, &decor, "Bush", kit.sphere, item.variant ? kit.leaves[2] : kit.bush, base + Vec3{0.0f, item.height * 0.35f, 0.0f},
                  {item.halfX * 2.0f, item.height, item.halfZ * 2.0f}, {0.0f, yaw, 0.0f});
            return;
        case DecorKind::Rock: {
            const bool snowy = level.mode == LevelMode::Snow;
            GameObject& rock = Piece(world, &decor, "Rock", kit.sphere, snowy && item.variant ? kit.snowyRock : kit.rock,
                                     base + Vec3{0.0f, item.height * 0.25f, 0.0f}, {item.halfX * 2.0f, item.height, item.halfZ * 2.0f},
                                     {8.0f, yaw, 5.0f});
            // The rock piece is scaled, so the box is given as parts of it: 0.75 of a rock 4 m
            // wide is 3 m.
            SolidBox(rock, {0.75f, 1.0f, 0.75f}, {});  // a little inside its outline, from below the ground to its top
            return;
        }
        case DecorKind::Pine: {
            const float r = item.halfX, h = item.height;
            GameObject& trunk =
                Piece(world, &decor, "PineTrunk", kit.cylinder, kit.bark, base + Vec3{0.0f, h * 0.15f - 0.2f, 0.0f}, {0.4f, h * 0.3f + 0.4f, 0.4f});
            // The radius grows with the tree, 0.9 m for boughs of 2.4 m, but the capsule is only
            // as tall as the trunk piece, about a third of the tree.
            SolidTrunk(trunk, 0.3f + 0.25f * r);  // the trunk and the stiff lowest boughs
            // The two cones overlap, the lower from 0.14 to 0.76 of the height and the upper from
            // 0.46 to the tip, so no trunk shows between them.
            Piece(world, &decor, "PineLower", kit.cone, kit.pine, base + Vec3{0.0f, h * 0.14f, 0.0f}, {r * 2.0f, h * 0.62f, r * 2.0f},
                  {0.0f, yaw, 0.0f});
            Piece(world, &decor, "PineUpper", kit.cone, kit.pine, base + Vec3{0.0f, h * 0.46f, 0.0f}, {r * 1.4f, h * 0.54f, r * 1.4f},
                  {0.0f, yaw + 40.0f, 0.0f});
            return;
        }
        case DecorKind::StreetLamp: {
            const Vec3 toRoad = game::YawForward(yaw);
            SolidTrunk(Piece(world, &decor, "LampPost", kit.cylinder, kit.lampPost, base + Vec3{0.0f, 3.5f, 0.0f}, {0.18f, 7.2f, 0.18f}), 0.12f);
            // Centred 0.9 m towards the road and 1.9 m long, so it starts at the post and ends
            // about 1.85 m out, over the kerb for a lamp set 1.8 m back.
            Piece(world, &decor, "LampHead", kit.cube, kit.lampHead, base + Vec3{0.0f, 7.05f, 0.0f} + toRoad * 0.9f, {0.35f, 0.18f, 1.9f},
                  {0.0f, yaw, 0.0f});
            return;
        }
        default: break;
    }
    // The rest are built in their own frame.
    GameObject& o = world.CreateObject(KindName(item.kind), &decor);
    o.SetLocalPosition(base);
    o.SetLocalEulerAngles({0.0f, yaw, 0.0f});
    switch (item.kind) {
        case DecorKind::House:
            BuildGabled(world, o, kit, {7.0f, 3.8f, 5.6f}, kit.walls[item.variant % 3], kit.roofs[item.variant % 3], true, false);
            break;
        case DecorKind::SnowHouse:
            BuildGabled(world, o, kit, {7.0f, 3.6f, 5.6f}, kit.logs[item.variant % 3], kit.snowRoof, true, true);
            break;
        case DecorKind::Barn:
            BuildGabled(world, o, kit, {9.0f, 5.5f, 7.6f}, level.mode == LevelMode::Snow ? kit.logs[1] : kit.barnRed,
                        level.mode == LevelMode::Snow ? kit.snowRoof : kit.roofs[1], false, false);
            break;
        case DecorKind::Silo: {
            const float r = item.halfX, h = item.height;
            Piece(world, &o, "SiloBody", kit.cylinder, kit.silo[item.variant % 2], {0.0f, (h - 0.5f) * 0.5f, 0.0f}, {r * 2.0f, h + 0.5f, r * 2.0f});
            Piece(world, &o, "SiloDome", kit.sphere, kit.roofTop, {0.0f, h, 0.0f}, {r * 2.05f, r * 1.3f, r * 2.05f});
            for (const float y : {h * 0.3f, h * 0.62f})
                Piece(world, &o, "SiloHoop", kit.cylinder, kit.dark, {0.0f, y, 0.0f}, {r * 2.06f, 0.18f, r * 2.06f});
            // A box somewhat narrower than the round body, from 0.5 m under the base to just below
            // the top of the dome.
            SolidBox(o, {r * 1.8f, h + r * 0.6f + 0.5f, r * 1.8f}, {0.0f, (h + r * 0.6f - 0.5f) * 0.5f, 0.0f});
            break;
        }
        case DecorKind::Building: {
            // Recovers the count PlanCity multiplied by the storey height; rounding, not cutting,
            // keeps a tiny float error from losing a floor.
            const int floors = std::max(1, static_cast<int>(std::lround(item.height / kFloorM)));
            const float w = item.halfX * 2.0f, d = item.halfZ * 2.0f, sunk = 0.5f;
            const uint32_t colour = item.variant % 6;
            // One material covers all four sides, so the mean of width and depth sets the number
            // of windows across.
            Piece(world, &o, "Block", kit.building, kit.Facade(colour, floors, 0.5f * (w + d)),
                  {0.0f, (item.height - sunk) * 0.5f, 0.0f}, {w, item.height + sunk, d});
            Piece(world, &o, "Roof", kit.cube, kit.roofTop, {0.0f, item.height + 0.15f, 0.0f}, {w + 0.4f, 0.3f, d + 0.4f});
            SolidBox(o, {w, item.height + sunk, d}, {0.0f, (item.height - sunk) * 0.5f, 0.0f});
            // Reads the bits above the lowest eight, so the roof box does not simply follow the
            // colour; about one building in three gets it.
            if ((item.variant >> 8) % 3 == 0)
                Piece(world, &o, "RoofBox", kit.cube, kit.roofTop, {w * 0.15f, item.height + 1.2f, d * 0.1f}, {w * 0.35f, 2.0f, d * 0.35f});
            break;
        }
        default: break;
    }
}

}  // namespace

float RoadClearance(DecorKind kind) {
    switch (kind) {
        case DecorKind::Building: return 6.0f;     // the pavement in front of it
        case DecorKind::StreetLamp: return 1.0f;   // beside the kerb
        case DecorKind::SnowPole: return 3.0f;     // just beyond the snow bank
        default: return 10.0f;                     // open country: well off the road
    }
}

// Returns the items in the order they were placed, or none for ground without a size. It reads
// nothing but the level, so it can be called without a world.
std::vector<DecorItem> PlanDecor(const LevelDefinition& level) {
    std::vector<DecorItem> items;
    if (level.ground.sizeM <= 0.0f) return items;
    const uint32_t seed = SeedOf(level);
    // One generator serves all planners in turn. Woodland takes the seed itself instead, so its
    // woods stay in place when the number of draws changes.
    Rng rng(seed);
    Planner planner(level);
    switch (level.mode) {
        case LevelMode::Green: PlanGreen(planner, rng, seed, items); break;
        case LevelMode::Snow: PlanSnow(planner, rng, seed, items); break;
        case LevelMode::City: PlanCity(planner, rng, items); break;
    }
    return items;
}

GameObject& DecorateLevel(engine::World& world, GameObject& levelRoot, const LevelDefinition& level) {
    GameObject& decor = world.CreateObject("Decor", &levelRoot);
    Kit kit;
    game::LevelTerrain terrain(level);
    // Each square of the ground holds its scenery under one static body, so that a level's
    // hundreds of solid pieces are a few dozen collision objects.
    std::map<std::pair<int, int>, GameObject*> chunks;
    std::map<GameObject*, MergedParts> merged;
    const std::vector<DecorItem> items = PlanDecor(level);
    for (const DecorItem& item : items) {
        // Floor, not a plain cast, which rounds towards zero and would join the squares on both
        // sides of the origin: x −130 gives −2, −50 gives −1 and 50 gives 0. The item's centre
        // decides, so a long one may reach into the next square.
        const std::pair<int, int> cell{static_cast<int>(std::floor(item.position.x / kDecorChunkM)),
                                       static_cast<int>(std::floor(item.position.z / kDecorChunkM))};
        // A reference to the map's own slot, so the assignment below is remembered for the next
        // item of this square.
        GameObject*& chunk = chunks[cell];
        if (!chunk) {
            // Left at the origin without a turn, because items and merged meshes are written in
            // the level's coordinates; moving a chunk would shift both.
            chunk = &world.CreateObject("DecorChunk", &decor);
            chunk->SetLayer(kSceneryLayer);
            // Added as the chunk is made, before any colliders come under it, as they are to
            // belong to this body.
            chunk->AddComponent<engine::RigidBody>().SetStatic(true);
        }
        // Asking for merged[chunk] also makes an empty entry for a square that has nothing to
        // merge; its Emit then creates no objects.
        if (!BuildMerged(world, *chunk, kit, level, terrain, item, merged[chunk])) BuildItem(world, *chunk, kit, level, item);
    }
    // Only after the last item, since items of one square can come anywhere in the list and each
    // Emit closes its meshes.
    for (auto& [chunk, parts] : merged) parts.Emit(world, *chunk);
    // A city's streets, only looked at: beside the decor, not in it (none of it is solid).
    BuildCityStreets(world, levelRoot, level, items);
    BuildPedestrians(world, levelRoot, level);
    return decor;
}

}  // namespace scenes

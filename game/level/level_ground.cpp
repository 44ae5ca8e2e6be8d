// The ground of a level as built: road flattening, the ponds' hollows, the sampled heightfield,
// and the check that the water shows where it fails a bus.
#include "game/level/level_ground.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace game {
namespace {

using engine::Vec3;

// A number as the level files write it: at most two decimals, no trailing zeros.
std::string Number(double value) {
    // Anything that would round to zero is set to zero first, or a small negative such as -0.004
    // would print as "-0.00" and end up as "-0".
    if (std::fabs(value) < 0.005) value = 0.0;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.2f", value);
    // snprintf returns the length the text would have needed, or a negative value on failure, so
    // the clamp keeps the index inside the buffer.
    int end = std::clamp(length, 0, static_cast<int>(sizeof text) - 1);
    while (end > 0 && text[end - 1] == '0') --end;
    // The point stops the loop above, so zeros before it survive: "12.50" becomes "12.5", and
    // "100.00" becomes "100." and then "100".
    if (end > 0 && text[end - 1] == '.') --end;
    return std::string(text, static_cast<std::size_t>(end));
}

std::string At(float x, float z) {
    std::string at = "(";
    at += Number(x);
    at += ", ";
    at += Number(z);
    at += ")";
    return at;
}

// The ground under a pond at signed distance `inside` from its box (negative inside): the bed
// inside, rising over the shelf to the shore, the shore for a cell, then the bank up to `land`.
float PondProfile(const LevelVolume& pond, float shoreM, float inside, float land) {
    // A pond's pose marks the bottom of its box, not the centre, so the water line is this y plus
    // size.y.
    const float bed = pond.pose.position.y;
    const float shore = bed + pond.size.y - kPondShoreDepthM;
    // The pieces meet without a step: this one reaches `shore` at the box's edge, where the flat
    // cell begins. Deeper inside than kPondShelfM the ground is plain bed.
    if (inside <= 0.0f) return bed + (shore - bed) * engine::SmoothStep(-kPondShelfM, 0.0f, inside);
    if (inside <= shoreM) return shore;
    // The bank reaches `land` exactly at shoreM + kPondBankM, the distance from which
    // WaterCutHeight ignores the pond, so the hollow's rim has no jump.
    return shore + (land - shore) * engine::SmoothStep(shoreM, shoreM + kPondBankM, inside);
}

// Points every `step` metres or closer over a box's footprint, corners and edges included, handed
// to `visit(x, z)` until it returns false.
template <typename Visit>
bool ForFootprint(const LevelVolume& box, float step, Visit visit) {
    // `across` is `forward` turned a quarter turn in the ground plane, so size.x is measured along
    // it and size.z along `forward`.
    const Vec3 forward = YawForward(box.pose.yawDeg);
    const Vec3 across{forward.z, 0.0f, -forward.x};
    // Rounding up keeps the spacing at or under `step`: 8.2 m at 0.5 m gives 17 intervals of about
    // 0.48 m. At least one interval is kept so that a thin box cannot cause a division by zero
    // below.
    const int nx = std::max(1, static_cast<int>(std::ceil(box.size.x / step)));
    const int nz = std::max(1, static_cast<int>(std::ceil(box.size.z / step)));
    for (int i = 0; i <= nx; ++i)
        for (int k = 0; k <= nz; ++k) {
            // The fraction runs from -0.5 to 0.5 with both ends included, which puts the first and
            // last points right on the box's edges.
            const float a = (static_cast<float>(i) / static_cast<float>(nx) - 0.5f) * box.size.x;
            const float b = (static_cast<float>(k) / static_cast<float>(nz) - 0.5f) * box.size.z;
            const Vec3 p = box.pose.position + across * a + forward * b;
            if (!visit(p.x, p.z)) return false;
        }
    return true;
}

// The same along the outline of the box grown by `grow` on every side.
template <typename Visit>
bool ForOutline(const LevelVolume& box, float grow, float step, Visit visit) {
    const Vec3 forward = YawForward(box.pose.yawDeg);
    const Vec3 across{forward.z, 0.0f, -forward.x};
    // The grown box keeps square corners, so its corner points lie about 1.41 times `grow` from
    // the original box, not `grow`.
    const float w = box.size.x + 2.0f * grow, l = box.size.z + 2.0f * grow;
    const int nx = std::max(1, static_cast<int>(std::ceil(w / step)));
    const int nz = std::max(1, static_cast<int>(std::ceil(l / step)));
    for (int i = 0; i <= nx; ++i)
        for (int k = 0; k <= nz; ++k) {
            // Only points on the first or last row or column belong to the outline; the interior
            // is skipped.
            if (i != 0 && i != nx && k != 0 && k != nz) continue;
            const float a = (static_cast<float>(i) / static_cast<float>(nx) - 0.5f) * w;
            const float b = (static_cast<float>(k) / static_cast<float>(nz) - 0.5f) * l;
            const Vec3 p = box.pose.position + across * a + forward * b;
            if (!visit(p.x, p.z)) return false;
        }
    return true;
}

// Spacing of the water checks' probes, metres. The cost of a footprint grows with the inverse
// square: a 30 by 40 m pond takes 61 * 81 = 4941 probes.
constexpr float kProbeStepM = 0.5f;

}  // namespace

// Distance from the square centred on the origin, 0 inside it and on its edge. Past a corner both
// axes count: with a 600 m square, (303, 304) is 3 and 4 m out, so 5 m away.
float OutsideLevelSquare(const LevelGround& ground, float x, float z) {
    const float half = ground.sizeM * 0.5f;
    const float dx = std::max(std::fabs(x) - half, 0.0f), dz = std::max(std::fabs(z) - half, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

// Extra height of the land beyond the level's square, added to the natural ground by
// RoadFlattenedHeight. It is 0 inside the square, so the level's own ground keeps its height.
float WorldEdgeRise(const LevelGround& ground, float x, float z) {
    const float out = OutsideLevelSquare(ground, x, z);
    if (out <= 0.0f) return 0.0f;
    // The crest's height wanders between about 15 and 33 m, so the rim reads as hills.
    const float crest = 24.0f + 4.0f * std::sin(x * 0.021f + 1.3f) + 3.0f * std::sin(z * 0.017f + 0.4f) +
                        2.0f * std::sin((x + z) * 0.043f);
    // The verge's slope grows from 0 to kVergeSlope across it and holds beyond, under the bank.
    constexpr float kVergeSlope = 0.14f;
    // The parabola and the straight line agree at kWorldEdgeFootM in both height (half of
    // kVergeSlope times the foot) and slope, so the verge has no kink there.
    const float verge = out < kWorldEdgeFootM ? 0.5f * kVergeSlope * out * out / kWorldEdgeFootM
                                              : kVergeSlope * (out - 0.5f * kWorldEdgeFootM);
    const float top = kWorldEdgeFootM + kWorldEdgeBankM;
    // The verge stops growing at the top of the bank, the crest blends in between foot and top,
    // and past the top the land climbs only by 0.2 m per metre.
    return std::min(verge, kVergeSlope * (top - 0.5f * kWorldEdgeFootM)) +
           crest * engine::SmoothStep(kWorldEdgeFootM, top, out) + 0.2f * std::max(out - top, 0.0f);
}

GroundGrid GroundGridOf(const LevelGround& ground) {
    GroundGrid grid;
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // values.
    if (!(ground.cellM > 0.0f) || !(ground.sizeM > 0.0f)) return grid;
    grid.cellM = ground.cellM;
    // Samples are cell corners, hence one more than the cells, and at least two so that one whole
    // cell exists. A total width of 10 m with 4 m cells rounds to 3 cells and 4 samples.
    grid.samples = std::max(2, static_cast<int>(std::lround((ground.sizeM + 2.0f * kWorldEdgeRimM) / ground.cellM)) + 1);
    // Taken from the rounded sample count and not from the size, so the grid stays centred on the
    // origin: 3 cells of 4 m give 6 m each way.
    grid.half = 0.5f * static_cast<float>(grid.samples - 1) * ground.cellM;
    return grid;
}

// Searches every segment of every road. The distance is measured from the road's edge and is
// negative on the road itself; the height is the road's own at the nearest point.
RoadNearby NearestRoadEdge(const LevelDefinition& level, float x, float z) {
    RoadNearby best{std::numeric_limits<float>::max(), 0.0f};
    // The roads lie inside the square: this far out on the edge none bears on the ground (most
    // of the edge's samples, and the search is most of a sample's cost).
    if (OutsideLevelSquare(level.ground, x, z) > level.ground.roadMarginM + RoadIndex::kReachM) return best;
    for (const auto& road : level.roads) {
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            const Vec3 a = road.points[i], b = road.points[i + 1];
            float t = 0.0f;
            // Half the width comes off before comparing, so a wide road can win over a narrow one
            // whose centreline is closer. At 5 m from the centre of an 8 m road the edge distance
            // is 1 m.
            const float edge = GroundDistanceToSegment({x, 0.0f, z}, a, b, &t) - road.widthM * 0.5f;
            // The height is interpolated along the segment: t = 0.25 between y 2 and y 6 gives 3.
            // The strict comparison lets the first listed segment win a tie.
            if (edge < best.edgeDistance) best = {edge, a.y + (b.y - a.y) * t};
        }
    }
    return best;
}

// Files each segment under the grid squares it can matter to, so that a lookup reads one square's
// list instead of all roads.
RoadIndex::RoadIndex(const LevelDefinition& level) : level_(level) {
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const auto& road : level.roads)
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            segments_.push_back({road.points[i], road.points[i + 1], road.widthM * 0.5f});
            for (const Vec3& p : {road.points[i], road.points[i + 1]}) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
    if (segments_.empty()) return;
    // A segment is filed in every square some point of which could have it nearest within reach.
    const float reach = level.ground.roadMarginM + kReachM;
    float widest = 0.0f;
    for (const Segment& s : segments_) widest = std::max(widest, s.halfWidth);
    // The padding covers the farthest point a road can influence plus a spare cell, which lets a
    // lookup treat a point off the grid as having no road within reach.
    const float pad = reach + widest + cellM_;
    originX_ = minX - pad, originZ_ = minZ - pad;
    columns_ = static_cast<int>((maxX - minX + 2.0f * pad) / cellM_) + 1;
    rows_ = static_cast<int>((maxZ - minZ + 2.0f * pad) / cellM_) + 1;
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
    const float cellRadius = cellM_ * 0.70711f;  // centre to corner
    for (uint32_t k = 0; k < segments_.size(); ++k) {
        const Segment& s = segments_[k];
        // If a point of the square is within reach of the road's edge, the square's centre is at
        // most `cellRadius` farther from the centreline. Testing the centre against this sum
        // therefore misses no segment.
        const float within = reach + s.halfWidth + cellRadius;
        const int x0 = std::max(0, static_cast<int>((std::min(s.a.x, s.b.x) - within - originX_) / cellM_));
        const int x1 = std::min(columns_ - 1, static_cast<int>((std::max(s.a.x, s.b.x) + within - originX_) / cellM_));
        const int z0 = std::max(0, static_cast<int>((std::min(s.a.z, s.b.z) - within - originZ_) / cellM_));
        const int z1 = std::min(rows_ - 1, static_cast<int>((std::max(s.a.z, s.b.z) + within - originZ_) / cellM_));
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) {
                const Vec3 centre{originX_ + (static_cast<float>(cx) + 0.5f) * cellM_, 0.0f,
                                  originZ_ + (static_cast<float>(cz) + 0.5f) * cellM_};
                // The index ranges only bound the segment, and for a diagonal one they take in
                // many distant squares; this test drops those. Segments are filed in road order,
                // which keeps ties resolved as in the full search.
                if (GroundDistanceToSegment(centre, s.a, s.b) <= within)
                    cells_[static_cast<std::size_t>(cz) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(cx)].push_back(k);
            }
    }
}

// Agrees with the full search wherever a road is within reach. Farther out the distances may
// differ, but the blend in RoadFlattenedHeight has already settled on the natural ground there.
RoadNearby RoadIndex::NearestRoadEdge(float x, float z) const {
    RoadNearby best{std::numeric_limits<float>::max(), 0.0f};
    if (OutsideLevelSquare(level_.ground, x, z) > level_.ground.roadMarginM + kReachM) return best;
    // floor, not a bare cast: -0.3 would truncate to square 0 and pass the range check, while
    // floor gives -1 and is turned away.
    const int cx = static_cast<int>(std::floor((x - originX_) / cellM_));
    const int cz = static_cast<int>(std::floor((z - originZ_) / cellM_));
    if (cx < 0 || cz < 0 || cx >= columns_ || cz >= rows_) return best;  // no road within reach
    for (const uint32_t k : cells_[static_cast<std::size_t>(cz) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(cx)]) {
        const Segment& s = segments_[k];
        float t = 0.0f;
        const float edge = GroundDistanceToSegment({x, 0.0f, z}, s.a, s.b, &t) - s.halfWidth;
        if (edge < best.edgeDistance) best = {edge, s.a.y + (s.b.y - s.a.y) * t};
    }
    return best;
}

float RoadFlattenedHeight(const LevelDefinition& level, const RoadNearby& road, float x, float z) {
    const float natural = GroundHeight(level.ground, x, z) + WorldEdgeRise(level.ground, x, z);
    if (level.roads.empty()) return natural;
    // Up to the road margin the blend is 0 and the ground takes the road's height; past the margin
    // plus kReachM it is 1 and the ground is natural. Halfway between, a road at 2 m and natural
    // ground at 10 m give 6 m.
    const float blend = engine::SmoothStep(level.ground.roadMarginM, level.ground.roadMarginM + RoadIndex::kReachM, road.edgeDistance);
    return road.height + (natural - road.height) * blend;
}

// Signed distance in the ground plane, ignoring height: negative inside, 0 on the edge, positive
// outside.
float BoxFootprintDistance(const LevelVolume& box, float x, float z) {
    const Vec3 forward = YawForward(box.pose.yawDeg);
    const float ox = x - box.pose.position.x, oz = z - box.pose.position.z;
    const float along = std::fabs(ox * forward.x + oz * forward.z) - box.size.z * 0.5f;
    const float across = std::fabs(ox * forward.z - oz * forward.x) - box.size.x * 0.5f;
    // Only one of the two terms differs from 0. For a 30 by 40 m box, a point 18 m across and 24 m
    // along is 3 and 4 m out, so 5; the centre gives max(-20, -15) = -15.
    const float outside = std::hypot(std::max(along, 0.0f), std::max(across, 0.0f));
    return outside + std::min(std::max(along, across), 0.0f);
}

// One cell of shore plus half the bank, so the edge of the drawn surface falls midway up the bank
// that PondProfile raises.
float PondSurfaceMarginM(const LevelGround& ground) { return std::max(ground.cellM, 0.0f) + kPondBankM * 0.5f; }

float WaterCutHeight(const LevelDefinition& level, float x, float z, float height) {
    // The shore stays low for a whole cell because the terrain interpolates between samples: a
    // sample already up on the bank just outside the box would lift the ground inside it.
    const float shoreM = std::max(level.ground.cellM, 0.0f);
    // Kept apart from `height`, which the loop lowers: each bank must climb to the uncut land, not
    // to the hollow of a pond listed earlier.
    const float land = height;
    for (const LevelVolume& pond : level.water) {
        const float inside = BoxFootprintDistance(pond, x, z);
        if (inside >= shoreM + kPondBankM) continue;
        // Taking the minimum means a pond can only dig, never raise low ground, and that
        // overlapping ponds give the same result in either order.
        height = std::min(height, PondProfile(pond, shoreM, inside, land));
    }
    return RiverCutHeight(level, x, z, height);
}

// Roads are flattened first and water cut afterwards, so a hollow also cuts into ground that a
// road has levelled.
float LevelGroundHeight(const LevelDefinition& level, float x, float z) {
    return WaterCutHeight(level, x, z, RoadFlattenedHeight(level, NearestRoadEdge(level, x, z), x, z));
}

// The same height through the index, for callers that ask for many points, such as LevelTerrain.
float LevelGroundHeight(const RoadIndex& roads, float x, float z) {
    const LevelDefinition& level = roads.Level();
    return WaterCutHeight(level, x, z, RoadFlattenedHeight(level, roads.NearestRoadEdge(x, z), x, z));
}

LevelTerrain::LevelTerrain(const LevelDefinition& level) : roads_(level) {
    const GroundGrid grid = GroundGridOf(level.ground);
    if (grid.samples > 0) {
        samples_ = grid.samples;
        cell_ = grid.cellM;
        half_ = grid.half;
        // NaN marks a sample not yet computed. Sample fills them on demand, so checking a few
        // ponds does not pay for the whole grid.
        heights_.assign(static_cast<std::size_t>(samples_) * static_cast<std::size_t>(samples_),
                        std::numeric_limits<float>::quiet_NaN());
    }
}

float LevelTerrain::Sample(int ix, int iz) {
    if (samples_ == 0) return 0.0f;
    // Indices past the grid take the nearest edge sample, so the terrain continues level beyond
    // its border.
    ix = std::clamp(ix, 0, samples_ - 1);
    iz = std::clamp(iz, 0, samples_ - 1);
    float& h = heights_[static_cast<std::size_t>(iz) * static_cast<std::size_t>(samples_) + static_cast<std::size_t>(ix)];
    // Sample 0 lies at -half_, and each index moves one cell along its axis. The result is stored
    // through the reference, so later reads of this sample are free.
    if (std::isnan(h)) h = LevelGroundHeight(roads_, static_cast<float>(ix) * cell_ - half_, static_cast<float>(iz) * cell_ - half_);
    return h;
}

float LevelTerrain::HeightAt(float x, float z) {
    if (samples_ == 0) return 0.0f;
    const float maxCell = static_cast<float>(samples_ - 1);
    const float gx = std::clamp((x + half_) / cell_, 0.0f, maxCell), gz = std::clamp((z + half_) / cell_, 0.0f, maxCell);
    // Capping at samples_ - 2 keeps a far corner available: on the last edge the point belongs to
    // the last cell with u or v equal to 1.
    const int ix = std::min(static_cast<int>(gx), samples_ - 2), iz = std::min(static_cast<int>(gz), samples_ - 2);
    const float u = gx - static_cast<float>(ix), v = gz - static_cast<float>(iz);
    // Corners in order around the cell: `a` at the low x and z, `b` one step in z, `c` diagonally
    // opposite, `e` one step in x.
    const float a = Sample(ix, iz), b = Sample(ix, iz + 1), c = Sample(ix + 1, iz + 1), e = Sample(ix + 1, iz);
    // The two triangles of the cell share the diagonal a-c.
    if (v >= u) return a + (c - b) * u + (b - a) * v;
    // With a, b, c, e = 1, 3, 4, 2, the point u = 0.25, v = 0.5 uses the other triangle and gives
    // 1 + 0.25 + 1 = 2.25. Where u equals v both formulas reduce to a + (c - a) * u, so the
    // surface is continuous.
    return a + (e - a) * u + (c - e) * v;
}

// Returns the first problem found, ponds before rivers. Ground under the water must lie clearly
// below its line, and ground at the drawn edge must not fall away from it. One terrain serves all
// the checks, so samples are shared.
std::string CheckWaterAgainstGround(const LevelDefinition& level) {
    LevelTerrain terrain(level);
    std::string problem;
    for (std::size_t i = 0; i < level.water.size(); ++i) {
        const LevelVolume& pond = level.water[i];
        const std::string path = "water[" + std::to_string(i) + "]";
        if (pond.size.y < kMinPondDepthM || pond.size.y > kMaxWaterDepthM)
            return path + ".size[1]: the depth " + Number(pond.size.y) + " m must be " + Number(kMinPondDepthM) + ".." +
                   Number(kMaxWaterDepthM);
        // A box whose bottom is at y -1.8 with a depth of 1.5 m has its water line at y -0.3.
        const float line = pond.pose.position.y + pond.size.y;
        // The walk's return value is not needed: a failing probe fills `problem` and stops it, and
        // the text is tested afterwards.
        ForFootprint(pond, kProbeStepM, [&](float x, float z) {
            const float ground = terrain.HeightAt(x, z);
            if (ground <= line - kWaterShowsM) return true;
            problem = path + ".position: the water line (top of the box, y " + Number(line) + ") is not clear above the ground at " +
                      At(x, z) + " (y " + Number(ground) + ", less than " + Number(kWaterShowsM) +
                      " m below it), so the water would fail a bus where none shows";
            return false;
        });
        if (!problem.empty()) return problem;
        float lowest = std::numeric_limits<float>::max(), lowestX = 0.0f, lowestZ = 0.0f;
        // Two heights are read at each point: the land before the hollow, to find its lowest spot,
        // and the built terrain, to see whether the surface's edge is covered.
        ForOutline(pond, PondSurfaceMarginM(level.ground), kProbeStepM, [&](float x, float z) {
            const float land = RoadFlattenedHeight(level, NearestRoadEdge(level, x, z), x, z);  // before the hollow
            if (land < lowest) {
                lowest = land;
                lowestX = x;
                lowestZ = z;
            }
            const float ground = terrain.HeightAt(x, z);
            if (ground >= line - kWaterShowsM) return true;
            problem = path + ".position: the water line (top of the box, y " + Number(line) + ") stands above the land at " +
                      At(x, z) + " (y " + Number(ground) + ") at the edge of its drawn surface, so the water would float over "
                      "the ground; set it at least " + Number(kPondShoreDepthM) + " m below the land around the pond";
            return false;
        });
        // Must come before the sink test, since a walk that stopped early has not seen the whole
        // outline and `lowest` would be incomplete.
        if (!problem.empty()) return problem;
        // Measured from the lowest land, not the average, so one high bank does not fail a pond.
        // With the line at -0.3 and the lowest land at 0 the sink is 0.3 m.
        if (lowest - line > kMaxPondSinkM)
            return path + ".position: the water line (top of the box, y " + Number(line) + ") lies " + Number(lowest - line) +
                   " m under the lowest land around the pond (y " + Number(lowest) + " at " + At(lowestX, lowestZ) +
                   "), so it would sit in a pit; keep it within " + Number(kMaxPondSinkM) + " m of the land";
    }
    const float half = level.ground.sizeM * 0.5f;
    const std::vector<LevelVolume> rivers = RiverWaterVolumes(level);
    for (const LevelVolume& piece : rivers) {
        const float line = piece.pose.position.y + piece.size.y;
        ForFootprint(piece, kProbeStepM, [&](float x, float z) {
            if (std::fabs(x) > half || std::fabs(z) > half) return true;  // past the ground's edge: no land to be dry
            const float ground = terrain.HeightAt(x, z);
            if (ground <= line - kWaterShowsM) return true;
            // Name the river the piece belongs to: the one whose water line it keeps, nearest.
            std::size_t which = 0;
            // This search runs only after a probe has failed, to give the message an index; it
            // compares the piece's position with every river's centreline.
            float nearest = std::numeric_limits<float>::max();
            for (std::size_t k = 0; k < level.rivers.size(); ++k)
                for (std::size_t j = 1; j < level.rivers[k].points.size(); ++j) {
                    const float d = GroundDistanceToSegment(piece.pose.position, level.rivers[k].points[j - 1], level.rivers[k].points[j]);
                    if (d < nearest) {
                        nearest = d;
                        which = k;
                    }
                }
            problem = "rivers[" + std::to_string(which) + "].surface_y: the water line (y " + Number(line) +
                      ") is not clear above the ground at " + At(x, z) + " (y " + Number(ground) + ", less than " +
                      Number(kWaterShowsM) + " m below it), so the river would fail a bus where no water shows; keep hills "
                      "off the river";
            return false;
        });
        if (!problem.empty()) return problem;
    }
    // The drawn strip's edges go under the banks: a river above the land would float over it.
    for (std::size_t k = 0; k < level.rivers.size(); ++k) {
        const LevelRiver& river = level.rivers[k];
        // Distance from the centreline to each side of the drawn strip, which is wider than the
        // river by the overlap on both sides.
        const float edge = river.widthM * 0.5f + kRiverSurfaceOverlapM;
        for (std::size_t j = 1; j < river.points.size(); ++j) {
            const Vec3 a = river.points[j - 1], b = river.points[j];
            // A segment with both ends at `b` is a point, so this yields the ground length from
            // `a` to `b`.
            const float length = GroundDistanceToSegment(a, b, b);
            // Repeated points have no direction, and the division below would be by zero.
            if (length <= 0.0f) continue;
            // Unit vector at right angles to the segment: from (0, 0) to (3, 4) the length is 5
            // and this is (0.8, 0, -0.6). Negating `edge` then reaches the other bank.
            const Vec3 across = Vec3{b.z - a.z, 0.0f, a.x - b.x} * (1.0f / length);
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kProbeStepM)));
            for (int i = 0; i <= steps; ++i)
                for (const float side : {-edge, edge}) {
                    const Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)) + across * side;
                    // A river may run on past the level's square; only its banks inside are
                    // tested.
                    if (std::fabs(p.x) > half || std::fabs(p.z) > half) continue;
                    const float ground = terrain.HeightAt(p.x, p.z);
                    if (ground >= river.surfaceY - kWaterShowsM) continue;
                    return "rivers[" + std::to_string(k) + "].surface_y: the water line (y " + Number(river.surfaceY) +
                           ") stands above the land at " + At(p.x, p.z) + " (y " + Number(ground) +
                           ") at the edge of its drawn surface, so the river would float over the ground; set it below the "
                           "land it runs through";
                }
        }
    }
    // An empty string means that every pond and river passed.
    return {};
}

}  // namespace game

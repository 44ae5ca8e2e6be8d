// Rivers of a level: where roads cross them, their fail volumes and the channels they cut.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/level/level_definition.h"

namespace game {
namespace {

using engine::Vec3;

struct Flat {
    float x = 0.0f, z = 0.0f;
};

Flat FlatOf(Vec3 v) { return {v.x, v.z}; }
float Cross(Flat a, Flat b) { return a.x * b.z - a.z * b.x; }
Flat Minus(Flat a, Flat b) { return {a.x - b.x, a.z - b.z}; }
float LengthOf(Flat a) { return std::sqrt(a.x * a.x + a.z * a.z); }

float PointSegmentDistance(Flat p, Flat a, Flat b) {
    const Flat ab = Minus(b, a), ap = Minus(p, a);
    const float length2 = ab.x * ab.x + ab.z * ab.z;
    const float t = length2 > 0.0f ? std::clamp((ap.x * ab.x + ap.z * ab.z) / length2, 0.0f, 1.0f) : 0.0f;
    return LengthOf({ap.x - ab.x * t, ap.z - ab.z * t});
}

// Where segments a-b and c-d cross: the parameter along a-b, or a negative number when they do not.
float CrossingParameter(Flat a, Flat b, Flat c, Flat d) {
    const Flat r = Minus(b, a), s = Minus(d, c);
    const float denominator = Cross(r, s);
    if (std::fabs(denominator) < 1e-6f) return -1.0f;  // parallel
    const Flat ca = Minus(c, a);
    const float t = Cross(ca, s) / denominator, u = Cross(ca, r) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f ? t : -1.0f;
}

float SegmentDistance(Flat a, Flat b, Flat c, Flat d) {
    if (CrossingParameter(a, b, c, d) >= 0.0f) return 0.0f;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance from the segment c-d to the nearest road's edge on the ground plane.
float RoadEdgeDistance(const LevelDefinition& level, Flat c, Flat d) {
    float best = std::numeric_limits<float>::max();
    for (const LevelRoad& road : level.roads)
        for (std::size_t i = 1; i < road.points.size(); ++i)
            best = std::min(best, SegmentDistance(FlatOf(road.points[i - 1]), FlatOf(road.points[i]), c, d) - road.widthM * 0.5f);
    return best;
}

constexpr float kPieceM = 10.0f;        // length of one fail volume along the river
constexpr float kAboveSurfaceM = 0.3f;  // a fail volume's top above the water line
constexpr float kMinSine = 0.3f;        // a road crossing more obliquely still gets a bridge of this slant

}  // namespace

std::vector<RiverCrossing> RiverCrossings(const LevelDefinition& level) {
    std::vector<RiverCrossing> crossings;
    for (std::size_t k = 0; k < level.rivers.size(); ++k) {
        const LevelRiver& river = level.rivers[k];
        for (const LevelRoad& road : level.roads) {
            for (std::size_t i = 1; i < road.points.size(); ++i) {
                const Vec3 a = road.points[i - 1], b = road.points[i];
                for (std::size_t j = 1; j < river.points.size(); ++j) {
                    const Flat c = FlatOf(river.points[j - 1]), d = FlatOf(river.points[j]);
                    const float t = CrossingParameter(FlatOf(a), FlatOf(b), c, d);
                    if (t < 0.0f) continue;
                    const Flat roadStep = Minus(FlatOf(b), FlatOf(a)), riverStep = Minus(d, c);
                    const float roadLength = LengthOf(roadStep), riverLength = LengthOf(riverStep);
                    if (roadLength <= 0.0f || riverLength <= 0.0f) continue;
                    const float sine = std::max(std::fabs(Cross(roadStep, riverStep)) / (roadLength * riverLength), kMinSine);
                    RiverCrossing crossing;
                    crossing.point = a + (b - a) * t;
                    crossing.roadDirection = {roadStep.x / roadLength, 0.0f, roadStep.z / roadLength};
                    crossing.roadWidthM = road.widthM;
                    crossing.bridgeLengthM = 2.0f * (river.widthM * 0.5f + kRiverBankM + 1.0f) / sine;
                    crossing.river = k;
                    // A crossing exactly at a shared point of two segments is found twice.
                    const bool seen = std::any_of(crossings.begin(), crossings.end(), [&](const RiverCrossing& other) {
                        return other.river == k && engine::Distance(other.point, crossing.point) < 1.0f;
                    });
                    if (!seen) crossings.push_back(crossing);
                }
            }
        }
    }
    return crossings;
}

std::vector<LevelVolume> RiverWaterVolumes(const LevelDefinition& level) {
    std::vector<LevelVolume> volumes;
    for (const LevelRiver& river : level.rivers) {
        for (std::size_t j = 1; j < river.points.size(); ++j) {
            const Flat c = FlatOf(river.points[j - 1]), d = FlatOf(river.points[j]);
            const Flat step = Minus(d, c);
            const float length = LengthOf(step);
            if (length <= 0.0f) continue;
            const Flat along{step.x / length, step.z / length};
            const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceM)));
            const float piece = length / static_cast<float>(pieces);
            const float yawDeg = std::atan2(along.x, along.z) / engine::Quat::kDegToRad;
            for (int p = 0; p < pieces; ++p) {
                const float mid = piece * (static_cast<float>(p) + 0.5f);
                const float half = piece * 0.5f + 0.25f;  // pieces overlap a little
                const Flat centre{c.x + along.x * mid, c.z + along.z * mid};
                const Flat from{centre.x - along.x * half, centre.z - along.z * half};
                const Flat to{centre.x + along.x * half, centre.z + along.z * half};
                if (RoadEdgeDistance(level, from, to) - river.widthM * 0.5f < kRiverRoadClearanceM) continue;
                LevelVolume v;
                v.pose.position = {centre.x, river.surfaceY - river.depthM, centre.z};
                v.pose.yawDeg = yawDeg;
                v.size = {river.widthM, river.depthM + kAboveSurfaceM, 2.0f * half};
                volumes.push_back(v);
            }
        }
    }
    return volumes;
}

float RiverCutHeight(const LevelDefinition& level, float x, float z, float height) {
    for (const LevelRiver& river : level.rivers) {
        const float halfWidth = river.widthM * 0.5f;
        float distance = std::numeric_limits<float>::max();
        for (std::size_t j = 1; j < river.points.size(); ++j)
            distance = std::min(distance, PointSegmentDistance({x, z}, FlatOf(river.points[j - 1]), FlatOf(river.points[j])));
        if (distance >= halfWidth + kRiverBankM) continue;
        const float bed = river.surfaceY - river.depthM;
        const float cut = bed + (height - bed) * SmoothStep(std::max(halfWidth - 4.0f, 0.0f), halfWidth + kRiverBankM, distance);
        height = std::min(height, cut);
    }
    return height;
}

}  // namespace game

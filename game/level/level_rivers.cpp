// Rivers of a level: where roads cross them, their fail volumes and the channels they cut.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/level/level_definition.h"

namespace game {
namespace {

using engine::Vec3;

// The ground-plane part of a vector; rivers and roads are compared on the ground alone.
Vec3 Ground(Vec3 v) { return {v.x, 0.0f, v.z}; }
// The turn from a to b on the ground plane (the y of their cross product, sign flipped).
float Cross2(Vec3 a, Vec3 b) { return a.x * b.z - a.z * b.x; }

// Where segments a-b and c-d cross: the parameter along a-b, or a negative number when they do not.
float CrossingParameter(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const Vec3 r = Ground(b - a), s = Ground(d - c);
    const float denominator = Cross2(r, s);
    if (std::fabs(denominator) < 1e-6f) return -1.0f;  // parallel
    const Vec3 ca = Ground(c - a);
    const float t = Cross2(ca, s) / denominator, u = Cross2(ca, r) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f ? t : -1.0f;
}

float SegmentDistance(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    if (CrossingParameter(a, b, c, d) >= 0.0f) return 0.0f;
    return std::min({GroundDistanceToSegment(a, c, d), GroundDistanceToSegment(b, c, d), GroundDistanceToSegment(c, a, b),
                     GroundDistanceToSegment(d, a, b)});
}

// Distance from the segment c-d to the nearest road's edge on the ground plane.
float RoadEdgeDistance(const LevelDefinition& level, Vec3 c, Vec3 d) {
    float best = std::numeric_limits<float>::max();
    for (const LevelRoad& road : level.roads)
        for (std::size_t i = 1; i < road.points.size(); ++i)
            best = std::min(best, SegmentDistance(road.points[i - 1], road.points[i], c, d) - road.widthM * 0.5f);
    return best;
}

constexpr float kPieceM = 10.0f;        // length of one fail volume along the river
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
                    const Vec3 c = river.points[j - 1], d = river.points[j];
                    const float t = CrossingParameter(a, b, c, d);
                    if (t < 0.0f) continue;
                    const Vec3 roadStep = Ground(b - a), riverStep = Ground(d - c);
                    const float roadLength = engine::Length(roadStep), riverLength = engine::Length(riverStep);
                    if (roadLength <= 0.0f || riverLength <= 0.0f) continue;
                    const float sine = std::max(std::fabs(Cross2(roadStep, riverStep)) / (roadLength * riverLength), kMinSine);
                    RiverCrossing crossing;
                    crossing.point = a + (b - a) * t;
                    crossing.roadDirection = roadStep / roadLength;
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
            const Vec3 c = Ground(river.points[j - 1]), step = Ground(river.points[j] - c);
            const float length = engine::Length(step);
            if (length <= 0.0f) continue;
            const Vec3 along = step / length;
            const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceM)));
            const float piece = length / static_cast<float>(pieces);
            const float yawDeg = std::atan2(along.x, along.z) / engine::Quat::kDegToRad;
            for (int p = 0; p < pieces; ++p) {
                const float mid = piece * (static_cast<float>(p) + 0.5f);
                const float half = piece * 0.5f + 0.25f;  // pieces overlap a little
                const Vec3 centre = c + along * mid;
                if (RoadEdgeDistance(level, centre - along * half, centre + along * half) - river.widthM * 0.5f <
                    kRiverRoadClearanceM)
                    continue;
                LevelVolume v;
                v.pose.position = {centre.x, river.surfaceY - river.depthM, centre.z};
                v.pose.yawDeg = yawDeg;
                v.size = {river.widthM - 2.0f * kRiverShallowsM, river.depthM, 2.0f * half};  // up to the water line, no higher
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
            distance = std::min(distance, GroundDistanceToSegment({x, 0.0f, z}, river.points[j - 1], river.points[j]));
        if (distance >= halfWidth + kRiverBankM) continue;
        const float bed = river.surfaceY - river.depthM;
        const float cut = bed + (height - bed) * engine::SmoothStep(std::max(halfWidth - 4.0f, 0.0f), halfWidth + kRiverBankM, distance);
        height = std::min(height, cut);
    }
    return height;
}

}  // namespace game

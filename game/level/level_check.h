#pragma once
// The geometry a level needs beyond the reader's limits (ValidateLevel), checked on a level that
// reads: what makes it drivable by a 12 m bus and fair to the player. The shipped levels' tests
// and `busline --check-level` both run these, so a hand-edited file is held to the same rules.
//   - every road is at least kMinRoadWidthM wide and its points lie on the ground's own height
//     (a hill must not stand under a road) and inside the ground;
//   - each leg start → stop 0 → … → drop point follows the roads, leaves the way its start faces
//     and arrives the way its goal faces, with no bend tighter than kMinBendRadiusM;
//   - the start, the stops and the drop point stand on the right-hand lane of that way;
//   - checkpoints lie on the way in their order and span the road; coins and gates lie on it;
//   - ponds keep their hollows off every road, river water keeps off the roads beside its
//     bridges, passengers stand off the roads;
//   - every river is crossed, on a straight bridge near a right angle with no stop, gate, start
//     or drop point on it, and no river's channel cuts a road away from its bridges;
//   - the drive fits in kDriveShareOfTime of the level's time at kLayoutSpeedMps with
//     kBoardingS a stop.
#include <string>
#include <vector>

#include "game/level/level_definition.h"

namespace game {

inline constexpr float kMinRoadWidthM = 7.0f;
inline constexpr float kMinBendRadiusM = 25.0f;
inline constexpr float kLayoutSpeedMps = 30.0f / 3.6f;  // the pace levels are laid out for
inline constexpr float kBoardingS = 20.0f;              // a stop's boarding, in that plan
inline constexpr float kDriveShareOfTime = 0.7f;
inline constexpr float kOffRoadClearanceM = 1.0f;      // passengers from a road's edge
inline constexpr float kMaxHeadingErrorDeg = 15.0f;    // a pose against the road it stands on

// Every problem found, each as "field: problem" with the field named as in the level file
// ("stops[1].position: …"); empty when the level passes. Cost: a route search per leg and a
// sweep of every road metre against the water; a few milliseconds for a shipped level.
std::vector<std::string> LevelGeometryProblems(const LevelDefinition& level);

}  // namespace game

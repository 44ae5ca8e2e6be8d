#pragma once
// The net under the level for whatever the world's edge does not hold: the bus past the edge of
// the level's ground, under the ground, or lying on its side or roof. Fed the bus's pose once a
// physics step, it names the reason the level fails, or nothing.
//
// Leaving the ground has to last kLeaveSeconds, so that one step of a contact solver pushing the
// bus through a seam is no fail; lying tipped has to last kTippedSeconds, so that a bus up on two
// wheels in a bend, or rocking on a bump, comes down again first. Either clock starts over as
// soon as the bus is back.
#include <optional>

#include "engine/core/math.h"
#include "game/level/level_fail_reason.h"

namespace game {

// What the net reads of the bus at one step.
struct BusPose {
    engine::Vec3 position;             // the bus's origin (the chassis bottom), world space
    engine::Vec3 up;                   // its up axis in world space, unit length
    std::optional<float> groundHeight; // the level ground's height under it, when known
};

class BusSafetyNet {
public:
    // Metres past the ground's edge the bus's origin may go (the world's edge rises there).
    static constexpr float kEdgeSlackM = 2.0f;
    // Metres below the ground under it: the chassis bottom rides 0.45 m above it, and sits about
    // 3 m above it with the bus on its roof, so only a bus through the ground gets this low.
    static constexpr float kBelowGroundM = 2.0f;
    static constexpr float kLeaveSeconds = 0.25f;
    // The bus's up axis below this height counts as tipped (tilted more than 60 degrees).
    static constexpr float kTippedUpY = 0.5f;
    static constexpr float kTippedSeconds = 3.0f;

    // The level's ground reaches ±halfSizeM about the origin on x and z; 0 or less: no edge.
    void SetGroundHalfSize(float halfSizeM) { halfSizeM_ = halfSizeM; }
    float GroundHalfSize() const { return halfSizeM_; }

    // One step of `seconds`: the reason the level fails now, or nothing.
    std::optional<LevelFailReason> Step(const BusPose& pose, float seconds);
    // Both clocks back to zero (the bus was put somewhere, e.g. at a stop).
    void Reset();

    // Whether the pose alone is off the ground or tipped (no clock).
    bool IsOffGround(const BusPose& pose) const;
    static bool IsTipped(const BusPose& pose) { return pose.up.y < kTippedUpY; }

private:
    float halfSizeM_ = 0.0f;
    float offGroundSeconds_ = 0.0f;
    float tippedSeconds_ = 0.0f;
};

}  // namespace game

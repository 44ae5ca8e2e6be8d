#pragma once
// The bus as traffic sees it: a rectangle on the ground that cars must not drive into.
#include "engine/core/math.h"

namespace traffic {

struct Footprint {
    engine::Vec3 centre;                        // metres, world space
    engine::Vec3 forward = engine::Vec3::Forward();  // unit direction of its length, on the ground
    float halfWidth = 1.3f;                     // metres
    float halfLength = 6.0f;                    // metres
    engine::Vec3 velocity{};                    // m/s on the ground; zero when not known
    float standingSeconds = 0.0f;               // how long it has stood still, seconds
};

// The ground the bus covers now and on its next `reach` metres along its length (backwards for
// a negative reach), grown by `margin` metres all round.
Footprint Sweep(const Footprint& footprint, float reach, float margin);

// True when `point` lies within `margin` metres of the footprint (rectangle grown by the margin).
bool Touches(const Footprint& footprint, engine::Vec3 point, float margin);
// Metres along the segment a→b to where it first comes within `margin` metres of the footprint:
// 0 when `a` already does, negative when the segment never does. Only ground positions count
// for touching; the distance is measured along the segment itself.
float EntryAlong(const Footprint& footprint, engine::Vec3 a, engine::Vec3 b, float margin);
// True when the two rectangles on the ground overlap, `a` grown by `margin` metres all round
// (touching edges count).
bool Overlaps(const Footprint& a, const Footprint& b, float margin);

}  // namespace traffic

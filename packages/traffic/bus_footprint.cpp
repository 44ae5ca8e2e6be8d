/*
 * Tests rectangles on the ground plane against points, segments and each other, ignoring height.
 * Points and segment ends are first turned into across and along distances in a footprint's own
 * frame, so those tests reduce to comparisons with half sizes. Two footprints are compared by
 * separating axes instead. Nothing is stored between calls.
 */
#include "packages/traffic/bus_footprint.h"

#include <algorithm>
#include <cmath>

namespace traffic {
namespace {
struct Local {
    float across = 0.0f, along = 0.0f;  // metres in the footprint's frame
};

Local ToLocal(const Footprint& f, engine::Vec3 p) {
    engine::Vec3 forward = engine::Normalized(engine::Vec3{f.forward.x, 0.0f, f.forward.z});
    engine::Vec3 right{forward.z, 0.0f, -forward.x};
    engine::Vec3 d = p - f.centre;
    d.y = 0.0f;
    return {engine::Dot(d, right), engine::Dot(d, forward)};
}

// Clips [t0, t1] to where start + t * delta lies within ±half; false when nothing is left.
bool ClipSlab(float start, float delta, float half, float& t0, float& t1) {
    // A segment parallel to the slab would divide by almost zero; it lies wholly inside or
    // outside, so the interval stays as it is or the clip fails.
    if (std::fabs(delta) < 1e-9f) return std::fabs(start) <= half;
    // With start -4, delta 8 and half 1 the segment is inside from t = 0.375 to 0.625.
    float a = (-half - start) / delta, b = (half - start) / delta;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}
}  // namespace

bool Touches(const Footprint& f, engine::Vec3 point, float margin) {
    Local p = ToLocal(f, point);
    return std::fabs(p.across) <= f.halfWidth + margin && std::fabs(p.along) <= f.halfLength + margin;
}

Footprint Sweep(const Footprint& f, float reach, float margin) {
    engine::Vec3 forward = engine::Normalized(engine::Vec3{f.forward.x, 0.0f, f.forward.z});
    float travel = std::isfinite(reach) ? reach : 0.0f;
    Footprint swept = f;
    swept.forward = forward;
    // Half the travel moves the centre and half lengthens the box, so the rear stays covered: half
    // length 6, reach 10 and margin 0.5 span -6.5 to 16.5 along. A negative reach sweeps
    // backwards.
    swept.centre = f.centre + forward * (travel * 0.5f);
    swept.halfLength = f.halfLength + std::fabs(travel) * 0.5f + std::max(0.0f, margin);
    swept.halfWidth = f.halfWidth + std::max(0.0f, margin);
    return swept;
}

float EntryAlong(const Footprint& f, engine::Vec3 a, engine::Vec3 b, float margin) {
    Local la = ToLocal(f, a), lb = ToLocal(f, b);
    // Both clips narrow the same interval, so t0 ends as the first point inside both slabs; 0 when
    // `a` is already inside.
    float t0 = 0.0f, t1 = 1.0f;
    if (!ClipSlab(la.across, lb.across - la.across, f.halfWidth + margin, t0, t1)) return -1.0f;
    if (!ClipSlab(la.along, lb.along - la.along, f.halfLength + margin, t0, t1)) return -1.0f;
    return t0 * engine::Length(b - a);
}

bool Overlaps(const Footprint& a, const Footprint& b, float margin) {
    struct Box {
        engine::Vec3 forward, right;
        float halfLength, halfWidth;
    };
    auto box = [](const Footprint& f, float grow) {
        engine::Vec3 forward = engine::Normalized(engine::Vec3{f.forward.x, 0.0f, f.forward.z});
        return Box{forward, {forward.z, 0.0f, -forward.x}, f.halfLength + grow, f.halfWidth + grow};
    };
    // Only one box grows, so the margin counts once between the two.
    const Box p = box(a, std::max(0.0f, margin)), q = box(b, 0.0f);
    engine::Vec3 d = b.centre - a.centre;
    d.y = 0.0f;
    // Separating axes of two rectangles: the sides of each.
    for (engine::Vec3 axis : {p.forward, p.right, q.forward, q.right}) {
        const float reachP = p.halfLength * std::fabs(engine::Dot(p.forward, axis)) +
                             p.halfWidth * std::fabs(engine::Dot(p.right, axis));
        const float reachQ = q.halfLength * std::fabs(engine::Dot(q.forward, axis)) +
                             q.halfWidth * std::fabs(engine::Dot(q.right, axis));
        // One axis with a gap proves them apart; edges that just meet still overlap.
        if (std::fabs(engine::Dot(d, axis)) > reachP + reachQ) return false;
    }
    return true;
}

}  // namespace traffic

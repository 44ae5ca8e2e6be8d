#pragma once
// Where a ray, or a ball moving along a segment, first meets a box: the slab test, exact at any
// distance from the box's middle (Bullet's own casts lose long boxes, a road, far from theirs).
#include <btBulletCollisionCommon.h>

namespace engine {

// What BoxEntry found.
struct BoxEntryHit {
    btScalar fraction = 0;           // along from→to, 0..1
    btVector3 normal{0, 1, 0};       // outward normal of the face entered, world space
    bool startsInside = false;       // the path begins inside: fraction 0, normal back the way it came
};

// Whether a ball of `radius` (0: a ray) moving from `from` to `to` meets `box` placed at `pose`,
// and where it first does. The box is grown by the radius on every side, its corners square (a
// little early there). O(1).
bool BoxEntry(const btVector3& from, const btVector3& to, btScalar radius, const btBoxShape& box, const btTransform& pose,
              BoxEntryHit& hit);

}  // namespace engine

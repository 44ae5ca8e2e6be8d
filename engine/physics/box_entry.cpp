/*
 * Finds where a ball or ray enters a box by working in the box's own space, where the path is
 * inside only while it lies between all three pairs of faces.
 */
#include "engine/physics/box_entry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

bool BoxEntry(const btVector3& from, const btVector3& to, btScalar radius, const btBoxShape& box, const btTransform& pose,
              BoxEntryHit& hit) {
    const btTransform toLocal = pose.inverse();
    const btVector3 start = toLocal(from);
    const btVector3 delta = toLocal(to) - start;
    const btVector3 half = box.getHalfExtentsWithMargin() + btVector3(radius, radius, radius);
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(delta[axis]) < SIMD_EPSILON) {
            if (std::abs(start[axis]) > half[axis]) return false;  // parallel and outside this slab
            continue;
        }
        // From −3 to 1 with half 1: in at (−1 + 3) / 4 = 0.5, out at 1.
        btScalar entry = (-half[axis] - start[axis]) / delta[axis];
        btScalar leave = (half[axis] - start[axis]) / delta[axis];
        if (entry > leave) std::swap(entry, leave);
        if (entry > enter) {
            enter = entry;
            enterAxis = axis;
        }
        exit = std::min(exit, leave);
    }
    if (enter > exit || exit < 0 || enter > 1) return false;  // misses, behind, or beyond the end
    // Written only from here on, so a miss leaves hit as it was.
    hit.startsInside = enterAxis < 0 || enter < 0;
    btVector3 local(0, 0, 0);
    if (!hit.startsInside) local[enterAxis] = delta[enterAxis] > 0 ? -1 : 1;
    else local = -btVector3(delta).safeNormalize();
    hit.fraction = hit.startsInside ? 0 : enter;
    // Only the rotation applies, as a normal is a direction.
    hit.normal = pose.getBasis() * local;
    return true;
}

}  // namespace engine

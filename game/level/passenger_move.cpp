/*
 * Resolves a figure's way-point group under the bus on start, then steers the passenger along it
 * frame by frame and seats it at the end. GetData fills wayPoints; OnUpdate reads them by
 * curWaypoint, and once that index passes the last point it counts the passenger in Gameplay and
 * hands over to Sit. The bus is reached through Gameplay::Instance() and its groups must be direct
 * children, so both have to be in place before OnStarted runs. The passenger that brings the
 * seated count up to PassengersCount triggers ActiveBusControls.
 */
#include "game/level/passenger_move.h"

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/level/arrow_follow.h"
#include "game/level/gameplay.h"

namespace game {

namespace {

// Figure name -> way-point group under the bus -> which counter holds the path length.
struct Figure {
    std::string_view passenger;
    std::string_view group;
    int counter;
};
// Male2 and Female1 share counter 2, so a counter does not identify a figure, and Female2 walks
// WayPoints5 while its length sits under counter 4.
constexpr Figure kFigures[] = {
    {"Male1", "WayPoints1", 1}, {"Male2", "WayPoints2", 2}, {"Male3", "WayPoints3", 3},
    {"Female1", "WayPoints4", 2}, {"Female2", "WayPoints5", 4},
};

}  // namespace

int32_t PassengerMove::NumberOfWaypoints(int counter) const {
    switch (counter) {
        case 1: return numberOfWaypoints1_;
        case 2: return numberOfWaypoints2_;
        case 3: return numberOfWaypoints3_;
        case 4: return numberOfWaypoints4_;
        default: return 0;
    }
}

void PassengerMove::OnStarted() {
    GetData();
    // Set once: at the default speed of 1.5 the rate is 1, and a later change of speed leaves the
    // animation as it was.
    if (auto* animator = Object().GetComponent<engine::Animator>()) animator->SetLoopRate(speed / kWalkCyclePace);
}

void PassengerMove::GetData() {
    const std::string& name = Object().Name();
    for (const Figure& figure : kFigures) {
        if (figure.passenger != name) continue;
        Gameplay* bus = Gameplay::Instance();
        engine::GameObject* group = nullptr;
        if (bus)
            for (engine::GameObject* child : bus->Object().Children())
                if (child->Name() == figure.group) group = child;
        // Also taken when there is no bus at all. With wayPoints empty, OnUpdate holds the
        // passenger still and neither counts nor seats it.
        if (!group) {
            engine::Log("passenger '" + name + "': no group '" + std::string(figure.group) + "' under the bus");
            return;
        }
        wayPointsObject = engine::RefTo(group);
        const int32_t count = static_cast<int32_t>(group->Children().size());
        if (figure.counter == 1) numberOfWaypoints1_ = count;
        if (figure.counter == 2) numberOfWaypoints2_ = count;
        if (figure.counter == 3) numberOfWaypoints3_ = count;
        if (figure.counter == 4) numberOfWaypoints4_ = count;
        wayPoints.clear();
        // Child order is walking order, so the group's last child becomes the seat.
        for (engine::GameObject* point : group->Children()) wayPoints.push_back(engine::RefTo(point));
        return;
    }
    engine::Log("passenger '" + name + "': not one of the five figures; it has no path");
}

void PassengerMove::OnUpdate() {
    engine::RigidBody* body = Object().GetComponent<engine::RigidBody>();
    if (static_cast<size_t>(curWaypoint) < wayPoints.size()) {
        const engine::GameObject* point = wayPoints[static_cast<size_t>(curWaypoint)].Get();
        if (!point) {
            engine::Log("passenger '" + Object().Name() + "': way point " + std::to_string(curWaypoint) + " is gone");
            // Skips the lost point; this frame's return leaves the body's velocity untouched, and
            // the next frame heads for the following point.
            ++curWaypoint;
            return;
        }
        target = point->Position();
        moveDirection = target - Object().Position();
        // Starting from the body's own velocity lets it coast through the frame in which a point
        // is reached; otherwise the value is replaced below by one of length `speed`, however far
        // the point is.
        velocity = body ? body->Velocity() : engine::Vec3{};
        const float length = engine::Length(moveDirection);
        if (length < kReachRadius)
            ++curWaypoint;
        else
            velocity = length < kNoDirection ? engine::Vec3{} : moveDirection / length * speed;
    } else {
        velocity = {};
        if (!isSit_ && !wayPoints.empty()) {
            // Must come before Sit, which compares this count with PassengersCount: with three
            // boarding, the third raises it from 2 to 3 and Sit then sees them equal.
            if (Gameplay* bus = Gameplay::Instance()) ++bus->PassengersSitCount;
            isSit_ = true;
            Sit();
            return;  // seated on its seat: no push, no turn
        }
    }
    if (body && !body->IsKinematic()) body->SetVelocity(velocity);
    engine::Quat facing;
    // When no facing comes back, the passenger keeps the rotation it has.
    if (FacingRotation(Object().Position(), target, facing)) Object().SetRotation(facing);
}

void PassengerMove::Sit() {
    if (auto* animator = Object().GetComponent<engine::Animator>()) animator->SetBool("Sit", true);
    // curWaypoint is one past the end here: after a path of 4 points it is 4, and the seat is
    // index 3.
    engine::GameObject* seat = curWaypoint >= 1 && static_cast<size_t>(curWaypoint - 1) < wayPoints.size()
                                   ? wayPoints[static_cast<size_t>(curWaypoint - 1)].Get()
                                   : nullptr;
    // Kinematic from here: the seat carries it, gravity no longer pulls it off as the bus drives.
    if (auto* body = Object().GetComponent<engine::RigidBody>()) {
        body->SetVelocity({});
        body->SetKinematic(true);
    }
    if (seat) {
        // The last point counted as reached from up to kReachRadius away, so this snap closes the
        // remaining gap before the seat becomes the parent.
        Object().SetPositionAndRotation(seat->Position(), seat->Rotation());
        Object().SetParent(seat, true);
    }
    // Nobody can run into a seated passenger: its volume would only ride along inside the bus.
    for (engine::Collider* volume : Object().GetComponentsInChildren<engine::Collider>())
        if (volume->IsTrigger() && volume->Object().CompareTag("Passenger")) volume->SetEnabled(false);
    // Runs even if the seat is gone, so a lost seat cannot keep the count from completing.
    Gameplay* bus = Gameplay::Instance();
    if (bus && bus->PassengersSitCount == bus->PassengersCount) bus->ActiveBusControls();
    Destroy();  // takes effect at the frame's next safe point
}

}  // namespace game

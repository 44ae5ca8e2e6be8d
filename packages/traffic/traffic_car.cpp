/*
 * Drives one car along its planned route, one physics step at a time. A step settles where the car
 * is, extends the route, gives back junctions it has left, looks ahead and turns the result into a
 * speed. A frozen car is then moved along the route and its object placed there; a released one
 * gets velocity and yaw rate, and its route position is read back from the object a step later.
 * Changing lane means leaving one list of the manager and entering another.
 */
#include "packages/traffic/traffic_car.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "packages/traffic/lane_path.h"
#include "packages/traffic/traffic_manager.h"

namespace traffic {
namespace {
constexpr float kHeadingSpan = 1.25f;       // metres behind and ahead that give the car's heading
constexpr float kOffsetFadeSeconds = 1.5f;  // time for an offset left by physics to fade to 37 %
constexpr float kShortestPursuit = 4.0f;    // metres ahead a released car steers towards, at least
constexpr float kPursuitSeconds = 0.8f;     // and this far in time at speed

engine::Vec3 Flat(engine::Vec3 v) { return engine::Normalized(engine::Vec3{v.x, 0.0f, v.z}); }

// Brings an angle into -180 to 180, so that 350 becomes -10 and an offset fades the short way
// round.
float WrapDegrees(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}
}  // namespace

void TrafficCar::SetCruiseSpeed(float metresPerSecond) { cruiseSpeed_ = std::max(0.0f, metresPerSecond); }

TrafficManager* TrafficCar::Manager() const { return manager_.Get(); }

bool TrafficCar::HoldsJunction(int node) const {
    return std::any_of(holds_.begin(), holds_.end(), [node](const Hold& h) { return h.node == node; });
}

void TrafficCar::OnCreated() { Object().SetTag(kCarTag); }

void TrafficCar::OnEnabled() { Register(); }

void TrafficCar::OnDisabled() {
    ReleaseAllJunctions();
    Unregister();
}

void TrafficCar::Join(TrafficManager& manager, uint64_t seed) {
    manager_ = engine::RefTo(&manager);
    random_.Seed(seed);
}

// Detach comes first because leaving the old lane needs the old route. When this returns false the
// car is listed on no lane.
bool TrafficCar::PlaceAt(int lane, float arcLength) {
    Detach();
    TrafficManager* m = manager_.Get();
    if (!m || !route_.Reset(m->Graph(), lane)) return false;
    arcLength_ = std::clamp(arcLength, 0.0f, route_.LaneEnd(0));
    speed_ = 0.0f;
    poseOffset_ = {};
    yawOffset_ = 0.0f;
    route_.Extend(random_, arcLength_ + Lookahead());
    if (IsActiveAndEnabled()) Register();
    PlaceObject(0.0f);
    return true;
}

void TrafficCar::Detach() {
    ReleaseAllJunctions();
    Unregister();
    route_.Clear();
}

void TrafficCar::Register() {
    TrafficManager* m = manager_.Get();
    if (registered_ || !m || route_.IsEmpty()) return;
    m->EnterLane(*this);
    registered_ = true;
}

void TrafficCar::Unregister() {
    if (!registered_) return;
    registered_ = false;
    if (TrafficManager* m = manager_.Get()) m->LeaveLane(*this);
}

void TrafficCar::ReleasePassedJunctions() {
    TrafficManager* m = manager_.Get();
    float halfLength = settings_.length * 0.5f;
    std::erase_if(holds_, [&](const Hold& h) {
        // The rear bumper is clear once the centre is half a length into the lane after the
        // junction, 2 m for a 4 m car. A higher serial means the car is already past that lane.
        bool clear = laneSerial_ > h.laneAfter || (laneSerial_ == h.laneAfter && arcLength_ >= halfLength);
        if (clear && m)
            if (JunctionGate* gate = m->MutableGate(h.node)) gate->Release();
        return clear;
    });
}

void TrafficCar::ReleaseAllJunctions() {
    if (TrafficManager* m = manager_.Get())
        for (const Hold& h : holds_)
            if (JunctionGate* gate = m->MutableGate(h.node)) gate->Release();
    holds_.clear();
}

TrafficBody* TrafficCar::FindBody() {
    // The reference tells whether the component still exists, which the bare TrafficBody pointer
    // cannot. As long as none is found, each call searches again.
    if (!bodyComponent_) {
        body_ = Object().GetComponent<TrafficBody>();
        bodyComponent_ = body_ ? engine::RefTo(dynamic_cast<engine::Component*>(body_)) : engine::Ref<engine::Component>{};
    }
    engine::Component* component = bodyComponent_.Get();
    return component && component->IsActiveAndEnabled() ? body_ : nullptr;
}

float TrafficCar::Lookahead() const {
    float v = std::max(speed_, cruiseSpeed_);
    return 2.0f * StoppingDistance(v, settings_.comfortBraking) + 2.0f * v * settings_.timeHeadway + 20.0f;
}

float TrafficCar::BrakingRange() const {
    float v = std::max(speed_, cruiseSpeed_);
    return StoppingDistance(v, settings_.comfortBraking) + v + settings_.length + 10.0f;
}

void TrafficCar::OnPhysicsStep() {
    TrafficManager* m = manager_.Get();
    float dt = GetWorld().GetTime().deltaSeconds;
    // Acceleration and the room limit below divide by dt, so a step without time must end here.
    if (!m || !registered_ || dt <= 0.0f) return;
    TrafficBody* body = FindBody();
    bool released = body && !body->IsFrozen();
    if (released) FollowPhysics(*body);
    else if (wasReleased_) CatchUpAfterPhysics();
    wasReleased_ = released;

    route_.Extend(random_, arcLength_ + Lookahead());
    ReleasePassedJunctions();
    Sight sight = Look(*m);
    float speed = std::max(0.0f, speed_ + Acceleration(sight, dt) * dt);
    float step = speed * dt;
    // Room is what is left before the minimum gap or the stop point, and it overrules the braking
    // limit: at 10 m/s a 0.02 s step is 0.2 m, but 0.05 m of room cuts the speed to 2.5 m/s at
    // once.
    float room = std::max(0.0f, std::min(sight.leaderGap - settings_.minGap, sight.stopDistance));
    if (step > room) {
        step = room;
        speed = step / dt;
    }
    speed_ = speed;
    if (released) {
        DriveBody(*body, speed);
        return;
    }
    MoveTo(arcLength_ + step);
    PlaceObject(dt);
}

void TrafficCar::FollowPhysics(TrafficBody& body) {
    engine::Vec3 forward = Flat(Object().Forward());
    // Only motion along the nose counts: sliding sideways adds nothing and rolling backwards reads
    // as 0.
    speed_ = std::max(0.0f, engine::Dot(body.Velocity(), forward));
    MoveTo(route_.Project(Object().Position()));
}

void TrafficCar::CatchUpAfterPhysics() {
    MoveTo(route_.Project(Object().Position()));
    // Measured after MoveTo, against the new route point, so that PlaceObject starts from where
    // the object stands and it does not jump to the lane.
    poseOffset_ = Object().Position() - route_.PointAt(arcLength_);
    float laneYaw = YawDegrees(route_.HeadingAt(arcLength_, kHeadingSpan));
    yawOffset_ = WrapDegrees(YawDegrees(Flat(Object().Forward())) - laneYaw);
}

void TrafficCar::MoveTo(float arcLength) {
    TrafficManager* m = manager_.Get();
    if (!m) return;
    arcLength = std::max(0.0f, arcLength);
    while (route_.LaneCount() > 1 && arcLength >= route_.LaneStart(1)) {
        // The order matters: LeaveLane needs the old lane, and EnterLane sorts by arcLength_,
        // which must already be measured from the new lane's start.
        Unregister();
        arcLength -= route_.Advance();
        ++laneSerial_;
        arcLength_ = arcLength;
        Register();
        route_.Extend(random_, arcLength + Lookahead());
    }
    if (route_.LaneCount() == 1) arcLength = std::min(arcLength, route_.LaneEnd(0));
    arcLength_ = arcLength;
    // Physics can push a car backwards or past a neighbour, which would break the sorted list.
    if (registered_) m->KeepOrdered(*this);
}

void TrafficCar::PlaceObject(float seconds) {
    if (route_.IsEmpty()) return;
    // The fade depends on elapsed time, not on the number of steps: 0.02 s keeps about 98.7 %, and
    // 0 s keeps everything.
    float fade = seconds > 0.0f ? std::exp(-seconds / kOffsetFadeSeconds) : 1.0f;
    poseOffset_ = poseOffset_ * fade;
    yawOffset_ *= fade;
    float yaw = YawDegrees(route_.HeadingAt(arcLength_, kHeadingSpan)) + yawOffset_;
    Object().SetPositionAndRotation(route_.PointAt(arcLength_) + poseOffset_,
                                    engine::Quat::AngleAxis(yaw, engine::Vec3::Up()));
}

void TrafficCar::DriveBody(TrafficBody& body, float speed) {
    engine::Vec3 position = Object().Position();
    engine::Vec3 forward = Flat(Object().Forward());
    float reach = std::max(kShortestPursuit, speed * kPursuitSeconds);
    engine::Vec3 aim = route_.PointAt(arcLength_ + reach) - position;
    aim.y = 0.0f;
    float yawRate = 0.0f;
    if (engine::Length(aim) > 1e-3f) {
        aim = engine::Normalized(aim);
        // Signed angle from the nose to the aim point; positive to the right.
        float angle = std::atan2(forward.z * aim.x - forward.x * aim.z, engine::Dot(forward, aim));
        // At 10 m/s the reach is 8 m, so an aim point 30° to the right gives 2 * 10 * 0.5 / 8 =
        // 1.25 rad/s. A standing car does not turn.
        yawRate = 2.0f * speed * std::sin(angle) / reach;  // pure pursuit
        yawRate = std::clamp(yawRate, -settings_.maxYawRate, settings_.maxYawRate);
    }
    body.SetYawRate(yawRate);
    // The vertical part is kept for gravity and bumps; any sideways slip is replaced.
    body.SetVelocity(forward * speed + engine::Vec3{0.0f, body.Velocity().y, 0.0f});
}

}  // namespace traffic

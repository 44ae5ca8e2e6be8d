#pragma once
// A city car that drives the road graph of its TrafficManager: it keeps to its lane at its own
// cruise speed, slows for bends, keeps its distance to the car ahead and to the bus, waits its
// turn at junctions and picks a random way at each. It steps with physics (scaled time).
//
// Far from the bus its body is frozen and the car places its object itself; released to physics
// (see TrafficBody) it drives the body by velocity and follows wherever physics takes it.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "packages/traffic/car_driving.h"
#include "packages/traffic/car_route.h"
#include "packages/traffic/traffic_body.h"

namespace traffic {

class TrafficManager;

class TrafficCar : public engine::Component {
public:
    // Size and manners (metres, m/s², seconds); used from the next step.
    const DrivingSettings& Settings() const { return settings_; }
    void SetSettings(const DrivingSettings& settings) { settings_ = settings; }
    // Speed it likes on a free road, m/s (lower speed limits still apply).
    float CruiseSpeed() const { return cruiseSpeed_; }
    void SetCruiseSpeed(float metresPerSecond);
    // Speed along the road now, m/s.
    float Speed() const { return speed_; }
    // Lane it is on, -1 before it is placed.
    int Lane() const { return route_.LaneAt(0); }
    // Metres from the start of its lane to its centre (beyond the lane's length in the turn after it).
    float ArcLength() const { return arcLength_; }
    // Lane it will take after this one, -1 at a dead end.
    int NextLane() const { return route_.LaneAt(1); }
    // The lanes it has planned.
    const CarRoute& Route() const { return route_; }
    // True while its body is released to physics and driven by velocity.
    bool IsDrivenByPhysics() const { return wasReleased_; }
    // True while it holds the junction at node `node`.
    bool HoldsJunction(int node) const;
    // The manager it drives for; nullptr before it joins one or once that is destroyed.
    TrafficManager* Manager() const;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnPhysicsStep() override;

private:
    friend class TrafficManager;

    // What lies ahead this step.
    struct Sight {
        float leaderGap = kFar;     // bumper to bumper to the car ahead, metres
        float leaderSpeed = 0.0f;   // m/s
        float stopDistance = kFar;  // from the front to the first point it must not pass, metres
        float speedCap = kFar;      // fastest allowed now for the bends and limits ahead, m/s
    };
    struct Hold {
        int node = -1;
        uint64_t laneAfter = 0;  // lane count (laneSerial_) of the lane that leaves the junction
    };
    static constexpr float kFar = 1e9f;

    // Joins `manager` (first time) and places the car on `lane`, `arcLength` metres along.
    void Join(TrafficManager& manager, uint64_t seed);
    bool PlaceAt(int lane, float arcLength);
    // Leaves its lane and junctions and forgets its route.
    void Detach();
    void Register();
    void Unregister();

    TrafficBody* FindBody();
    void FollowPhysics(TrafficBody& body);
    void CatchUpAfterPhysics();
    void MoveTo(float arcLength);
    void PlaceObject(float seconds);
    void DriveBody(TrafficBody& body, float speed);
    // Metres ahead it watches for cars and plans its route; the shorter distance within which
    // bends, speed limits and the bus can still matter.
    float Lookahead() const;
    float BrakingRange() const;

    Sight Look(TrafficManager& manager);
    void LookForLeader(const TrafficManager& manager, Sight& sight) const;
    void LookAtJunctions(TrafficManager& manager, Sight& sight);
    void LookForBus(const TrafficManager& manager, Sight& sight) const;
    // True when the bus is on or about to drive onto the car's way from its front to `until`
    // (route distance), or drives up to the junction ahead (or to node `alsoNode`, -1: none): it
    // is given way to before the junction, not met in the middle of it.
    bool BusComesAcross(const TrafficManager& manager, float until, int alsoNode = -1) const;
    void LookAtBendsAndLimits(Sight& sight) const;
    bool RoomOnLane(const TrafficManager& manager, int lane) const;
    void ReleasePassedJunctions();
    void ReleaseAllJunctions();
    float Acceleration(const Sight& sight, float seconds) const;

    engine::Ref<TrafficManager> manager_;
    DrivingSettings settings_;
    engine::Random random_;
    CarRoute route_;
    float arcLength_ = 0.0f;
    float speed_ = 0.0f;
    float cruiseSpeed_ = 10.0f;
    size_t laneSlot_ = 0;        // index in the manager's list of its lane
    bool registered_ = false;    // listed on its lane
    uint64_t laneSerial_ = 0;    // lanes entered so far
    std::vector<Hold> holds_;
    engine::Ref<engine::Component> bodyComponent_;
    TrafficBody* body_ = nullptr;
    bool wasReleased_ = false;
    engine::Vec3 poseOffset_{};  // where physics left it, off its lane; fades while frozen, metres
    float yawOffset_ = 0.0f;     // degrees, fades likewise
};

}  // namespace traffic

#pragma once
// Walks one passenger from the stop into the bus and onto a seat, along the way-point group of
// its figure under the bus ("Male1" -> "WayPoints1" ... "Female2" -> "WayPoints5"). Disabled until
// the doors open; the passenger object also carries an Animator ("Walk", "Sit"), a RigidBody the
// walk drives by velocity, and a capsule collider.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class PassengerMove : public engine::Component {
public:
    // A way point closer than this counts as reached, metres.
    static constexpr float kReachRadius = 1.0f;
    // A direction shorter than this counts as none (no turn, no push), metres.
    static constexpr float kNoDirection = 0.00001f;
    // The pace the figures' walk cycle is drawn for, m/s: a passenger walking at `speed` plays
    // it speed / kWalkCyclePace times as fast, so its feet keep to the ground.
    static constexpr float kWalkCyclePace = 1.5f;

    std::vector<engine::Ref<engine::GameObject>> wayPoints;  // the path; the last one is the seat
    float speed = 1.5f;                                      // m/s
    int32_t curWaypoint = 0;
    engine::Vec3 target{};
    engine::Vec3 moveDirection{};
    engine::Vec3 velocity{};
    engine::Ref<engine::GameObject> wayPointsObject;

    bool IsSit() const { return isSit_; }
    // The path length found for its figure, by counter 1..4 (0 for another index).
    int32_t NumberOfWaypoints(int counter) const;

protected:
    void OnStarted() override;
    void OnUpdate() override;

private:
    void GetData();
    void Sit();

    int32_t numberOfWaypoints1_ = 0;
    int32_t numberOfWaypoints2_ = 0;
    int32_t numberOfWaypoints3_ = 0;
    int32_t numberOfWaypoints4_ = 0;
    bool isSit_ = false;
};

}  // namespace game

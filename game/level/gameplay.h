#pragma once
// The controller on the bus being driven: turns the bus's contacts with tagged volumes into the
// level's events (checkpoints, coins, gates, stops, the drop point, and failing on a passenger or
// in water), fails the level when the bus leaves the level's ground or lies tipped over (the
// safety net, game/level/bus_safety_net.h), and runs the boarding at a stop: the bus is frozen in place, the door button shows,
// an interstitial, the doors open, the stop's passengers walk to their seats, the bus departs.
// Every field is an object of the bus or of the play screen, assigned by the scene builder.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/trigger_listener.h"
#include "game/level/bus_safety_net.h"
#include "game/level/level_fail_reason.h"

namespace engine {
class Image;
class RigidBody;
}  // namespace engine

namespace game {

class Gameplay : public engine::Component, public engine::TriggerListener {
public:
    Gameplay();

    engine::Ref<engine::Image> ParkingImage;  // hidden at a stop, emptied on leaving one
    engine::Ref<engine::GameObject> Doors;    // Animator with the flag "DoorOpen"
    engine::Ref<engine::GameObject> PassengerObject;            // group of the current stop
    std::vector<engine::Ref<engine::GameObject>> Passengers;    // its children
    int32_t PassengersCount = 0;
    int32_t PassengersSitCount = 0;  // raised by each passenger that sits
    engine::Ref<engine::GameObject> ChaseCamera;
    engine::Ref<engine::GameObject> ParkingCamera;
    engine::Ref<engine::GameObject> DriverCamera;  // carries a Camera
    engine::Ref<engine::GameObject> Headlights;
    engine::Ref<engine::GameObject> CpPickEffect;
    engine::Ref<engine::GameObject> CoinsPickEffect;  // may carry a ParticleSystem

    // The Gameplay of the bus being driven; nullptr when its scene is gone.
    static Gameplay* Instance() { return instance_.Get(); }

    // The door button: starts WaitForAd, once per stop and only while the bus stands at one.
    void OpenDoor();
    // The last passenger to sit: the doors close and the bus departs.
    void ActiveBusControls();
    // Cabin view <-> chase view.
    void ChangeCamera();

    bool IsGameOver() const { return isGameOver_; }
    bool IsDriverCameraActive() const { return isDriverCameraActive_; }
    int32_t PickPointCount() const { return pickPointCount_; }
    // True from arrival at a stop until the bus departs from it.
    bool IsAtStop() const { return atStop_; }
    // Passengers seated on the bus: those of the stops served, and those of the current stop
    // who have sat down so far.
    int32_t PassengersAboard() const { return passengersOfServedStops_ + (atStop_ ? PassengersSitCount : 0); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void OnCreated() override;
    void OnStarted() override;
    // The safety net, while the bus is driven.
    void OnPhysicsStep() override;

private:
    engine::Routine WaitForAd();
    void PickPassenger();
    void SetPassengersOnSeat();
    void GetAllPassengers();
    void DisableCPPickEffect();
    void DisableCoinsPickEffect();
    void ArriveAtStop(engine::GameObject& stop);
    void Fail(LevelFailReason reason);
    // The bus's pose for the safety net, with the level ground's height under it.
    BusPose CurrentPose() const;
    void SetDoorOpen(bool open);
    engine::RigidBody* Body() const;
    bool IsOwnPassenger(const engine::GameObject& object) const;

    static engine::Ref<Gameplay> instance_;
    bool isGameOver_ = false;
    bool isDriverCameraActive_ = false;
    int32_t pickPointCount_ = 0;
    bool atStop_ = false;
    int32_t passengersOfServedStops_ = 0;
    bool doorSequenceStarted_ = false;
    BusSafetyNet safetyNet_;
    std::vector<engine::Ref<engine::GameObject>> seated_;  // the stop just served, for SetPassengersOnSeat
    // Colliders of the bus overlapping each other object: the bus has several colliders, and an
    // event counts once per object.
    std::unordered_map<uint64_t, int> overlaps_;
};

}  // namespace game

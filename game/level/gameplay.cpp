/*
 * Carries the bus through a level as a chain of events. Trigger entries are counted per object and
 * acted on by tag; a pick point leads to ArriveAtStop, which freezes the bus. From there OpenDoor
 * starts WaitForAd, which opens the doors and schedules PickPassenger; ActiveBusControls later
 * releases the bus, moves on to the next stop and schedules SetPassengersOnSeat. Between stops
 * OnPhysicsStep feeds the safety net. The ways a level can end share isGameOver_, so the first
 * result stands.
 */
#include "game/level/gameplay.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/terrain_renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "game/level/ad_wait.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/level/passenger_move.h"
#include "game/level/play_ui.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "packages/traffic/traffic_manager.h"
#include "packages/vehicle/car_controller.h"

namespace game {

engine::Ref<Gameplay> Gameplay::instance_;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// Cars queue where some stops lie: none may be left inside the bus put down at one, where it
// would neither see the bus nor be seen by its driver, and neither could move off.
void ClearTrafficOff(engine::GameObject& bus) {
    const LevelManager* levels = LevelManager::Instance();
    engine::GameObject* cars = levels ? levels->CityTraffic.Get() : nullptr;
    auto* traffic = cars ? cars->GetComponent<traffic::TrafficManager>() : nullptr;
    // MoveCarsOffBus is not told which bus to clear, so it is called only when the traffic's own
    // bus is this one.
    if (!traffic || traffic->Bus() != &bus) return;
    traffic->MoveCarsOffBus();
}

// Null without a level manager or without level data; callers have to check.
LevelData* CurrentLevel() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->LevelData.Get() : nullptr;
}

}  // namespace

Gameplay::Gameplay() {
    // The names passed to Invoke further down match these entries, so a rename has to change both.
    Expose("PickPassenger", &Gameplay::PickPassenger);
    Expose("SetPassengersOnSeat", &Gameplay::SetPassengersOnSeat);
    Expose("DisableCPPickEffect", &Gameplay::DisableCPPickEffect);
    Expose("DisableCoinsPickEffect", &Gameplay::DisableCoinsPickEffect);
    Expose("OpenDoor", &Gameplay::OpenDoor);
    Expose("ActiveBusControls", &Gameplay::ActiveBusControls);
    Expose("ChangeCamera", &Gameplay::ChangeCamera);
}

// Created when its bus is first shown: the play scene shows only the chosen bus.
void Gameplay::OnCreated() {
    instance_ = engine::RefTo(this);
    const auto* store = GetWorld().Service<engine::KeyValueStore>();
    const int32_t far = store ? store->GetInt(GameUtils::CAMERA_FAR, GameUtils::DEFAULT_CAMERA_FAR)
                              : GameUtils::DEFAULT_CAMERA_FAR;
    if (engine::GameObject* cabin = DriverCamera.Get())
        if (auto* camera = cabin->GetComponentInChildren<engine::Camera>(true)) camera->farClip = static_cast<float>(far);
}

// The bus's own gearbox is the semi-automatic one: D shifts by itself.
void Gameplay::OnStarted() {
    if (auto* car = Object().GetComponent<vehicle::CarController>()) car->SetGearSelector(vehicle::GearSelector::Drive);
}

engine::RigidBody* Gameplay::Body() const { return Object().GetComponent<engine::RigidBody>(); }

void Gameplay::SetDoorOpen(bool open) {
    engine::GameObject* doors = Doors.Get();
    if (auto* animator = doors ? doors->GetComponent<engine::Animator>() : nullptr) animator->SetBool("DoorOpen", open);
}

bool Gameplay::IsOwnPassenger(const engine::GameObject& object) const {
    if (object.IsChildOf(Object())) return true;  // seated on this bus
    // A stop's passengers still on their way count as well, including objects below them in the
    // hierarchy. The list holds the latest stop's group only, as GetAllPassengers refills it.
    for (const auto& passenger : Passengers)
        if (const engine::GameObject* p = passenger.Get(); p && (p == &object || object.IsChildOf(*p))) return true;
    return false;
}

// --- Contacts ----------------------------------------------------------------------------

void Gameplay::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.Object();
    // With two bus colliders entering one checkpoint the count goes from 0 to 1 to 2: the first
    // entry runs the event, the second returns here.
    if (overlaps_[o.Id()]++ > 0) return;  // another collider of the bus is in it already
    if (o.CompareTag("Gate")) {
        if (auto* animator = o.GetComponentInChildren<engine::Animator>(true)) animator->SetBool("GateOpen", true);
    } else if (o.CompareTag("Passenger")) {
        // The stop's passengers walk into the bus and ride on it: only one in the road fails it.
        if (!IsOwnPassenger(o)) Fail(LevelFailReason::PassengerHit);
    } else if (o.CompareTag("PickPoint")) {
        ArriveAtStop(o);
    } else if (o.CompareTag("DropPoint")) {
        // A level that has already failed cannot be completed by rolling on into the drop point.
        if (!isGameOver_) {
            if (PlayUI* screen = PlayUI::Instance()) screen->LevelComplete();
            isGameOver_ = true;
        }
    } else if (o.CompareTag("CP")) {
        if (LevelManager* levels = LevelManager::Instance()) levels->UpdateCheckPoints();
        SetShown(CpPickEffect, true);
        Invoke("DisableCPPickEffect", 1.5f);
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayCPPickSound();
    } else if (o.CompareTag("Coins")) {
        // Hidden at once, so the same coin is not collected again.
        o.SetActive(false);
        SetShown(CoinsPickEffect, true);
        if (engine::GameObject* effect = CoinsPickEffect.Get())
            if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>(true)) particles->Play();
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayCoinsPickSound();
    }
}

void Gameplay::OnTriggerStay(engine::Collider& other) {
    // Runs repeatedly while the bus is in the water; Fail lets only the first call count.
    if (other.Object().CompareTag("Water")) Fail(LevelFailReason::Water);
}

void Gameplay::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& o = other.Object();
    auto it = overlaps_.find(o.Id());
    if (it == overlaps_.end()) return;
    // The counterpart of the count in OnTriggerEnter: with two colliders inside, the first exit
    // goes from 2 to 1 and stops here, the second reaches 0, so a gate closes only behind the
    // whole bus.
    if (--it->second > 0) return;  // still in it with another collider
    overlaps_.erase(it);
    if (o.CompareTag("Gate")) {
        if (auto* animator = o.GetComponentInChildren<engine::Animator>(true)) animator->SetBool("GateOpen", false);
    } else if (o.CompareTag("PickPoint") || o.CompareTag("DropPoint")) {
        if (engine::Image* parking = ParkingImage.Get()) parking->SetFillAmount(0.0f);
    }
}

void Gameplay::Fail(LevelFailReason reason) {
    if (isGameOver_) return;
    if (PlayUI* screen = PlayUI::Instance()) screen->LevelFail(reason);
    isGameOver_ = true;
}

// --- The safety net ----------------------------------------------------------------------

BusPose Gameplay::CurrentPose() const {
    BusPose pose{Object().Position(), Object().Up(), std::nullopt};
    const LevelManager* levels = LevelManager::Instance();
    if (const engine::TerrainRenderer* ground = levels ? levels->Trn.Get() : nullptr) {
        // The height is looked up in the ground's own space and brought back to world space, so a
        // moved ground still compares correctly with the bus. With an unrotated, unscaled ground
        // at y 10 and a local height of 2, the result is 12, and the bus counts as under the
        // ground below y 10. Without a ground the height stays unset and that test is skipped.
        const engine::Vec3 local = ground->Object().InverseTransformPoint(pose.position);
        pose.groundHeight = ground->Object().TransformPoint({local.x, ground->HeightAt(local.x, local.z), local.z}).y;
    }
    return pose;
}

void Gameplay::OnPhysicsStep() {
    if (isGameOver_) return;
    const engine::RigidBody* body = Body();
    // At a stop the bus is put in place and held: nothing to watch until it drives on.
    if (atStop_ || !body || body->IsKinematic()) {
        // Resetting, not just pausing, gives the bus the full grace time again: 2.9 s spent tipped
        // before a hold are not carried past it.
        safetyNet_.Reset();
        return;
    }
    const LevelData* level = CurrentLevel();
    // The net wants half the side: a ground of 400 m gives 200, and with the 2 m of slack the bus
    // is off beyond 202. Without a definition the 0 switches the edge test off.
    safetyNet_.SetGroundHalfSize(level && level->Definition ? level->Definition->ground.sizeM * 0.5f : 0.0f);
    if (const auto reason = safetyNet_.Step(CurrentPose(), GetWorld().GetTime().deltaSeconds)) Fail(*reason);
}

// --- A stop ------------------------------------------------------------------------------

void Gameplay::GetAllPassengers() {
    // Emptied before the lookup, so a stop without a group ends up with no passengers instead of
    // keeping those of the previous stop.
    PassengersCount = 0;
    PassengersSitCount = 0;
    Passengers.clear();
    PassengerObject = {};
    const LevelData* level = CurrentLevel();
    if (!level || pickPointCount_ < 0 || static_cast<size_t>(pickPointCount_) >= level->PassengerObjects.size()) {
        engine::Log("gameplay: no passenger group for stop " + std::to_string(pickPointCount_));
        return;
    }
    PassengerObject = level->PassengerObjects[static_cast<size_t>(pickPointCount_)];
    if (const engine::GameObject* group = PassengerObject.Get())
        for (engine::GameObject* child : group->Children()) Passengers.push_back(engine::RefTo(child));
    PassengersCount = static_cast<int32_t>(Passengers.size());
}

void Gameplay::ArriveAtStop(engine::GameObject& stop) {
    GetAllPassengers();
    if (PlayUI* screen = PlayUI::Instance()) {
        SetShown(screen->OpenGateButton, true);
        SetShown(screen->PlayPanel, false);
    }
    if (engine::RigidBody* body = Body()) {
        // Speed is cleared before the body turns kinematic, so that none from the approach is left
        // when ActiveBusControls makes it dynamic again.
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetKinematic(true);
    }
    if (engine::Image* parking = ParkingImage.Get()) parking->Object().SetActive(false);
    Object().SetPositionAndRotation(stop.Position(), stop.Rotation());
    // Has to follow the placement, since the cars are to be moved off the spot the bus stands on
    // now.
    ClearTrafficOff(Object());
    stop.SetActive(false);
    if (LevelManager* levels = LevelManager::Instance()) levels->UpdateCheckPoints();
    // Together these two arm OpenDoor for this stop. Its own flag then stays set until the next
    // arrival, so a second tap on the button does nothing.
    atStop_ = true;
    doorSequenceStarted_ = false;
}

void Gameplay::OpenDoor() {
    if (!atStop_ || doorSequenceStarted_) return;
    doorSequenceStarted_ = true;
    StartRoutine(WaitForAd());
}

engine::Routine Gameplay::WaitForAd() {
    co_await WaitForInterstitial();
    // The cameras are looked at only after the wait, so the view that is shown by then is the one
    // replaced. The parking view goes on before the other goes off, which leaves no gap without a
    // camera. If neither view is shown, the cameras stay as they are.
    if (IsShown(ChaseCamera)) {
        SetShown(ParkingCamera, true);
        SetShown(ChaseCamera, false);
    } else if (IsShown(DriverCamera)) {
        SetShown(ParkingCamera, true);
        SetShown(DriverCamera, false);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayDoorSound();
    SetDoorOpen(true);
    Invoke("PickPassenger", 2.0f);
}

void Gameplay::PickPassenger() {
    const GameManager* gameManager = GameManager::Instance();
    const bool city = gameManager && gameManager->IsCityMode;
    for (const auto& ref : Passengers) {
        engine::GameObject* passenger = ref.Get();
        if (!passenger) continue;
        if (auto* animator = passenger->GetComponent<engine::Animator>()) animator->SetBool("Walk", true);
        if (auto* walk = passenger->GetComponent<PassengerMove>()) walk->SetEnabled(true);
        // Only city mode switches the capsule off for the walk; in the other modes it is left as
        // it was.
        if (city)
            if (auto* capsule = passenger->GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
    }
}

void Gameplay::ActiveBusControls() {
    if (PlayUI* screen = PlayUI::Instance()) SetShown(screen->PlayPanel, true);
    SetDoorOpen(false);
    if (engine::RigidBody* body = Body()) body->SetKinematic(false);
    SetShown(ChaseCamera, true);
    SetShown(ParkingCamera, false);
    // A copy, because the seating runs a second later and GetAllPassengers may have refilled
    // Passengers for another stop by then.
    seated_ = Passengers;
    Invoke("SetPassengersOnSeat", 1.0f);
    // Added before atStop_ drops, which keeps PassengersAboard steady: with 4 from earlier stops
    // and 3 of 3 seated here it gives 4 + 3 before and 7 + 0 after.
    if (atStop_) passengersOfServedStops_ += PassengersCount;
    atStop_ = false;
    ++pickPointCount_;
    const LevelData* level = CurrentLevel();
    if (!level) return;
    // The counter is both the number of stops served and the index of the next one. With 3 pick
    // points, departures show PickPoints[1], then PickPoints[2], and at 3 the drop point.
    if (pickPointCount_ == level->NumberOfPassengerPickPoints) {
        SetShown(level->DropPoint, true);
    } else if (pickPointCount_ >= 0 && static_cast<size_t>(pickPointCount_) < level->PickPoints.size()) {
        SetShown(level->PickPoints[static_cast<size_t>(pickPointCount_)], true);
    } else {
        engine::Log("gameplay: no stop " + std::to_string(pickPointCount_) + " to show");
    }
}

void Gameplay::SetPassengersOnSeat() {
    for (const auto& ref : seated_) {
        engine::GameObject* passenger = ref.Get();
        if (!passenger) continue;
        // With its animator and rigid body gone, neither can move the passenger away from its seat
        // pose. That pose is local: zero offset and no rotation relative to whatever parent the
        // passenger has by now.
        if (auto* animator = passenger->GetComponent<engine::Animator>()) animator->Destroy();
        if (auto* body = passenger->GetComponent<engine::RigidBody>()) body->Destroy();
        passenger->SetLocalPosition({});
        passenger->SetLocalRotation(engine::Quat::Identity());
    }
    seated_.clear();
    const GameManager* gameManager = GameManager::Instance();
    // ActiveBusControls has already advanced the counter and shown the next target, so the mini
    // map is updated with that in place.
    if (gameManager && gameManager->IsCityMode && gameManager->GetMiniMapStatus() == 1)
        if (LevelData* level = CurrentLevel()) level->UpdateMiniMap();
}

void Gameplay::ChangeCamera() {
    // The flag alone decides the view, and both cameras are set from it, so they end up in
    // opposite states.
    isDriverCameraActive_ = !isDriverCameraActive_;
    SetShown(DriverCamera, isDriverCameraActive_);
    SetShown(ChaseCamera, !isDriverCameraActive_);
}

void Gameplay::DisableCPPickEffect() { SetShown(CpPickEffect, false); }
void Gameplay::DisableCoinsPickEffect() { SetShown(CoinsPickEffect, false); }

}  // namespace game

#pragma once
// The city's traffic: the road graph, the cars driving it, who is on which lane and who may
// cross which junction. Cars are children of the manager's object, so hiding that object
// hides (and pauses) the whole traffic.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "packages/traffic/bus_footprint.h"
#include "packages/traffic/car_driving.h"
#include "packages/traffic/junction_gate.h"
#include "packages/traffic/road_graph.h"
#include "packages/traffic/signal_controller.h"
#include "packages/traffic/traffic_signal.h"

namespace traffic {

class TrafficCar;

// Tag of every traffic car's object (the bus's release volume looks for it).
inline constexpr const char* kCarTag = "Car";
// A car moved out of the bus's way is put at least this far from the bus's ends, metres, and
// behind it where it can be: where the driver, looking ahead, does not see it appear.
inline constexpr float kRecycleClearanceM = 60.0f;
// and with no other car's centre nearer than this, metres: room for one driving up to brake.
inline constexpr float kRecycleGapM = 15.0f;
// Cars closer than this to any side of the bus count as in its way when it is put down, metres.
inline constexpr float kClearOfBusM = 1.0f;

class TrafficManager : public engine::Component {
public:
    // Makes the object of car number `index` (model, body, colliders); the manager does the rest.
    using MakeCar = std::function<engine::GameObject&(engine::World&, int index)>;

    // Replaces the road graph; cars already driving are spread over the new one.
    void SetGraph(RoadGraph graph);
    // The road graph the cars drive.
    const RoadGraph& Graph() const { return graph_; }

    // Cruise speeds of new cars are drawn from [min, max] m/s with the world's random source.
    void SetCruiseSpeedRange(float minMetresPerSecond, float maxMetresPerSecond);
    // Driving settings given to new cars.
    void SetDrivingDefaults(const DrivingSettings& settings) { defaults_ = settings; }
    // Driving settings new cars get (their size also sets how cars are spread).
    const DrivingSettings& DrivingDefaults() const { return defaults_; }

    // Makes `count` cars with `makeCar`, then spreads every car of this manager evenly over the
    // lanes. Fewer are made (logged) when the lanes cannot hold them; returns how many were made.
    int Populate(engine::World& world, int count, const MakeCar& makeCar);
    // Takes `car` as a traffic car on `lane`, `arcLength` metres from its start: tags it, moves
    // it under this object and gives it a TrafficCar if it has none. nullptr (logged) for a bad lane.
    TrafficCar* AddCar(engine::GameObject& car, int lane, float arcLength);
    // Spreads every car evenly over the lanes, away from the junctions.
    void SpreadCars();
    // Every car added and not destroyed, in the order added.
    std::vector<TrafficCar*> Cars() const;
    // Cars on `lane` by increasing arc length (the front car last); empty (logged) for a bad lane.
    const std::vector<TrafficCar*>& CarsOnLane(int lane) const;
    // The junction gate of node `node`; nullptr (logged) for a bad node.
    const JunctionGate* Gate(int node) const;

    // Traffic lights at every junction where crossing approaches meet (see SignalGroups), cycling
    // with `timing`; junction n's cycle is shifted by n × `offsetStepSeconds`, so that neighbours
    // change at different times. Each junction favours the bus driving up to it as `priority`
    // says (see SignalController). Kept when the graph is replaced. Returns the junctions with lights.
    int SetSignals(const SignalTiming& timing, float offsetStepSeconds = 7.0f, const SignalPriority& priority = {});
    // Takes the lights away again.
    void ClearSignals();
    // Junctions with traffic lights now, by node index.
    std::vector<int> SignalledJunctions() const;
    // The clock the lights run on: physics steps taken × the fixed step, seconds.
    double SignalSeconds() const;
    // The incoming lane of junction `node` the bus drives up on, as its lights see it (-1: none).
    int BusApproach(int node) const;

    // The bus cars stop for, and its half size on the ground (metres); nullptr: none.
    void SetBus(engine::GameObject* bus, float halfWidth = 1.3f, float halfLength = 6.0f);
    // The bus's object; nullptr when none is set or it was destroyed.
    engine::GameObject* Bus() const { return bus_.Get(); }
    // The bus's rectangle now (read once per physics step), when there is a shown bus; its
    // velocity is how far it moved since the step before (zero after a jump or a pause).
    // It counts as standing below half a metre per second.
    std::optional<Footprint> BusFootprint() const;

    // Puts every car whose body overlaps `area` (grown by `margin` metres) elsewhere, the way the
    // cars are spread: on a free stretch of lane at least kRecycleClearanceM from the area (behind
    // it where there is such a place, else the nearest), no car within kRecycleGapM, standing.
    // For the bus put down by code (at a stop) where cars queue. Returns how many cars moved; a
    // car with nowhere to go stays where it is (logged).
    int MoveCarsOutOf(const Footprint& area, float margin = kClearOfBusM);
    // The same for the bus where it stands now (its object, not this physics step's footprint);
    // 0 when there is no bus or it is hidden.
    int MoveCarsOffBus(float margin = kClearOfBusM);

    // Shows or hides the whole traffic: this object and every car under it.
    void SetTrafficActive(bool active) { Object().SetActive(active); }
    // True while the traffic is shown (and driving).
    bool IsTrafficActive() const { return Object().ActiveInHierarchy(); }

protected:
    void OnPhysicsStep() override;

private:
    friend class TrafficCar;
    // Lane bookkeeping for the cars: called with the car's lane and arc length already set.
    void EnterLane(TrafficCar& car);
    void LeaveLane(TrafficCar& car);
    // Restores the order of the car's lane around it after it moved.
    void KeepOrdered(TrafficCar& car);
    // The gate of `node` for a car to ask at, its lights run on to this physics step; nullptr for a bad node.
    JunctionGate* MutableGate(int node);
    // Runs every junction's lights on to the physics step under way (once a step; outside a
    // physics step nothing).
    void AdvanceSignals();
    // Metres kept free at each end of a lane when spreading cars, and the lane length left.
    float SpreadMargin() const;
    float UsableLength() const;
    void Renumber(std::vector<TrafficCar*>& cars, size_t from);
    // The bus's rectangle where its object stands now (no velocity).
    Footprint BusRectangle(const engine::GameObject& bus) const;
    // A free place for a car (lane, arc length) as MoveCarsOutOf describes; false when none.
    bool FreePlaceAwayFrom(const Footprint& area, int& lane, float& arcLength) const;

    RoadGraph graph_;
    std::vector<std::vector<TrafficCar*>> laneCars_;
    void ApplySignals();

    std::vector<JunctionGate> gates_;
    std::optional<SignalTiming> signalTiming_;
    float signalOffsetStep_ = 7.0f;
    SignalPriority signalPriority_;
    uint64_t signalsStep_ = UINT64_MAX;  // physics step the lights were last run on to
    std::vector<engine::Ref<TrafficCar>> cars_;
    DrivingSettings defaults_;
    float minCruise_ = 7.0f;   // m/s
    float maxCruise_ = 12.5f;  // m/s
    engine::Ref<engine::GameObject> bus_;
    mutable std::optional<Footprint> busFootprint_;  // as of physics step busFootprintStep_
    mutable uint64_t busFootprintStep_ = UINT64_MAX;
    mutable std::optional<engine::Vec3> lastBusCentre_;  // as of physics step lastBusStep_
    mutable uint64_t lastBusStep_ = UINT64_MAX;
    mutable float busStanding_ = 0.0f;  // seconds the bus has stood still
    float busHalfWidth_ = 1.3f;
    float busHalfLength_ = 6.0f;
};

}  // namespace traffic

/*
 * Holds what the cars of one road graph share: per-lane lists of cars sorted by distance along the
 * lane, one gate per node with its optional lights, and the bus's footprint. Cars are spread over
 * the graph by length and then keep their own place in the lists through EnterLane, KeepOrdered
 * and LeaveLane, and they find the car ahead as the next slot. Lights and footprint are brought up
 * to date at most once a physics step, by whoever asks first, so the cars of one step decide on
 * the same picture. A new graph empties lists and gates, so cars leave the old ones first, and the
 * lights are set up again from the remembered timing.
 */
#include "packages/traffic/traffic_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "packages/traffic/bus_approach.h"
#include "packages/traffic/traffic_car.h"

namespace traffic {
namespace {
// Lets CarsOnLane return a reference even for a lane that does not exist.
const std::vector<TrafficCar*> kNoCars;
// Faster than this between two physics steps the bus was put somewhere, not driven, m/s.
constexpr float kFastestBus = 60.0f;
// Slower than this the bus stands, m/s.
constexpr float kStandingBus = 0.5f;

// Two draws make one 64-bit seed. They are separate statements because the order of two calls
// within one expression is not fixed, and the seed would then depend on the compiler. Neither draw
// is negative, so the halves do not overlap and the XOR simply joins them.
uint64_t DrawSeed(engine::Random& random) {
    auto high = static_cast<uint64_t>(static_cast<uint32_t>(random.Range(0, INT32_MAX)));
    auto low = static_cast<uint64_t>(static_cast<uint32_t>(random.Range(0, INT32_MAX)));
    return (high << 32) ^ low;
}
}  // namespace

void TrafficManager::SetGraph(RoadGraph graph) {
    std::vector<TrafficCar*> cars = Cars();
    // Detaching needs the old lane lists and gates, so it comes before they are replaced;
    // afterwards a car's lane number would point into the wrong graph.
    for (TrafficCar* car : cars) car->Detach();
    graph_ = std::move(graph);
    laneCars_.assign(static_cast<size_t>(graph_.LaneCount()), {});
    gates_.assign(static_cast<size_t>(graph_.NodeCount()), {});
    ApplySignals();
    if (!cars.empty()) SpreadCars();
}

int TrafficManager::SetSignals(const SignalTiming& timing, float offsetStepSeconds, const SignalPriority& priority) {
    signalTiming_ = timing;
    signalPriority_ = priority;
    // A NaN or infinite step would spoil the cycle offset of the junctions, so it counts as no
    // offset.
    signalOffsetStep_ = std::isfinite(offsetStepSeconds) ? offsetStepSeconds : 0.0f;
    ApplySignals();
    return static_cast<int>(SignalledJunctions().size());
}

void TrafficManager::ClearSignals() {
    // Forgetting the timing also keeps a later SetGraph from bringing the lights back.
    signalTiming_.reset();
    for (JunctionGate& gate : gates_) gate.ClearSignals();
}

void TrafficManager::ApplySignals() {
    if (!signalTiming_) return;
    for (int node = 0; node < graph_.NodeCount(); ++node) {
        const std::vector<int> groups = SignalGroups(graph_, node);
        if (groups.empty()) continue;
        const auto& incoming = graph_.Nodes()[static_cast<size_t>(node)].incoming;
        std::vector<std::pair<int, int>> laneGroups;
        // Groups and incoming lanes run in parallel: groups[i] belongs to the lane incoming[i].
        for (size_t i = 0; i < groups.size() && i < incoming.size(); ++i) laneGroups.push_back({incoming[i], groups[i]});
        // Each junction starts its cycle shifted by its node number: with a step of 5 s, node 3
        // gets an offset of 15 s.
        const SignalCycle cycle(*signalTiming_, static_cast<float>(node) * signalOffsetStep_);
        gates_[static_cast<size_t>(node)].SetSignals(SignalController(cycle, signalPriority_), std::move(laneGroups));
    }
    // No real step has this number, so the next AdvanceSignals runs the new lights even when this
    // step's advance was already done.
    signalsStep_ = UINT64_MAX;
}

void TrafficManager::OnPhysicsStep() { AdvanceSignals(); }

// Reached both from the manager's own physics step and from MutableGate; the step number lets only
// the first call in a step through. Outside a physics step the lights are left as they are.
void TrafficManager::AdvanceSignals() {
    const engine::Time& time = GetWorld().GetTime();
    if (!signalTiming_ || !time.inPhysicsStep || signalsStep_ == time.physicsStep) return;
    signalsStep_ = time.physicsStep;
    const double seconds = SignalSeconds();
    std::optional<Footprint> bus = BusFootprint();
    if (bus && bus->standingSeconds >= signalPriority_.standingSeconds) bus.reset();  // boarding or parked
    for (size_t node = 0; node < gates_.size(); ++node) {
        JunctionGate& gate = gates_[node];
        if (!gate.HasSignals()) continue;
        const int lane = bus ? BusApproachLane(graph_, static_cast<int>(node), *bus, signalPriority_.approachMetres) : -1;
        gate.AdvanceSignals(seconds, lane);
    }
}

// Answers from the bus's position alone: a bus standing longer than the priority's limit is still
// reported here, while AdvanceSignals no longer favours it.
int TrafficManager::BusApproach(int node) const {
    const std::optional<Footprint> bus = BusFootprint();
    if (!bus || node < 0 || node >= static_cast<int>(gates_.size()) || !gates_[static_cast<size_t>(node)].HasSignals())
        return -1;
    return BusApproachLane(graph_, node, *bus, signalPriority_.approachMetres);
}

std::vector<int> TrafficManager::SignalledJunctions() const {
    std::vector<int> out;
    for (size_t i = 0; i < gates_.size(); ++i)
        if (gates_[i].HasSignals()) out.push_back(static_cast<int>(i));
    return out;
}

double TrafficManager::SignalSeconds() const {
    const engine::Time& time = GetWorld().GetTime();
    // Multiplied out from the step count instead of summed up, so rounding errors do not pile up:
    // step 500 at 0.02 s is 10 s.
    return static_cast<double>(time.physicsStep) * time.fixedStepSeconds;
}

// Negative speeds are raised to zero, so -3 and 10 give 0 to 10. The range is drawn from when a
// car joins; cars already driving keep their speed.
void TrafficManager::SetCruiseSpeedRange(float minMetresPerSecond, float maxMetresPerSecond) {
    minCruise_ = std::max(0.0f, std::min(minMetresPerSecond, maxMetresPerSecond));
    maxCruise_ = std::max(minCruise_, maxMetresPerSecond);
}

std::vector<TrafficCar*> TrafficManager::Cars() const {
    std::vector<TrafficCar*> out;
    // Entries are not removed from cars_, so destroyed cars and cars that now drive for another
    // manager are skipped here.
    for (const auto& ref : cars_)
        if (TrafficCar* car = ref.Get(); car && car->Manager() == this) out.push_back(car);
    return out;
}

TrafficCar* TrafficManager::AddCar(engine::GameObject& object, int lane, float arcLength) {
    if (lane < 0 || lane >= graph_.LaneCount()) {
        engine::Log("traffic: car '" + object.Name() + "' not added: no lane " + std::to_string(lane));
        return nullptr;
    }
    object.SetTag(kCarTag);
    if (object.Parent() != &Object()) object.SetParent(&Object());
    TrafficCar* car = object.GetComponent<TrafficCar>();
    if (!car) car = &object.AddComponent<TrafficCar>();
    // Settings, cruise speed and seed are given only on joining; adding a car that already drives
    // here just places it anew. Detach comes before Join, while the car still knows the manager
    // whose lists it is on.
    if (car->Manager() != this) {
        car->Detach();
        engine::Random& random = GetWorld().GetRandom();
        car->SetSettings(defaults_);
        car->SetCruiseSpeed(random.Range(minCruise_, maxCruise_));
        car->Join(*this, DrawSeed(random));
        cars_.push_back(engine::RefTo(car));
    }
    car->PlaceAt(lane, arcLength);
    return car;
}

int TrafficManager::Populate(engine::World& world, int count, const MakeCar& makeCar) {
    // Whole cars that fit bumper to bumper with the minimum gap: 100 m usable at 6.5 m a car gives
    // 15, and with 10 already there at most 5 are made. Without lanes the room is 0, so the
    // placing on lane 0 below is not reached.
    int room = static_cast<int>(UsableLength() / (defaults_.length + defaults_.minGap));
    int existing = static_cast<int>(Cars().size());
    int made = std::clamp(room - existing, 0, std::max(0, count));
    if (made < count)
        engine::Log("traffic: the lanes hold " + std::to_string(room) + " cars; made " + std::to_string(made) +
                    " of " + std::to_string(count));
    for (int i = 0; i < made; ++i) AddCar(makeCar(world, i), 0, 0.0f);
    // The new cars all sit at the start of lane 0 until now. Cars that were already driving are
    // moved as well.
    SpreadCars();
    return made;
}

// Treats the usable parts of the lanes as one long line and puts each car in the middle of an
// equal share. With usable lengths of 60 and 40 m and 4 cars the spacing is 25 m: the cars come at
// 12.5, 37.5, 62.5 and 87.5 m, so the third lands on lane 1, 2.5 m past its margin.
void TrafficManager::SpreadCars() {
    std::vector<TrafficCar*> cars = Cars();
    if (cars.empty() || graph_.LaneCount() == 0) return;
    float margin = SpreadMargin();
    float spacing = UsableLength() / static_cast<float>(cars.size());
    if (spacing < defaults_.length + defaults_.minGap)
        engine::Log("traffic: " + std::to_string(cars.size()) + " cars crowd the lanes: " +
                    std::to_string(spacing) + " m apart");
    for (auto* car : cars) car->Detach();  // so that nobody is met at its old place
    int lane = 0;
    float laneStart = 0.0f;  // usable metres before `lane`
    for (size_t i = 0; i < cars.size(); ++i) {
        float at = (static_cast<float>(i) + 0.5f) * spacing;
        // The positions only grow, so lane and laneStart carry on from the previous car. Stopping
        // at the last lane keeps a rounding error from running past the end.
        while (lane + 1 < graph_.LaneCount()) {
            float length = std::max(0.0f, graph_.Lanes()[static_cast<size_t>(lane)].path.Length() - 2.0f * margin);
            if (at < laneStart + length) break;
            laneStart += length;
            ++lane;
        }
        cars[i]->PlaceAt(lane, margin + (at - laneStart));
    }
}

// With its centre this far from a lane's end, a car's bumper is still the minimum gap away from
// it.
float TrafficManager::SpreadMargin() const { return defaults_.length * 0.5f + defaults_.minGap; }

float TrafficManager::UsableLength() const {
    float usable = 0.0f;
    // Lanes shorter than two margins count as zero. SpreadCars must measure lanes the same way, or
    // its positions would not add up to this total.
    for (const auto& lane : graph_.Lanes()) usable += std::max(0.0f, lane.path.Length() - 2.0f * SpreadMargin());
    return usable;
}

const std::vector<TrafficCar*>& TrafficManager::CarsOnLane(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(laneCars_.size())) {
        engine::Log("traffic: no lane " + std::to_string(lane));
        return kNoCars;
    }
    return laneCars_[static_cast<size_t>(lane)];
}

const JunctionGate* TrafficManager::Gate(int node) const {
    if (node < 0 || node >= static_cast<int>(gates_.size())) {
        engine::Log("traffic: no junction " + std::to_string(node));
        return nullptr;
    }
    return &gates_[static_cast<size_t>(node)];
}

JunctionGate* TrafficManager::MutableGate(int node) {
    if (node < 0 || node >= static_cast<int>(gates_.size())) return nullptr;
    AdvanceSignals();  // a car asking before this step's turn of the manager sees this step's lights
    return &gates_[static_cast<size_t>(node)];
}

void TrafficManager::SetBus(engine::GameObject* bus, float halfWidth, float halfLength) {
    bus_ = bus ? engine::RefTo(bus) : engine::Ref<engine::GameObject>{};
    // Drops the cached footprint, so a bus changed in the middle of a step is seen at once.
    busFootprintStep_ = UINT64_MAX;
    busHalfWidth_ = std::max(0.0f, halfWidth);
    busHalfLength_ = std::max(0.0f, halfLength);
}

// Within a physics step the first call measures and later ones get the stored answer, also when
// that is no bus. Outside one, each call looks afresh and returns before velocity and standing
// time are worked out, leaving the record of the last place untouched.
std::optional<Footprint> TrafficManager::BusFootprint() const {
    // The bus stands still while the cars take their physics step: look it up once a step.
    const engine::Time& time = GetWorld().GetTime();
    if (time.inPhysicsStep && busFootprintStep_ == time.physicsStep) return busFootprint_;
    busFootprintStep_ = time.inPhysicsStep ? time.physicsStep : UINT64_MAX;
    engine::GameObject* bus = bus_.Get();
    if (!bus || !bus->ActiveInHierarchy()) busFootprint_.reset();
    else busFootprint_ = BusRectangle(*bus);
    if (!time.inPhysicsStep) return busFootprint_;
    // The bus's velocity from its last two places, one physics step apart; a bus put somewhere
    // by code (at a stop, back at the start) jumps, and counts as standing.
    if (busFootprint_ && lastBusCentre_ && lastBusStep_ + 1 == time.physicsStep && time.fixedStepSeconds > 0.0f) {
        engine::Vec3 moved = busFootprint_->centre - *lastBusCentre_;
        moved.y = 0.0f;
        engine::Vec3 velocity = moved * (1.0f / time.fixedStepSeconds);
        // At 0.02 s a step, 0.2 m is 10 m/s and is taken; 5 m would be 250 m/s, so it is a jump
        // and the velocity is not set.
        if (engine::Length(velocity) <= kFastestBus) busFootprint_->velocity = velocity;
        busStanding_ = engine::Length(busFootprint_->velocity) < kStandingBus ? busStanding_ + time.fixedStepSeconds : 0.0f;
    } else {
        // Without a place from exactly one step earlier there is nothing to measure, so the
        // standing time starts again from zero.
        busStanding_ = 0.0f;
    }
    if (busFootprint_) busFootprint_->standingSeconds = busStanding_;
    lastBusCentre_ = busFootprint_ ? std::optional<engine::Vec3>(busFootprint_->centre) : std::nullopt;
    lastBusStep_ = time.physicsStep;
    return busFootprint_;
}

Footprint TrafficManager::BusRectangle(const engine::GameObject& bus) const {
    return Footprint{bus.Position(), bus.Forward(), busHalfWidth_, busHalfLength_};
}

int TrafficManager::MoveCarsOffBus(float margin) {
    engine::GameObject* bus = bus_.Get();
    if (!bus || !bus->ActiveInHierarchy()) return 0;
    // Takes the bus's place directly instead of the footprint cached for the step, so a bus that
    // was just put somewhere is cleared where it is now.
    return MoveCarsOutOf(BusRectangle(*bus), margin);
}

int TrafficManager::MoveCarsOutOf(const Footprint& area, float margin) {
    std::vector<TrafficCar*> inTheWay;
    for (TrafficCar* car : Cars()) {
        if (car->Route().IsEmpty()) continue;  // not placed: nowhere on the road
        const DrivingSettings& s = car->Settings();
        const Footprint body{car->Object().Position(), car->Object().Forward(), s.width * 0.5f, s.length * 0.5f};
        if (Overlaps(area, body, margin)) inTheWay.push_back(car);
    }
    // The places looked for lie far from the area, where none of these cars can crowd them.
    int moved = 0;
    for (TrafficCar* car : inTheWay) {
        int lane = -1;
        float at = 0.0f;
        if (!FreePlaceAwayFrom(area, lane, at)) {
            engine::Log("traffic: no free place to move car '" + car->Object().Name() + "' to; it stays in the way");
            continue;
        }
        // A body released to physics would otherwise carry its old speed and turn into the new
        // place.
        if (TrafficBody* body = car->FindBody(); body && !body->IsFrozen()) {
            body->SetVelocity({});
            body->SetYawRate(0.0f);
        }
        car->PlaceAt(lane, at);
        engine::Log("traffic: car '" + car->Object().Name() + "' moved out of the bus's way to lane " +
                    std::to_string(lane));
        ++moved;
    }
    return moved;
}

// Tries a spot every metre of each lane and prefers the nearest one behind the area, falling back
// to the nearest ahead. Returns false, with lane and arcLength untouched, when every spot is too
// close to the area or to another car.
bool TrafficManager::FreePlaceAwayFrom(const Footprint& area, int& lane, float& arcLength) const {
    constexpr float kStepM = 1.0f;
    const float margin = SpreadMargin();
    const engine::Vec3 forward = engine::Normalized(engine::Vec3{area.forward.x, 0.0f, area.forward.z});
    std::vector<engine::Vec3> others;
    for (const TrafficCar* car : Cars())
        if (!car->Route().IsEmpty()) others.push_back(car->Object().Position());
    bool found = false, foundBehind = false;
    float best = 0.0f;
    for (int i = 0; i < graph_.LaneCount(); ++i) {
        const LanePath& path = graph_.Lanes()[static_cast<size_t>(i)].path;
        for (float s = margin; s <= path.Length() - margin; s += kStepM) {
            const engine::Vec3 p = path.PointAt(s);
            engine::Vec3 d = p - area.centre;
            d.y = 0.0f;
            const float distance = engine::Length(d);
            if (distance < kRecycleClearanceM + area.halfLength) continue;
            const bool behind = engine::Dot(d, forward) < 0.0f;
            // A spot behind beats one ahead at whatever distance: after one 70 m ahead, one 120 m
            // behind replaces it, one 90 m behind replaces that, and one 65 m ahead is then passed
            // over.
            if (found && (foundBehind && !behind)) continue;
            if (found && foundBehind == behind && distance >= best) continue;
            // Checked last because it goes through the cars; spots that could not win are already
            // out. Distance is measured over the ground, so cars on neighbouring lanes count too.
            const bool crowded = std::any_of(others.begin(), others.end(), [&](engine::Vec3 o) {
                engine::Vec3 gap = o - p;
                gap.y = 0.0f;
                return engine::Length(gap) < kRecycleGapM;
            });
            if (crowded) continue;
            found = true;
            foundBehind = behind;
            best = distance;
            lane = i;
            arcLength = s;
        }
    }
    return found;
}

// Restores the rule that a car's laneSlot_ is its index in its lane's list, for the slots from
// `from` on.
void TrafficManager::Renumber(std::vector<TrafficCar*>& cars, size_t from) {
    for (size_t i = from; i < cars.size(); ++i) cars[i]->laneSlot_ = i;
}

void TrafficManager::EnterLane(TrafficCar& car) {
    int lane = car.Lane();
    if (lane < 0 || lane >= static_cast<int>(laneCars_.size())) return;
    auto& cars = laneCars_[static_cast<size_t>(lane)];
    // The list must be sorted already. A car level with others goes in after them: entering at 20
    // among 10, 20 and 30 it gets slot 2.
    auto it = std::upper_bound(cars.begin(), cars.end(), car.arcLength_,
                               [](float at, const TrafficCar* other) { return at < other->arcLength_; });
    size_t slot = static_cast<size_t>(it - cars.begin());
    cars.insert(it, &car);
    Renumber(cars, slot);
}

// Finds the list through the car's current lane, so it must be called before the car's route moves
// on to another lane.
void TrafficManager::LeaveLane(TrafficCar& car) {
    int lane = car.Lane();
    if (lane < 0 || lane >= static_cast<int>(laneCars_.size())) return;
    auto& cars = laneCars_[static_cast<size_t>(lane)];
    // A car that is not listed at its slot is left alone, as erasing would remove a different car.
    if (car.laneSlot_ >= cars.size() || cars[car.laneSlot_] != &car) return;
    cars.erase(cars.begin() + static_cast<std::ptrdiff_t>(car.laneSlot_));
    Renumber(cars, car.laneSlot_);
}

// To be called after a car's arcLength_ changes on the same lane. Only this car is moved, so the
// rest of the list must be in order: with cars at 10, 20 and 30, the first moving to 25 takes one
// swap and ends in slot 1.
void TrafficManager::KeepOrdered(TrafficCar& car) {
    int lane = car.Lane();
    if (lane < 0 || lane >= static_cast<int>(laneCars_.size())) return;
    auto& cars = laneCars_[static_cast<size_t>(lane)];
    size_t slot = car.laneSlot_;
    if (slot >= cars.size() || cars[slot] != &car) return;
    auto swap = [&cars](size_t a, size_t b) {
        std::swap(cars[a], cars[b]);
        cars[a]->laneSlot_ = a;
        cars[b]->laneSlot_ = b;
    };
    for (; slot + 1 < cars.size() && cars[slot + 1]->arcLength_ < car.arcLength_; ++slot) swap(slot, slot + 1);
    for (; slot > 0 && cars[slot - 1]->arcLength_ > car.arcLength_; --slot) swap(slot, slot - 1);
}

}  // namespace traffic

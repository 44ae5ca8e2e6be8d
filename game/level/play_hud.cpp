/*
 * Keeps the driving display's speed, goal and passenger texts in step with the game. Each frame
 * OnUpdate decides whether the panel shows, and only then asks Progress for a snapshot, which
 * GoalLine and PassengersLine turn into words. Progress reads LevelManager for the place in the
 * checkpoint sequence and Gameplay for stops and seats, and changes neither. The one value kept
 * between frames here is the passenger total, cached once the level's record exists.
 */
#include "game/level/play_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "game/level/gameplay.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "packages/vehicle/car_controller.h"

namespace game {
namespace {

constexpr float kKmhPerMetrePerSecond = 3.6f;

// An empty reference counts as hidden, and so does an object whose parent is switched off.
bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// An empty slot is no checkpoint, so Progress neither aims at it nor counts it.
bool IsCheckpoint(const engine::Ref<engine::GameObject>& slot) {
    const engine::GameObject* o = slot.Get();
    return o && o->CompareTag("CP");
}

std::string OfCount(int32_t number, int32_t count) { return std::to_string(number) + " of " + std::to_string(count); }

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    engine::Text* t = text.Get();
    // Writes only when the wording differs, so a steady display does not touch the text each
    // frame.
    if (t && t->text != value) t->text = value;
}

}  // namespace

std::string GoalLine(const LevelProgress& p) {
    switch (p.goal) {
        case LevelProgress::Goal::Checkpoint: return "Next: checkpoint " + OfCount(p.number, p.count);
        case LevelProgress::Goal::Stop: return "Next: stop " + OfCount(p.number, p.count);
        case LevelProgress::Goal::Boarding:
            return "Stop " + OfCount(p.number, p.count) + ": boarding " + std::to_string(p.seated) + "/" +
                   std::to_string(p.boarding);
        case LevelProgress::Goal::DropPoint: return "Next: drop point";
    }
    return "";
}

std::string PassengersLine(const LevelProgress& p) {
    return "Aboard " + std::to_string(p.aboard) + "/" + std::to_string(p.passengers);
}

int32_t SpeedometerKmh(float speedKmh) {
    // Must precede lround, whose result for NaN or infinity is unspecified.
    if (!std::isfinite(speedKmh)) return 0;
    // Reversing reads as a positive speed, and the cap keeps it to three digits: -12.6 shows 13,
    // 1500 shows 999.
    return static_cast<int32_t>(std::lround(std::min(std::fabs(speedKmh), 999.0f)));
}

float PlayHud::BusSpeedKmh() {
    const Gameplay* bus = Gameplay::Instance();
    if (!bus) return 0.0f;
    if (const auto* car = bus->Object().GetComponent<vehicle::CarController>()) return car->SpeedKmh();
    const auto* body = bus->Object().GetComponent<engine::RigidBody>();
    if (!body) return 0.0f;
    // Only motion along the bus's nose counts, so a sideways slide adds nothing; 10 m/s straight
    // ahead gives 36.
    return engine::Dot(body->Velocity(), bus->Object().Forward()) * kKmhPerMetrePerSecond;
}

int32_t PlayHud::CountLevelPassengers() const {
    const LevelManager* levels = LevelManager::Instance();
    const LevelData* data = levels ? levels->LevelData.Get() : nullptr;
    // Zero here means "not known yet" as much as "none", which is why OnUpdate waits for the
    // record before caching the result.
    if (!data) return 0;
    int32_t count = 0;
    for (const auto& group : data->PassengerObjects)
        if (const engine::GameObject* g = group.Get()) count += static_cast<int32_t>(g->Children().size());
    return count;
}

LevelProgress PlayHud::Progress() const {
    LevelProgress p;
    const LevelManager* levels = LevelManager::Instance();
    const LevelData* data = levels ? levels->LevelData.Get() : nullptr;
    const Gameplay* bus = Gameplay::Instance();
    // Counts afresh until OnUpdate has cached the total.
    p.passengers = levelPassengers_ >= 0 ? levelPassengers_ : CountLevelPassengers();
    if (!data || !bus) return p;
    p.aboard = bus->PassengersAboard();
    const int32_t stops = data->NumberOfPassengerPickPoints;
    const int32_t served = bus->PickPointCount();
    // Tested before the sequence, so while the bus is at a stop boarding takes precedence over
    // whatever slot is current. The stop in hand is not yet in `served`: with 2 served, this is
    // number 3.
    if (bus->IsAtStop()) {
        p.goal = LevelProgress::Goal::Boarding;
        p.number = served + 1;
        p.count = stops;
        p.seated = bus->PassengersSitCount;
        p.boarding = bus->PassengersCount;
        return p;
    }
    // The checkpoint sequence holds the checkpoints and a slot for each stop, in driving order.
    const int32_t passed = levels->CurrentCheckPointCount();
    const size_t slots = data->CheckPoints.size();
    // The number of slots passed is also the index of the current one; past the end there is none,
    // and the stop and drop-point cases below decide.
    if (passed >= 0 && static_cast<size_t>(passed) < slots && IsCheckpoint(data->CheckPoints[static_cast<size_t>(passed)])) {
        p.goal = LevelProgress::Goal::Checkpoint;
        // Stops are left out of the numbering. For slots checkpoint, stop, checkpoint, checkpoint
        // with `passed` at 2, this gives number 2 of 3.
        for (size_t i = 0; i < slots; ++i) {
            if (!IsCheckpoint(data->CheckPoints[i])) continue;
            ++p.count;
            if (i <= static_cast<size_t>(passed)) ++p.number;
        }
        return p;
    }
    // Reached when the current slot is not a checkpoint or the sequence has run out.
    if (served < stops) {
        p.goal = LevelProgress::Goal::Stop;
        p.number = served + 1;
        p.count = stops;
        return p;
    }
    p.goal = LevelProgress::Goal::DropPoint;
    return p;
}

void PlayHud::OnUpdate() {
    // A negative total means not counted yet. It is taken once, so later changes to the groups'
    // children do not alter it.
    if (levelPassengers_ < 0 && LevelManager::Instance() && LevelManager::Instance()->LevelData)
        levelPassengers_ = CountLevelPassengers();
    const Gameplay* bus = Gameplay::Instance();
    bool covered = false;
    for (const auto& cover : Covers) covered = covered || Shown(cover);
    // Being at a stop keeps the display up even with the driving panel hidden, so the boarding
    // count can be seen; a shown cover overrides both.
    const bool shown = !covered && (Shown(DrivingPanel) || (bus && bus->IsAtStop()));
    if (engine::GameObject* panel = HudPanel.Get(); panel && panel->ActiveSelf() != shown) panel->SetActive(shown);
    // While hidden, the texts keep their last values and are refreshed in the same frame the panel
    // returns.
    if (!shown) return;
    SetText(SpeedText, std::to_string(SpeedometerKmh(BusSpeedKmh())));
    const LevelProgress progress = Progress();
    SetText(GoalText, GoalLine(progress));
    SetText(PassengersText, PassengersLine(progress));
}

}  // namespace game

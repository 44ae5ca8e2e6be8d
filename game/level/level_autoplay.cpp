/*
 * Drives the running level by polling: each frame OnUpdate compares the level, the bus and the
 * play screen with what it remembers, and a difference becomes a log line, a click or a new route.
 * The remembered counts and flags keep one event from being handled again on later frames. Nothing
 * is watched until BeginAutoplay has succeeded, since that puts the pilot in the car and gives it
 * the first route. The first outcome read ends the work and clears the pilot.
 */
#include "game/level/level_autoplay.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/level/first_level_hint.h"
#include "game/level/gameplay.h"
#include "game/level/level_data.h"
#include "game/level/level_definition.h"
#include "game/level/level_manager.h"
#include "game/level/play_ui.h"
#include "packages/vehicle/autopilot.h"
#include "packages/vehicle/car_controller.h"

namespace game {
namespace {

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }

// A waiting or boarding passenger: the autopilot never brakes for one (it would wait for ever for
// the passengers walking to its own door).
bool IsPassenger(const engine::Collider& collider) {
    // The collider may sit on a child of the figure, so the names of the object and of its
    // ancestors are compared, up to the root.
    for (const engine::GameObject* o = &collider.Object(); o; o = o->Parent())
        for (const char* figure : kPassengerFigures)
            if (o->Name() == figure) return true;
    return false;
}

}  // namespace

void LevelAutoplay::OnEnabled() {
    GetWorld().ProvideService<engine::ScriptAutoplay>(this);
    // Only a wish is noted here; OnUpdate acts on it once both LevelManager and Gameplay exist.
    wantStart_ = wantStart_ || startAtOnce;
}

void LevelAutoplay::OnDisabled() {
    // Withdraw only our own registration: another autoplay may have taken the service since, and
    // clearing it would unregister that one.
    if (GetWorld().Service<engine::ScriptAutoplay>() == this) GetWorld().ProvideService<engine::ScriptAutoplay>(nullptr);
}

bool LevelAutoplay::BeginAutoplay(std::string& problem) {
    if (HasOutcome()) {
        problem = "the level has its outcome already (" + outcome_ + ")";
        return false;
    }
    LevelManager* level = LevelManager::Instance();
    engine::GameObject* bus = level ? level->SelectedBusObject() : nullptr;
    auto* car = bus ? bus->GetComponent<vehicle::CarController>() : nullptr;
    if (!car) {
        problem = "there is no bus to drive";
        return false;
    }
    // A second call while driving succeeds and leaves the pilot, the counts and the route as they
    // are.
    if (driving_) return true;
    auto* pilot = bus->GetComponent<vehicle::Autopilot>();
    if (!pilot) pilot = &bus->AddComponent<vehicle::Autopilot>();
    // The settings are read, changed and written back, so that everything but the lane offset
    // keeps its value.
    vehicle::Autopilot::Settings settings = pilot->GetSettings();
    settings.laneOffset = laneOffsetMetres;
    pilot->SetSettings(settings);
    pilot->SetObstacleFilter(IsPassenger);
    car->driver = engine::RefTo<vehicle::Driver>(pilot);
    pilot_ = engine::RefTo(pilot);
    driving_ = true;
    // The counts start from the present state, so taking the wheel in mid-level does not report
    // checkpoints and stops already behind the bus.
    checkpointsSeen_ = level->CurrentCheckPointCount();
    if (Gameplay* g = Gameplay::Instance()) stopsServed_ = g->PickPointCount();
    Report("at the wheel");
    RouteToNextDestination();
    return true;
}

void LevelAutoplay::OnUpdate() {
    if (wantStart_ && !driving_ && LevelManager::Instance() && Gameplay::Instance()) {
        // Cleared before the attempt: a start that fails is logged once and not tried again every
        // frame.
        wantStart_ = false;
        std::string problem;
        if (!BeginAutoplay(problem)) engine::Log("autoplay: cannot start: " + problem);
    }
    if (!driving_ || HasOutcome()) return;
    DismissHint();
    // Must run before PressDoorAtStop, because arriving at a stop resets doorPressed_ here.
    WatchEvents();
    PressDoorAtStop();
    DeclineExtraTime();
    ReadOutcome();
}

void LevelAutoplay::Report(const std::string& event) const {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f s", GetWorld().GetTime().scaledSeconds);
    engine::Log(std::string("autoplay: ") + at + ": " + event);
}

void LevelAutoplay::WatchEvents() {
    LevelManager* level = LevelManager::Instance();
    Gameplay* bus = Gameplay::Instance();
    if (!level || !bus) return;
    // The sequence advances at each checkpoint and each stop; stops are reported by themselves.
    const int32_t passed = level->CurrentCheckPointCount();
    if (passed > checkpointsSeen_) {
        // Taken over even at a stop, where no line is logged, so that the stop does not turn up
        // later as a checkpoint. Two checkpoints passed between frames give one line with the
        // newer count.
        checkpointsSeen_ = passed;
        if (!bus->IsAtStop()) Report("checkpoint " + std::to_string(passed) + " of " + std::to_string(level->TotalCheckPoints()));
    }
    if (bus->IsAtStop() && !atStop_) {
        atStop_ = true;
        doorPressed_ = false;
        // PickPointCount counts the stops already served: with none served, the bus is at stop 1.
        Report("stop " + std::to_string(bus->PickPointCount() + 1) + " reached");
        if (auto* pilot = pilot_.Get()) pilot->SetHoldBrake(true);
    }
    // A higher count means boarding is over. Only then is the brake let go and the next leg
    // planned, since the route's goal is picked by this count.
    if (bus->PickPointCount() > stopsServed_) {
        stopsServed_ = bus->PickPointCount();
        atStop_ = false;
        Report("passengers of stop " + std::to_string(stopsServed_) + " seated");
        if (auto* pilot = pilot_.Get()) pilot->SetHoldBrake(false);
        RouteToNextDestination();
    }
    const LevelData* data = level->LevelData.Get();
    if (data && Shown(data->DropPoint) && !dropShown_) {
        dropShown_ = true;
        Report("drop point shown");
    }
}

void LevelAutoplay::RouteToNextDestination() {
    LevelManager* level = LevelManager::Instance();
    Gameplay* bus = Gameplay::Instance();
    vehicle::Autopilot* pilot = pilot_.Get();
    const LevelData* data = level ? level->LevelData.Get() : nullptr;
    if (!bus || !pilot || !data) return;
    const size_t next = static_cast<size_t>(bus->PickPointCount());
    // With three pick points, counts 0 to 2 choose a pick point and 3 chooses the drop point.
    const engine::GameObject* goal =
        next < data->PickPoints.size() ? data->PickPoints[next].Get() : data->DropPoint.Get();
    if (!goal) {
        engine::Log("autoplay: the level has no destination " + std::to_string(next + 1) + "; stopping");
        pilot->Clear();
        return;
    }
    const engine::Vec3 from = bus->Object().Position(), to = goal->Position();
    std::vector<engine::Vec3> road;
    if (data->Definition) road = RouteBetween(*data->Definition, from, to);
    if (road.empty()) engine::Log("autoplay: no road leads to " + goal->Name() + "; driving straight at it");
    // An empty road is allowed: the route then consists of the goal alone.
    pilot->SetRoute(std::move(road), to, 3.0f);
}

void LevelAutoplay::PressDoorAtStop() {
    PlayUI* screen = PlayUI::Instance();
    Gameplay* bus = Gameplay::Instance();
    if (!screen || !bus || !bus->IsAtStop() || doorPressed_ || !Shown(screen->OpenGateButton)) return;
    engine::Button* door = screen->OpenGateButton->GetComponent<engine::Button>();
    // A click that is refused leaves doorPressed_ false, so the press is tried again next frame.
    doorPressed_ = door ? door->Click() : false;
    if (!door) {
        screen->OnOpenBusDoorClick();
        doorPressed_ = true;
    }
    if (doorPressed_) Report("door button pressed");
}

void LevelAutoplay::DismissHint() {
    // The first level's card holds the level still: read, and on.
    if (!hintLookedUp_) {
        // Set whatever the search finds, so a level without the hint is not searched every frame.
        hintLookedUp_ = true;
        hintButton_ = engine::RefTo(engine::FindButtonByHandler(GetWorld(), FirstLevelHint::kDismissHandler, "", true));
    }
    engine::Button* gotIt = hintButton_.Get();
    if (!gotIt || !gotIt->Object().ActiveInHierarchy()) return;
    Report("hint shown; dismissing it");
    gotIt->Click();
}

void LevelAutoplay::DeclineExtraTime() {
    PlayUI* screen = PlayUI::Instance();
    if (!screen || !Shown(screen->ExtraTimePanel)) {
        // Rearmed while the panel is hidden, so that a later offer is declined as well.
        declined_ = false;
        return;
    }
    if (declined_) return;
    declined_ = true;
    engine::Button* no = engine::FindButtonByHandler(GetWorld(), "OnETYesNoButtonClick", "No");
    Report("time is up; declining the extra time");
    // Without a button that takes the click, the screen's handler is called directly with the same
    // answer.
    if (!no || !no->Click()) screen->OnETYesNoButtonClick("No");
}

void LevelAutoplay::ReadOutcome() {
    PlayUI* screen = PlayUI::Instance();
    if (!screen) return;
    // The order decides when several panels show at once: completed comes before failed, and
    // failed before time up.
    if (Shown(screen->LevelCompleteMainPanel))
        outcome_ = "completed";
    else if (Shown(screen->LevelFailPanel))
        outcome_ = screen->LevelFailMessage.Get() ? "failed (" + screen->LevelFailMessage->text + ")" : "failed";
    else if (Shown(screen->TimeUpPanel))
        outcome_ = "time up";
    if (!HasOutcome()) return;
    Report("outcome: " + outcome_);
    if (auto* pilot = pilot_.Get()) pilot->Clear();
}

}  // namespace game

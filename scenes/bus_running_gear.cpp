/*
 * Copies the driving model's wheel and lamp state onto the bus's scene objects at each update.
 * Each pivot takes the hub's height and the steering while its roller takes only the spin, so the
 * two rotations stay apart. Without a model, or once disabled, the bus goes back to its standing
 * pose through Rest().
 */
#include "scenes/bus_running_gear.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/vehicle_model.h"

namespace scenes {
namespace {

constexpr float kRadToDeg = 1.0f / engine::Quat::kDegToRad;

void Show(const engine::Ref<engine::GameObject>& o, bool shown) {
    // Skips empty refs, and calls SetActive only on a change, as this runs every frame.
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace

void BusRunningGear::OnUpdate() {
    if (GetWorld().Service<engine::PosesUnseen>()) return;  // headless: nobody sees the wheels
    const auto* car = Object().GetComponent<vehicle::CarController>();
    vehicle::VehicleModel* model = car ? car->Model() : nullptr;
    if (!model) {
        Rest();
        return;
    }
    const vehicle::VehicleTuning& t = model->Tuning();
    for (int i = 0; i < kWheelCount; ++i) {
        engine::GameObject* pivot = pivots[static_cast<size_t>(i)].Get();
        engine::GameObject* roller = rollers[static_cast<size_t>(i)].Get();
        if (!pivot || !roller) continue;
        // The spring hangs from the connection point; the bus's origin is the chassis bottom.
        engine::Vec3 at = pivot->LocalPosition();
        // The clamp keeps the hub within the spring's reach: with connection height 0.5, rest
        // length 0.3 and travel 0.2, a length of 0.9 counts as 0.5 and puts the hub at 0.
        at.y = t.wheelConnectionHeight - std::clamp(model->WheelSuspensionLength(i), 0.0f, t.suspensionRestLength + t.suspensionTravel);
        pivot->SetLocalPosition(at);
        const float steer = i < 2 ? model->SteerAngleDeg() : 0.0f;
        pivot->SetLocalRotation(engine::Quat::AngleAxis(steer, engine::Vec3::Up()));
        roller->SetLocalRotation(engine::Quat::AngleAxis(model->WheelSpinRadians(i) * kRadToDeg, engine::Vec3::Right()));
    }
    Show(brakeLights, model->Braking());
    Show(reverseLights, model->Selector() == vehicle::GearSelector::Reverse);
}

void BusRunningGear::OnDisabled() { Rest(); }

// The rollers are left alone, so a wheel keeps the angle it had rolled to.
void BusRunningGear::Rest() {
    for (int i = 0; i < kWheelCount; ++i) {
        engine::GameObject* pivot = pivots[static_cast<size_t>(i)].Get();
        if (!pivot) continue;
        engine::Vec3 at = pivot->LocalPosition();
        at.y = restHubHeight;
        pivot->SetLocalPosition(at);
        pivot->SetLocalRotation(engine::Quat::Identity());
    }
    Show(brakeLights, false);
    Show(reverseLights, false);
}

}  // namespace scenes

/*
 * After each update, starts or stops the smoke emitters to match the car's engine and, while it
 * runs, sets their particle limit from the throttle.
 */
#include "game/level/vehicle_exhaust.h"

#include "engine/core/game_object.h"
#include "packages/vehicle/car_controller.h"

namespace game {

void VehicleExhaust::OnCreated() { carController = engine::RefTo(Object().GetComponent<vehicle::CarController>()); }

void VehicleExhaust::OnAfterUpdate() {
    vehicle::CarController* car = carController.Get();
    if (!car) return;  // no controller on this bus, or it is gone: emitters stay as they are
    if (car->EngineRunning()) {
        Smoke();
        return;
    }
    for (auto& ref : SmokeParticle)
        if (auto* emitter = ref.Get(); emitter && emitter->IsPlaying()) emitter->Stop();
}

void VehicleExhaust::Smoke() {
    for (auto& ref : SmokeParticle)
        if (auto* emitter = ref.Get(); emitter && !emitter->IsPlaying()) emitter->Play();
    // No null check is needed: OnAfterUpdate is the only caller and has just found the controller.
    const vehicle::CarController* car = carController.Get();
    // The threshold itself counts as high: a throttle of 0.35 gives MaximumParticles, 0.34 gives
    // MinimumParticles.
    const int32_t budget = car->Throttle() >= kHighThrottle ? MaximumParticles : MinimumParticles;
    for (auto& ref : SmokeParticle)
        if (auto* emitter = ref.Get()) emitter->SetMaxParticles(budget);
}

}  // namespace game

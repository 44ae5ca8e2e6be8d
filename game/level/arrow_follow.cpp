/*
 * While ArrowLookAtTarget is set, each frame turns the arrow towards its target and then moves it
 * above the bus; a missing target or bus skips just its own step.
 */
#include "game/level/arrow_follow.h"

#include "game/level/gameplay.h"
#include "packages/vehicle/chase_camera.h"

namespace game {

bool FacingRotation(engine::Vec3 from, engine::Vec3 to, engine::Quat& out) {
    const engine::Vec3 direction = to - from;
    if (engine::Length(direction) < 0.00001f) return false;
    out = vehicle::LookRotation(direction);
    return true;
}

void ArrowFollow::OnCreated() { instance_ = engine::RefTo(this); }

void ArrowFollow::OnStarted() {
    if (Gameplay* bus = Gameplay::Instance()) PlayerTarget = engine::RefTo(&bus->Object());
}

void ArrowFollow::OnUpdate() {
    if (!ArrowLookAtTarget) return;
    engine::GameObject& self = Object();
    if (const engine::GameObject* target = ArrowTarget.Get()) {
        engine::Quat facing;
        // The direction starts from where the arrow stood before this frame's move, which comes
        // below. Too close a target keeps the old rotation.
        if (FacingRotation(self.Position(), target->Position(), facing)) self.SetRotation(facing);
    }
    if (const engine::GameObject* bus = PlayerTarget.Get()) {
        const engine::Vec3 p = bus->Position();
        self.SetPosition({p.x, p.y + ArrowHeightFromPlayer, p.z});
    }
}

}  // namespace game

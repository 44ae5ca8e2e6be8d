#include "game/level/traffic_handler.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/level/gameplay.h"

namespace game {

namespace {

constexpr const char* kCarTag = "Car";

// The body of the car's object or of its nearest ancestor that has one.
engine::RigidBody* CarBody(engine::GameObject& car) {
    for (engine::GameObject* o = &car; o; o = o->Parent())
        if (auto* body = o->GetComponent<engine::RigidBody>()) return body;
    engine::Log("traffic handler: car '" + car.Name() + "' has no rigid body; left as it is");
    return nullptr;
}

}  // namespace

void TrafficHandler::OnStarted() {
    if (Gameplay* bus = Gameplay::Instance()) Player = engine::RefTo(&bus->Object());
}

void TrafficHandler::OnUpdate() {
    engine::GameObject* player = Player.Get();
    if (!player) return;
    Object().SetPosition(player->Position());
    Object().SetRotation(player->Rotation());
}

// Released and frozen per collider, without counting: a car with several colliders is
// released by any of them entering and frozen by any of them leaving.
void TrafficHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag(kCarTag)) return;
    if (auto* body = CarBody(other.Object())) body->SetConstraints(engine::RigidbodyConstraints::None);
}

void TrafficHandler::OnTriggerExit(engine::Collider& other) {
    if (!other.Object().CompareTag(kCarTag)) return;
    if (auto* body = CarBody(other.Object())) body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
}

}  // namespace game

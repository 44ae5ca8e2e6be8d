#pragma once
// Shared pieces of the traffic tests: a world with a traffic manager, a stand-in for the rigid
// body of a car and a tiny physics that moves released stand-ins by their velocities.
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/world.h"
#include "packages/traffic/road_graph.h"
#include "packages/traffic/traffic_body.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"

namespace traffic_test {

inline constexpr double kFrame = 1.0 / 60.0;  // seconds: one frame, one physics step
inline constexpr float kLaneOffset = 1.75f;   // metres right of a street's centre line

// The body of a car as physics would hold it: frozen, or released and moved by velocity.
class FakeBody : public engine::Component, public traffic::TrafficBody {
public:
    bool frozen = true;
    engine::Vec3 velocity{};
    float yawRate = 0.0f;  // rad/s
    int velocityWrites = 0;

    bool IsFrozen() const override { return frozen; }
    engine::Vec3 Velocity() const override { return velocity; }
    void SetVelocity(engine::Vec3 v) override {
        velocity = v;
        ++velocityWrites;
    }
    void SetYawRate(float radiansPerSecond) override { yawRate = radiansPerSecond; }
};

// Moves every released FakeBody by its velocity and yaw rate after the components' step.
class FakePhysics : public engine::System {
public:
    void PhysicsStep(engine::World& world, float seconds) override {
        for (const auto& object : world.Objects()) {
            auto* body = object->GetComponent<FakeBody>();
            if (!body || body->frozen || !object->ActiveInHierarchy()) continue;
            object->SetPosition(object->Position() + body->velocity * seconds);
            float degrees = body->yawRate * seconds * (180.0f / 3.14159265f);
            object->SetRotation(engine::Quat::AngleAxis(degrees, engine::Vec3::Up()) * object->Rotation());
        }
    }
};

// A street of two junctions `length` metres apart along +z: lane 0 goes north, lane 1 south.
inline traffic::RoadGraph Street(float length) { return traffic::RoadGraph::Grid(1, 2, length, kLaneOffset); }

// A world whose "Traffic" object carries a manager driving `graph`.
struct TrafficWorld {
    engine::World world;
    engine::GameObject& root = world.CreateObject("Traffic");
    traffic::TrafficManager& manager = root.AddComponent<traffic::TrafficManager>();

    explicit TrafficWorld(traffic::RoadGraph graph, uint64_t seed = 1) {
        world.GetRandom().Seed(seed);
        manager.SetGraph(std::move(graph));
    }
    // A new car on `lane`, `at` metres along, cruising at `cruise` m/s.
    traffic::TrafficCar& AddCar(int lane, float at, float cruise) {
        auto* car = manager.AddCar(world.CreateObject("car"), lane, at);
        car->SetCruiseSpeed(cruise);
        return *car;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
};

// Bumper-to-bumper gap from `behind` to `ahead` on one lane, metres.
inline float GapOnLane(const traffic::TrafficCar& behind, const traffic::TrafficCar& ahead) {
    return ahead.ArcLength() - behind.ArcLength() - 0.5f * (ahead.Settings().length + behind.Settings().length);
}

// True when the ground rectangles (length × width, along Forward) of two cars overlap.
inline bool Overlap(const traffic::TrafficCar& a, const traffic::TrafficCar& b) {
    struct Box {
        engine::Vec3 c, f, r;
        float hl, hw;
    };
    auto box = [](const traffic::TrafficCar& car) {
        engine::Vec3 f = engine::Normalized(engine::Vec3{car.Object().Forward().x, 0, car.Object().Forward().z});
        return Box{car.Object().Position(), f, {f.z, 0, -f.x}, car.Settings().length * 0.5f, car.Settings().width * 0.5f};
    };
    Box p = box(a), q = box(b);
    engine::Vec3 d = q.c - p.c;
    d.y = 0;
    if (engine::Length(d) > p.hl + p.hw + q.hl + q.hw) return false;
    for (engine::Vec3 axis : {p.f, p.r, q.f, q.r}) {
        float reachP = p.hl * std::fabs(engine::Dot(p.f, axis)) + p.hw * std::fabs(engine::Dot(p.r, axis));
        float reachQ = q.hl * std::fabs(engine::Dot(q.f, axis)) + q.hw * std::fabs(engine::Dot(q.r, axis));
        if (std::fabs(engine::Dot(d, axis)) > reachP + reachQ) return false;
    }
    return true;
}

}  // namespace traffic_test

#pragma once
// A city level's physics load, built without the game's scenes: ground, the land under it
// (a 257 × 257 height field), a 20,000-triangle pavement mesh beside the road, the bus on its
// raycast wheels under full throttle, 60 traffic cars (4 released near the bus, the rest frozen
// and moved along their lanes by setting their transforms) and 100 trigger volumes.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "packages/vehicle/vehicle_presets.h"

namespace bench {

// Moves a frozen car along its lane by its transform, as the traffic does far from the bus.
class LaneMover : public engine::Component {
public:
    float speed = 10.0f;  // m/s along +z

protected:
    void OnPhysicsStep() override {
        auto* body = Object().GetComponent<engine::RigidBody>();
        if (body && body->Constraints() == engine::RigidbodyConstraints::FreezeAll) {
            engine::Vec3 p = Object().Position();
            p.z += speed * GetWorld().GetTime().deltaSeconds;
            if (p.z > 190.0f) p.z = -190.0f;
            Object().SetPosition(p);
        }
    }
};

struct CityPhysicsScene {
    engine::World world;
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    vehicle::CarController* bus = nullptr;
    std::vector<engine::GameObject*> checkpoints;
    engine::GameObject* pavement = nullptr;

    CityPhysicsScene() {
        auto& ground = world.CreateObject("Ground", nullptr, false);
        ground.SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});  // Bullet's rays lose precision on far larger boxes
        ground.SetActive(true);
        AddHills();
        AddPavement();

        auto& busObject = world.CreateObject("Bus", nullptr, false);
        std::string error;
        const auto tuning = vehicle::BusPresets(BUSLINE_ASSETS_DIR).Load(0, error);
        if (!tuning) throw std::runtime_error(error);
        bus = &vehicle::CarController::Equip(busObject, *tuning);
        auto& driver = busObject.AddComponent<vehicle::ScriptedDriver>();
        bus->driver = engine::RefTo(&driver);
        busObject.SetLocalPosition({0, 0.4f, 0});
        busObject.SetActive(true);
        vehicle::DriverInput circling;  // round and round, so the bus stays on the ground
        circling.throttle = 0.6f;
        circling.steering = 0.6f;
        driver.Hold(circling);

        for (int i = 0; i < 60; ++i) {
            const bool released = i < 4;
            auto& car = world.CreateObject("Car", nullptr, false);
            car.SetTag("Car");
            const float lane = (i % 2 == 0) ? 6.0f : -6.0f;
            car.SetLocalPosition({released ? 4.0f * float(i) - 6.0f : lane, 0.71f, released ? 20.0f : -180.0f + 6.5f * float(i)});
            car.AddComponent<engine::BoxCollider>().SetSize({1.8f, 1.4f, 4.2f});
            auto& body = car.AddComponent<engine::RigidBody>();
            body.SetMass(1200.0f);
            if (!released) body.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
            car.AddComponent<LaneMover>().speed = 8.0f + float(i % 5);
            car.SetActive(true);
        }

        for (int i = 0; i < 100; ++i) {
            auto& volume = world.CreateObject("Checkpoint", nullptr, false);
            volume.SetTag("CP");
            volume.SetLocalPosition({-150.0f + 30.0f * float(i % 10), 1.5f, -150.0f + 30.0f * float(i / 10)});
            auto& box = volume.AddComponent<engine::BoxCollider>();
            box.SetSize({8, 3, 2});
            box.SetTrigger(true);
            volume.SetActive(true);
            checkpoints.push_back(&volume);
        }
    }

    // 257 × 257 samples, 2 m apart, below the ground box: in the broadphase, touching nothing.
    void AddHills() {
        constexpr int kSamples = 257;
        std::vector<float> heights;
        heights.reserve(kSamples * kSamples);
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x)
                heights.push_back(-12.0f + 10.0f * std::sin(0.05f * float(x)) * std::cos(0.04f * float(z)) * 0.5f);
        auto& hills = world.CreateObject("Hills", nullptr, false);
        hills.SetLocalPosition({-256, 0, -256});
        hills.AddComponent<engine::TerrainCollider>().SetHeights(kSamples, kSamples, 2.0f, heights);
        hills.SetActive(true);
    }

    // 100 × 100 quads of 1 m (20,000 triangles) east of the road, where no car drives.
    void AddPavement() {
        constexpr int kQuads = 100;
        std::vector<engine::Vec3> vertices;
        std::vector<int32_t> indices;
        for (int z = 0; z <= kQuads; ++z)
            for (int x = 0; x <= kQuads; ++x)
                vertices.push_back({float(x), 0.05f * std::sin(0.3f * float(x + z)), float(z)});
        for (int z = 0; z < kQuads; ++z)
            for (int x = 0; x < kQuads; ++x) {
                const int32_t a = z * (kQuads + 1) + x, b = a + 1, c = a + kQuads + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        pavement = &world.CreateObject("Pavement", nullptr, false);
        pavement->SetLocalPosition({40, 0.01f, -50});
        pavement->AddComponent<engine::MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
        pavement->SetActive(true);
    }

    void Step() { world.Step(1.0 / 60.0); }
};

}  // namespace bench

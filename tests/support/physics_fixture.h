/*
 * Gives each physics test a fresh world with a PhysicsWorld system, builders for trigger volumes,
 * rigid bodies and ground, and a journal of trigger events. A test places its objects, puts a
 * ContactLog on the one to watch, advances time with Steps and then reads the journal. The
 * builders activate an object last, once its components are set up.
 */
#pragma once
// A world with physics and helpers to make bodies and volumes in a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_listener.h"

namespace test {

// Writes "enter:Other", "stay:Other", "exit:Other" (the other object's name) into its journal.
class ContactLog : public engine::Component, public engine::TriggerListener {
public:
    std::vector<std::string> events;
    std::vector<std::string> tags;
    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }
    int Count(const std::string& event) const {
        int n = 0;
        // Counts exact matches of kind and name, such as "enter:Bus"; each comparison adds 0 or 1.
        for (const auto& e : events) n += e == event;
        return n;
    }

private:
    void Note(const char* kind, engine::Collider& other) {
        // Both lists grow together, so tags[i] belongs to events[i]. They hold copies, readable
        // after the other object is gone.
        events.push_back(std::string(kind) + ":" + other.Object().Name());
        tags.push_back(other.Object().Tag());
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::PhysicsWorld& physics = world.CreateSystem<engine::PhysicsWorld>();
    static constexpr double kStep = 1.0 / 60.0;

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kStep);
    }

    engine::GameObject& Volume(const std::string& name, engine::Vec3 at, engine::Vec3 size, bool active = true) {
        auto& o = world.CreateObject(name, nullptr, false);
        o.SetLocalPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(true);
        // With active false the volume stays switched off until the test activates it.
        o.SetActive(active);
        return o;
    }

    engine::GameObject& Body(const std::string& name, engine::Vec3 at, engine::Vec3 size, float mass = 1000.0f) {
        auto& o = world.CreateObject(name, nullptr, false);
        o.SetLocalPosition(at);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        o.AddComponent<engine::RigidBody>().SetMass(mass);
        o.SetActive(true);
        return o;
    }

    engine::GameObject& Ground(float topY = 0.0f) {
        auto& o = world.CreateObject("Ground", nullptr, false);
        // The box is 1 m thick, so its centre lies half a metre under the wanted surface: topY = 2
        // puts it at 1.5.
        o.SetLocalPosition({0, topY - 0.5f, 0});
        o.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});
        o.SetActive(true);
        return o;
    }
};

}  // namespace test

/*
 * Assembles a passenger out of tinted cubes and spheres under named joints, then adds animation
 * tracks, a rigid body and a capsule to its root. LookOf turns the figure name into colours, which
 * BuildPassenger makes into materials before placing the pieces. The tracks find their joints by
 * path, such as "Body/HipL/Thigh/Knee", so an object renamed or moved in the hierarchy needs its
 * track path changed too.
 */
#include "scenes/passenger_prefab.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_primitives.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::AnimatorTrack;
using engine::Color;
using engine::Vec3;

// What tells the figures apart at a glance: clothes, trousers or skirt, skin and hair.
struct Look {
    Color shirt, legs, skin, hair;
    bool skirt = false;
};

// A name that matches none of the four tests gets the Male1 colours, while the object still
// carries the name it was given. Female1 has the same colour for shirt and legs, so torso and
// skirt read as one dress.
Look LookOf(const std::string& figure) {
    if (figure == "Male2") return {{0.22f, 0.55f, 0.30f, 1}, {0.30f, 0.27f, 0.22f, 1}, {0.72f, 0.53f, 0.40f, 1}, {0.12f, 0.09f, 0.07f, 1}};
    if (figure == "Male3") return {{0.42f, 0.43f, 0.47f, 1}, {0.20f, 0.21f, 0.25f, 1}, {0.93f, 0.78f, 0.66f, 1}, {0.75f, 0.75f, 0.74f, 1}};
    if (figure == "Female1") return {{0.80f, 0.22f, 0.24f, 1}, {0.80f, 0.22f, 0.24f, 1}, {0.88f, 0.70f, 0.58f, 1}, {0.45f, 0.25f, 0.10f, 1}, true};
    if (figure == "Female2") return {{0.48f, 0.30f, 0.62f, 1}, {0.18f, 0.20f, 0.32f, 1}, {0.55f, 0.38f, 0.27f, 1}, {0.06f, 0.05f, 0.05f, 1}};
    return {{0.20f, 0.38f, 0.70f, 1}, {0.16f, 0.18f, 0.24f, 1}, {0.90f, 0.74f, 0.60f, 1}, {0.32f, 0.20f, 0.10f, 1}};  // Male1
}

constexpr float kHipHeight = 0.92f;
constexpr float kShoulderHeight = 1.46f;
constexpr float kSeatDrop = 0.45f;  // how far the body lowers onto a seat

}  // namespace

engine::GameObject& BuildPassenger(engine::World& world, engine::GameObject* parent, const PassengerDefinition& def) {
    // Static, so the meshes are made on the first call and shared by every later passenger.
    static const std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    static const std::shared_ptr<engine::Mesh> sphere = engine::primitives::Sphere(0.5f, 14, 10);
    const Look look = LookOf(def.figure);
    const auto shirt = Paint(look.shirt, 0.1f), legs = Paint(look.legs, 0.05f), skin = Paint(look.skin, 0.1f),
               hair = Paint(look.hair, 0.05f), shoes = Paint({0.10f, 0.09f, 0.08f, 1}, 0.2f);

    engine::GameObject& person = world.CreateObject(def.figure, parent);
    person.SetLocalPosition(def.position);
    person.SetLocalEulerAngles({0.0f, def.yawDegrees, 0.0f});
    person.SetLayer(def.physicsLayer);

    // Everything above the feet hangs from "Body", which the sitting pose lowers.
    engine::GameObject& body = world.CreateObject("Body", &person);
    Piece(world, &body, "Torso", cube, shirt, {0.0f, 1.19f, 0.0f}, {0.44f, 0.56f, 0.24f});
    // Spans 0.71 to 0.97, overlapping the torso's lower edge at 0.91 and hiding the hip joints at
    // 0.92. It hangs from the body, so it stays still while the legs swing.
    if (look.skirt) Piece(world, &body, "Skirt", cube, legs, {0.0f, 0.84f, 0.0f}, {0.46f, 0.26f, 0.30f});
    Piece(world, &body, "Head", sphere, skin, {0.0f, 1.62f, 0.0f}, {0.24f, 0.27f, 0.25f});
    Piece(world, &body, "Hair", sphere, hair, {0.0f, 1.69f, -0.02f}, {0.25f, 0.17f, 0.25f});
    for (const float side : {-1.0f, 1.0f}) {
        const char* armName = side < 0 ? "ArmL" : "ArmR";
        engine::GameObject& arm = world.CreateObject(armName, &body);
        arm.SetLocalPosition({side * 0.28f, kShoulderHeight, 0.0f});
        // Half the sleeve's length below the joint, which puts its top at the shoulder so that the
        // arm turns there and not about its middle.
        Piece(world, &arm, "Sleeve", cube, shirt, {0.0f, -0.22f, 0.0f}, {0.12f, 0.44f, 0.13f});
        Piece(world, &arm, "Hand", cube, skin, {0.0f, -0.50f, 0.0f}, {0.10f, 0.12f, 0.10f});

        // Hip → thigh (sitting bends it forward) → knee (sitting bends the shin down).
        const char* hipName = side < 0 ? "HipL" : "HipR";
        engine::GameObject& hip = world.CreateObject(hipName, &body);
        hip.SetLocalPosition({side * 0.11f, kHipHeight, 0.0f});
        // A joint of its own at the hip's position: "Walk" turns the hip and "Sit" turns the
        // thigh, so the two flags never write the same rotation.
        engine::GameObject& thigh = world.CreateObject("Thigh", &hip);
        Piece(world, &thigh, "Upper", cube, legs, {0.0f, -0.22f, 0.0f}, {0.16f, 0.46f, 0.17f});
        engine::GameObject& knee = world.CreateObject("Knee", &thigh);
        knee.SetLocalPosition({0.0f, -0.45f, 0.0f});
        Piece(world, &knee, "Shin", cube, look.skirt ? skin : legs, {0.0f, -0.22f, 0.0f}, {0.14f, 0.44f, 0.15f});
        Piece(world, &knee, "Shoe", cube, shoes, {0.0f, -0.44f, 0.05f}, {0.14f, 0.08f, 0.26f});
    }

    auto& animator = person.AddComponent<engine::Animator>();
    const float walkSwing = 28.0f, armSwing = 22.0f, stride = 0.42f;  // degrees; seconds per swing
    // A looping track rests at its "off" value: standing straight, swinging out to one side.
    auto swing = [&](const char* path, float to) {
        animator.AddTrack(AnimatorTrack{"Walk", path, AnimatorTrack::Property::Rotation, {0, 0, 0}, {to, 0, 0}, stride, true});
    };
    // Opposite signs set the legs against each other, and each arm against the leg on its own
    // side: HipL goes to 28 degrees while ArmL goes to -22.
    swing("Body/HipL", walkSwing);
    swing("Body/HipR", -walkSwing);
    swing("Body/ArmL", -armSwing);
    swing("Body/ArmR", armSwing);
    const float sitSeconds = 0.6f;
    // Lowers the hips from 0.92 to 0.47, about the knee's standing height, so the feet stay near
    // the ground once the thighs are level. The knee's 88 degrees cancel the thigh's -88 and keep
    // the shin upright. The Sit tracks share one duration so that the pose arrives together.
    animator.AddTrack(AnimatorTrack{"Sit", "Body", AnimatorTrack::Property::Position, {0, 0, 0}, {0, -kSeatDrop, 0}, sitSeconds});
    for (const char* side : {"Body/HipL/Thigh", "Body/HipR/Thigh"})
        animator.AddTrack(AnimatorTrack{"Sit", side, AnimatorTrack::Property::Rotation, {0, 0, 0}, {-88.0f, 0, 0}, sitSeconds});
    for (const char* side : {"Body/HipL/Thigh/Knee", "Body/HipR/Thigh/Knee"})
        animator.AddTrack(AnimatorTrack{"Sit", side, AnimatorTrack::Property::Rotation, {0, 0, 0}, {88.0f, 0, 0}, sitSeconds});

    auto& rigid = person.AddComponent<engine::RigidBody>();
    rigid.SetMass(70.0f);
    rigid.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);  // walks upright, turned by code
    auto& capsule = person.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadiusAndHeight(0.28f, 1.75f);
    // Half the height, so the capsule starts at the feet and reaches 1.75.
    capsule.SetCenter({0.0f, 0.875f, 0.0f});
    return person;
}

}  // namespace scenes

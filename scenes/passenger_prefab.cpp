#include "scenes/passenger_prefab.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_primitives.h"
#include "game/level/passenger_move.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using engine::AnimatorTrack;
using engine::Color;
using engine::Vec3;

// What tells the figures apart at a glance: build, clothes, skin and hair.
struct Look {
    float height = 1.0f;  // × a 1.75 m figure
    float width = 1.0f;   // × its shoulders and hips
    Color top, legs, skin, hair;
    enum class Wear { Shirt, Coat, Dress } wear = Wear::Shirt;
    bool cap = false;
    bool longHair = false;
    Color extra{0.10f, 0.09f, 0.08f, 1};  // the cap
};

Look LookOf(const std::string& figure) {
    Look l;
    if (figure == "Male2") {  // tall and slim, green jacket, red cap
        l.height = 1.06f, l.width = 0.93f;
        l.top = {0.22f, 0.50f, 0.30f, 1}, l.legs = {0.36f, 0.30f, 0.22f, 1};
        l.skin = {0.62f, 0.43f, 0.30f, 1}, l.hair = {0.10f, 0.08f, 0.06f, 1};
        l.cap = true, l.extra = {0.72f, 0.16f, 0.14f, 1};
    } else if (figure == "Male3") {  // older, broad, long camel coat, grey hair
        l.height = 0.98f, l.width = 1.15f;
        l.top = {0.62f, 0.50f, 0.34f, 1}, l.legs = {0.20f, 0.21f, 0.25f, 1};
        l.skin = {0.93f, 0.78f, 0.66f, 1}, l.hair = {0.78f, 0.78f, 0.76f, 1};
        l.wear = Look::Wear::Coat;
    } else if (figure == "Female1") {  // small, red dress, auburn hair
        l.height = 0.94f, l.width = 0.88f;
        l.top = {0.80f, 0.20f, 0.24f, 1}, l.legs = {0.80f, 0.20f, 0.24f, 1};
        l.skin = {0.90f, 0.72f, 0.60f, 1}, l.hair = {0.48f, 0.24f, 0.10f, 1};
        l.wear = Look::Wear::Dress;
    } else if (figure == "Female2") {  // mustard jacket, dark trousers, long black hair
        l.height = 0.96f, l.width = 0.92f;
        l.top = {0.85f, 0.64f, 0.18f, 1}, l.legs = {0.14f, 0.16f, 0.26f, 1};
        l.skin = {0.55f, 0.38f, 0.27f, 1}, l.hair = {0.06f, 0.05f, 0.05f, 1};
        l.longHair = true;
    } else {  // Male1: average, blue shirt, jeans
        l.top = {0.20f, 0.38f, 0.72f, 1}, l.legs = {0.18f, 0.22f, 0.34f, 1};
        l.skin = {0.88f, 0.70f, 0.56f, 1}, l.hair = {0.32f, 0.20f, 0.10f, 1};
    }
    return l;
}

// One set of materials per figure, shared by every passenger of that figure (drawn together).
struct Paints {
    std::shared_ptr<engine::Material> top, legs, skin, hair, shoes, extra;
};
const Paints& PaintsOf(const std::string& figure, const Look& look) {
    static std::map<std::string, Paints> cache;
    auto it = cache.find(figure);
    if (it == cache.end())
        it = cache.emplace(figure, Paints{Paint(look.top, 0.1f), Paint(look.legs, 0.05f), Paint(look.skin, 0.1f),
                                          Paint(look.hair, 0.05f), Paint({0.10f, 0.09f, 0.08f, 1}, 0.2f),
                                          Paint(look.extra, 0.1f)})
                 .first;
    return it->second;
}

constexpr float kSeatDrop = 0.45f;     // how far the body lowers onto a seat
constexpr float kLegSwing = 24.0f;     // degrees either way of straight down
constexpr float kArmSwing = 18.0f;
constexpr float kKneeFlex = 30.0f;     // the shin folds back as the leg swings through
constexpr float kBob = 0.03f;          // the chest rises as each leg passes under it, metres

}  // namespace

engine::GameObject& BuildPassenger(engine::World& world, engine::GameObject* parent, const PassengerDefinition& def) {
    static const std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    static const std::shared_ptr<engine::Mesh> sphere = engine::primitives::Sphere(0.5f, 14, 10);
    static const std::shared_ptr<engine::Mesh> disc = engine::primitives::Cylinder(0.5f, 1.0f, 14);
    const Look look = LookOf(def.figure);
    const Paints& paint = PaintsOf(def.figure, look);
    const float h = look.height, w = look.width;
    const float hip = 0.92f * h, shoulder = 1.46f * h, thigh = 0.45f * h, shin = 0.45f * h;
    const float headY = shoulder + 0.18f;

    engine::GameObject& person = world.CreateObject(def.figure, parent);
    person.SetLocalPosition(def.position);
    person.SetLocalEulerAngles({0.0f, def.yawDegrees, 0.0f});
    person.SetLayer(def.physicsLayer);

    // Everything above the feet hangs from "Body", which the sitting pose lowers; the chest
    // (torso, arms, head) rides on it and bobs with the steps.
    engine::GameObject& body = world.CreateObject("Body", &person);
    engine::GameObject& chest = world.CreateObject("Chest", &body);
    const auto& top = paint.top;
    Piece(world, &body, "Pelvis", cube, look.wear == Look::Wear::Shirt ? paint.legs : top, {0.0f, hip + 0.03f, 0.0f},
          {0.34f * w, 0.16f, 0.21f * w});
    Piece(world, &chest, "Torso", cube, top, {0.0f, (hip + shoulder) * 0.5f + 0.02f, 0.0f},
          {0.42f * w, shoulder - hip + 0.04f, 0.23f * w});
    if (look.wear == Look::Wear::Coat) {  // the coat reaches to the knees, a collar up to the chin
        Piece(world, &body, "CoatTail", cube, top, {0.0f, hip - 0.17f * h, 0.0f}, {0.46f * w, 0.40f * h, 0.27f * w});
        Piece(world, &chest, "Collar", cube, top, {0.0f, shoulder + 0.02f, 0.0f}, {0.26f * w, 0.08f, 0.25f * w});
    }
    if (look.wear == Look::Wear::Dress)
        Piece(world, &body, "Skirt", cube, top, {0.0f, hip - 0.12f * h, 0.0f}, {0.44f * w, 0.36f * h, 0.32f * w});
    Piece(world, &chest, "Neck", cube, paint.skin, {0.0f, shoulder + 0.05f, 0.0f}, {0.10f, 0.10f, 0.10f});
    Piece(world, &chest, "Head", sphere, paint.skin, {0.0f, headY, 0.0f}, {0.23f, 0.26f, 0.24f});
    Piece(world, &chest, "Nose", cube, paint.skin, {0.0f, headY - 0.01f, 0.12f}, {0.04f, 0.05f, 0.04f});
    Piece(world, &chest, "Hair", sphere, paint.hair, {0.0f, headY + 0.06f, -0.02f}, {0.245f, 0.17f, 0.25f});
    if (look.longHair)
        Piece(world, &chest, "Ponytail", cube, paint.hair, {0.0f, headY - 0.12f, -0.10f}, {0.20f, 0.30f, 0.07f});
    if (look.cap) {
        Piece(world, &chest, "Cap", disc, paint.extra, {0.0f, headY + 0.10f, -0.01f}, {0.25f, 0.08f, 0.26f});
        Piece(world, &chest, "Peak", cube, paint.extra, {0.0f, headY + 0.07f, 0.14f}, {0.20f, 0.02f, 0.11f}, {-8.0f, 0, 0});
    }
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject& arm = world.CreateObject(side < 0 ? "ArmL" : "ArmR", &chest);
        arm.SetLocalPosition({side * (0.21f * w + 0.06f), shoulder - 0.03f, 0.0f});
        Piece(world, &arm, "Sleeve", cube, top, {0.0f, -0.24f * h, 0.0f}, {0.11f, 0.50f * h, 0.12f});
        Piece(world, &arm, "Hand", cube, paint.skin, {0.0f, -0.53f * h, 0.01f}, {0.09f, 0.11f, 0.10f});

        // Hip (the walk swings it) → thigh (sitting bends it forward) → knee (sitting bends the
        // shin down) → bend (the walk folds the shin back as the leg swings through).
        engine::GameObject& hipJoint = world.CreateObject(side < 0 ? "HipL" : "HipR", &body);
        hipJoint.SetLocalPosition({side * 0.10f * w, hip, 0.0f});
        engine::GameObject& thighJoint = world.CreateObject("Thigh", &hipJoint);
        Piece(world, &thighJoint, "Upper", cube, paint.legs, {0.0f, -thigh * 0.5f, 0.0f}, {0.15f * w, thigh + 0.02f, 0.16f * w});
        engine::GameObject& knee = world.CreateObject("Knee", &thighJoint);
        knee.SetLocalPosition({0.0f, -thigh, 0.0f});
        engine::GameObject& bend = world.CreateObject("Bend", &knee);
        const bool bareShins = look.wear == Look::Wear::Dress;
        Piece(world, &bend, "Shin", cube, bareShins ? paint.skin : paint.legs, {0.0f, -shin * 0.5f + 0.02f, 0.0f},
              {0.13f * w, shin, 0.14f * w});
        Piece(world, &bend, "Shoe", cube, paint.shoes, {0.0f, -shin + 0.01f, 0.05f}, {0.13f, 0.08f, 0.26f});
    }

    auto& animator = person.AddComponent<engine::Animator>();
    animator.SetOnlySeen(true);  // nothing collides with the limbs: headless runs skip them
    // The object itself looks at its next way point, up or down a step as well; the figure
    // stays upright and swings round to it. Seated, it sits as its seat is turned.
    animator.KeepUpright("Body", "Sit");
    // One walk cycle is two steps; a step covers what the swinging legs reach, so at the walking
    // component's pace the feet keep to the ground (the walk speeds the cycle up to its own pace).
    const float legLength = hip;
    const float step = 2.0f * legLength * std::sin(kLegSwing * engine::Quat::kDegToRad);
    const float cycle = 2.0f * step / game::PassengerMove::kWalkCyclePace;
    // Each figure sets off on its own foot, so a stop's passengers do not march in step.
    float lead = 0.0f;
    for (int i = 0; i < kPassengerFigureCount; ++i)
        if (def.figure == kPassengerFigures[i]) lead = 0.37f * static_cast<float>(i);
    auto walk = [&](const char* path, AnimatorTrack::Property property, Vec3 on, float seconds, float offset, bool bothWays) {
        // The bob runs twice per cycle, so its share of the lead is twice as much of its own.
        const float shift = lead * cycle / seconds;
        animator.AddTrack(AnimatorTrack{"Walk", path, property, {0, 0, 0}, on, seconds, true,
                                        offset + shift - std::floor(offset + shift), bothWays, "Sit"});
    };
    using P = AnimatorTrack::Property;
    // Negative pitch swings a limb forward. The left leg leads, the left arm goes back with it.
    walk("Body/HipL", P::Rotation, {-kLegSwing, 0, 0}, cycle, 0.0f, true);
    walk("Body/HipR", P::Rotation, {-kLegSwing, 0, 0}, cycle, 0.5f, true);
    walk("Body/HipL/Thigh/Knee/Bend", P::Rotation, {kKneeFlex, 0, 0}, cycle, 0.5f, false);
    walk("Body/HipR/Thigh/Knee/Bend", P::Rotation, {kKneeFlex, 0, 0}, cycle, 0.0f, false);
    walk("Body/Chest/ArmL", P::Rotation, {kArmSwing, 0, 0}, cycle, 0.0f, true);
    walk("Body/Chest/ArmR", P::Rotation, {kArmSwing, 0, 0}, cycle, 0.5f, true);
    walk("Body/Chest", P::Position, {0, kBob, 0}, cycle * 0.5f, 0.5f, false);

    const float sitSeconds = 0.6f;
    animator.AddTrack(AnimatorTrack{"Sit", "Body", P::Position, {0, 0, 0}, {0, -kSeatDrop, 0}, sitSeconds});
    for (const char* side : {"Body/HipL/Thigh", "Body/HipR/Thigh"})
        animator.AddTrack(AnimatorTrack{"Sit", side, P::Rotation, {0, 0, 0}, {-88.0f, 0, 0}, sitSeconds});
    for (const char* side : {"Body/HipL/Thigh/Knee", "Body/HipR/Thigh/Knee"})
        animator.AddTrack(AnimatorTrack{"Sit", side, P::Rotation, {0, 0, 0}, {88.0f, 0, 0}, sitSeconds});
    // Seated hands rest on the lap. Added after the walk's arm swing, so the seat wins while the
    // swing eases out.
    for (const char* side : {"Body/Chest/ArmL", "Body/Chest/ArmR"})
        animator.AddTrack(AnimatorTrack{"Sit", side, P::Rotation, {0, 0, 0}, {-40.0f, 0, 0}, sitSeconds});

    if (!def.solid) return person;
    auto& rigid = person.AddComponent<engine::RigidBody>();
    rigid.SetMass(70.0f);
    rigid.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);  // walks upright, turned by code
    auto& capsule = person.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadiusAndHeight(0.28f, 1.75f);
    capsule.SetCenter({0.0f, 0.875f, 0.0f});
    return person;
}

}  // namespace scenes

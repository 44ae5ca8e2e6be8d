/*
 * Shared shortcuts for building scenes: placing a drawn piece, making lit or unlit materials, and
 * aiming an object along a line.
 */
#include "scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"

namespace scenes {

engine::GameObject& Piece(engine::World& world, engine::GameObject* parent, const char* name,
                          const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material,
                          engine::Vec3 position, engine::Vec3 scale, engine::Vec3 euler) {
    engine::GameObject& o = world.CreateObject(name, parent);
    o.SetLocalPosition(position);
    o.SetLocalScale(scale);
    o.SetLocalEulerAngles(euler);
    o.AddComponent<engine::MeshRenderer>(mesh, material);
    return o;
}

std::shared_ptr<engine::Material> Paint(engine::Color c, float specular) {
    auto m = engine::Material::Create(c);
    m->specular = specular;
    return m;
}

std::shared_ptr<engine::Material> Glow(engine::Color c, float alpha) {
    auto m = engine::Material::Create({c.r, c.g, c.b, alpha});
    m->unlit = true;
    // Only an alpha below 1 turns blending on, so a default Glow stays opaque.
    m->transparent = alpha < 1.0f;
    return m;
}

engine::Quat LookFromTo(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec3 f = engine::Normalized(to - from);
    const float yaw = std::atan2(f.x, f.z) / engine::Quat::kDegToRad;
    // Positive pitch tips +z downwards, hence the minus. The clamp keeps a rounding error just
    // past 1 from making asin return NaN. The direction (1, 0, 0) gives yaw 90 and pitch 0.
    const float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) / engine::Quat::kDegToRad;
    return engine::Quat::Euler({pitch, yaw, 0.0f});
}

}  // namespace scenes

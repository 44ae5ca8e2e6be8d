#pragma once
// Small helpers the scene builders share: a piece of a model (a mesh on a child object) and
// the rotation that looks from one point at another.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace scenes {

// A child object of `parent` (a root when nullptr) drawing `mesh` with `material`.
engine::GameObject& Piece(engine::World& world, engine::GameObject* parent, const char* name,
                          const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material,
                          engine::Vec3 position, engine::Vec3 scale, engine::Vec3 euler = {});

// A lit material of colour `c` with a highlight of `specular` (0..1).
std::shared_ptr<engine::Material> Paint(engine::Color c, float specular = 0.15f);
// A material drawn as its colour alone (lamps, glows); `alpha` < 1 blends it.
std::shared_ptr<engine::Material> Glow(engine::Color c, float alpha = 1.0f);

// The rotation that turns +z towards `to` from `from` (no roll).
engine::Quat LookFromTo(engine::Vec3 from, engine::Vec3 to);

}  // namespace scenes

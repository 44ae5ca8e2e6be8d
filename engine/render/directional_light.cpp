/*
 * Derives the light's direction from its object's forward axis on each call, and enters or removes
 * the light in the scene's list.
 */
#include "engine/render/directional_light.h"

#include "engine/core/game_object.h"
#include "engine/render/render_scene.h"

namespace engine {

Vec3 DirectionalLight::Direction() const { return Normalized(Object().Forward()); }

void DirectionalLight::AddTo(RenderScene& scene) { scene.lights_.push_back(this); }
void DirectionalLight::RemoveFrom(RenderScene& scene) { std::erase(scene.lights_, this); }

}  // namespace engine

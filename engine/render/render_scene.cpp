/*
 * Keeps per-kind lists of the render components that are switched on, so drawing can walk them
 * directly. A component enters through Join when it is enabled and goes through Leave when
 * disabled; its own AddTo and RemoveFrom pick the list. The back pointer scene_ and the list entry
 * change together, so a component is in at most one scene.
 */
#include "engine/render/render_scene.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"

namespace engine {
void SceneRenderable::OnEnabled() {
    if (auto* scene = GetWorld().Service<RenderScene>()) scene->Join(*this);
}

void SceneRenderable::OnDisabled() {
    // Uses the stored pointer, not the service, so leaving works even after the service has been
    // withdrawn.
    if (scene_) scene_->Leave(*this);
}

void RenderScene::Join(SceneRenderable& c) {
    if (c.scene_ == this) return;
    if (c.scene_) c.scene_->Leave(c);
    c.scene_ = this;
    c.AddTo(*this);
}

void RenderScene::Leave(SceneRenderable& c) {
    if (c.scene_ != this) return;
    c.RemoveFrom(*this);
    c.scene_ = nullptr;
}

RenderScene::~RenderScene() {
    // Clears the pointers directly, because Leave would erase from the list while it is being
    // walked.
    auto unlist = [](auto& list) {
        for (auto* c : list) static_cast<SceneRenderable*>(c)->scene_ = nullptr;
        list.clear();
    };
    unlist(cameras_);
    unlist(lights_);
    unlist(meshRenderers_);
    unlist(terrains_);
    unlist(particles_);
    unlist(settings_);
}

void RenderScene::AdoptExisting(World& world) {
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        for (const auto& component : object->Components())
            if (auto* r = dynamic_cast<SceneRenderable*>(component.get()); r && r->IsActiveAndEnabled()) Join(*r);
    }
}

std::vector<Camera*> RenderScene::CamerasInDrawOrder() const {
    std::vector<Camera*> sorted;
    for (Camera* c : cameras_)
        if (!c->IsDestroyed()) sorted.push_back(c);  // destroyed ones leave at the next safe point
    // Stable, so depths 1, 0, 1 draw as the second, first, then third camera.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return sorted;
}

const DirectionalLight* RenderScene::Sun() const {
    const DirectionalLight* best = nullptr;
    // Below zero, so a light of zero intensity can still be chosen.
    float bestPower = -1.0f;
    for (const DirectionalLight* light : lights_) {
        if (light->IsDestroyed()) continue;
        const float power = light->intensity * (light->color.r + light->color.g + light->color.b);
        if (power > bestPower) {
            best = light;
            bestPower = power;
        }
    }
    return best;
}

}  // namespace engine

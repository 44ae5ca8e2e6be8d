/*
 * Adds a mesh renderer to the scene's list and removes it again, by pointer.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_scene.h"

namespace engine {

void MeshRenderer::AddTo(RenderScene& scene) { scene.meshRenderers_.push_back(this); }
void MeshRenderer::RemoveFrom(RenderScene& scene) { std::erase(scene.meshRenderers_, this); }

}  // namespace engine

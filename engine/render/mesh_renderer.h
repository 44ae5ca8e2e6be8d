#pragma once
// Draws a mesh with a material at its object's pose. Hidden objects and disabled renderers
// do not draw. Renderers with the same mesh and material are drawn together in one call.
#include <memory>
#include <utility>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_renderable.h"

namespace engine {

class MeshRenderer : public SceneRenderable {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;          // nullptr: draws nothing
    std::shared_ptr<Material> material;  // nullptr: draws nothing
    bool castShadows = true;
    bool receiveShadows = true;

protected:
    void AddTo(RenderScene& scene) override;
    void RemoveFrom(RenderScene& scene) override;
};

}  // namespace engine

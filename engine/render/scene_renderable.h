#pragma once
// Base of the components the renderer draws or reads (cameras, lights, meshes, terrains,
// particles, scene settings). While active and enabled each one is listed in the world's
// RenderScene service, so a frame never searches the object tree.
#include "engine/core/component.h"

namespace engine {

class RenderScene;

class SceneRenderable : public Component {
public:
    // True while listed in a RenderScene (active, enabled, and a renderer exists).
    bool IsListed() const { return scene_ != nullptr; }

protected:
    // Subclasses that override these must call them.
    void OnEnabled() override;
    void OnDisabled() override;
    // Puts this component in (or takes it out of) the typed list of `scene`. O(1) / O(n).
    virtual void AddTo(RenderScene& scene) = 0;
    virtual void RemoveFrom(RenderScene& scene) = 0;

private:
    friend class RenderScene;
    RenderScene* scene_ = nullptr;
};

}  // namespace engine

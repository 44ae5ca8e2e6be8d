#pragma once
// What the renderer draws this frame: every active and enabled render component, by kind, in
// the order they were enabled. Provided as a world service by the renderer.
#include <vector>

namespace engine {

class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class SceneRenderable;
class TerrainRenderer;
class World;

class RenderScene {
public:
    RenderScene() = default;
    // Unlists every component (they may outlive the renderer in tests).
    ~RenderScene();
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    // Lists the render components of `world` that are already active and enabled. O(objects).
    void AdoptExisting(World& world);

    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<DirectionalLight*>& Lights() const { return lights_; }
    const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers_; }
    const std::vector<TerrainRenderer*>& Terrains() const { return terrains_; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_; }
    // The scene's fog, ambient and sky; nullptr: the defaults of RenderSettings.
    const RenderSettings* Settings() const { return settings_.empty() ? nullptr : settings_.back(); }

    // Cameras sorted by depth, lowest first (equal depths keep their order): the drawing order.
    std::vector<Camera*> CamerasInDrawOrder() const;
    // The light that casts shadows and lights the scene: the brightest listed one, or nullptr.
    const DirectionalLight* Sun() const;

private:
    friend class Camera;
    friend class DirectionalLight;
    friend class MeshRenderer;
    friend class ParticleSystem;
    friend class RenderSettings;
    friend class TerrainRenderer;
    friend class SceneRenderable;

    void Join(SceneRenderable& c);
    void Leave(SceneRenderable& c);

    std::vector<Camera*> cameras_;
    std::vector<DirectionalLight*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<TerrainRenderer*> terrains_;
    std::vector<ParticleSystem*> particles_;
    std::vector<RenderSettings*> settings_;
};

}  // namespace engine

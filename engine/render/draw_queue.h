#pragma once
// One camera's (or the sun's) list of mesh draws for a frame: visible renderers grouped by
// mesh and material into instanced batches; transparent ones one by one, far to near. Meshes
// with coarser versions (Mesh::Lods) draw the coarsest one that looks the same from the eye.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/frustum.h"
#include "engine/render/render_math.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;

// One drawn object as the GPU reads it (80 bytes).
struct InstanceData {
    float model[16];       // local-to-world, column-major
    float normalScale[4];  // 1 / scale² per axis: the model matrix times this turns normals right
    float color[4];        // the material's colour (rgba): materials that differ only in colour share a draw
};

// The record of an object drawn with `model` (local to world) at this lossy scale, in `color`.
InstanceData MakeInstance(const Mat4& model, Vec3 scale, Color color = Color::White());

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // nullptr in a casters' queue: depth needs none
    bool receiveShadows = true;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct DrawQueue {
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;  // far to near
    int visibleObjects = 0;
    int culledObjects = 0;

    void Clear();
};

enum class DrawQueueKind { Camera, ShadowCasters };

// How finely a view shows things, for picking each mesh's level of detail.
struct DetailView {
    float pixelsPerMetreAtOneMetre = 0.0f;  // a metre 1 m from the eye spans this many pixels; 0: full detail always
    float mostPixelsPerMetre = std::numeric_limits<float>::infinity();  // at any distance (a shadow map's texels)
    float maxErrorPixels = 1.0f;  // how far a coarser mesh may stray from the full one, in pixels

    // A perspective view `viewportHeightPx` high with a vertical field of view of `fovYDegrees`.
    static DetailView Perspective(float fovYDegrees, int viewportHeightPx, float maxErrorPixels);
    // How far a surface `distance` metres from the eye may stray unseen, metres (infinite: any).
    float ToleranceMetres(float distance) const;
};

// What a queue is built for.
struct DrawQueueView {
    Frustum frustum;  // renderers whose bounding sphere misses it are culled
    Vec3 eye{};       // orders the transparent ones; detail is chosen by the distance from here
    DetailView detail;
    // Shadow casters only: the part of the camera's view that shows shadows, and the way light
    // travels (direction × reach) through the shadow map. A caster whose bounding sphere swept
    // along that way misses the part casts no shadow anyone sees.
    std::optional<Frustum> receivers;
    Vec3 lightTravel{};
};

// Fills `out` with the renderers that have a mesh and a material and whose bounding sphere
// touches the view's frustum (for ShadowCasters: only those with castShadows, no transparent
// ones, only those that may shade the receivers, batched by mesh alone). Opaque batches list
// their instances near to far. Cost O(n log n) in the renderers.
void BuildDrawQueue(const std::vector<MeshRenderer*>& renderers, const DrawQueueView& view, DrawQueueKind kind,
                    DrawQueue& out);
// The same at full detail, without a receivers test.
void BuildDrawQueue(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum, Vec3 eye, DrawQueueKind kind,
                    DrawQueue& out);

}  // namespace engine

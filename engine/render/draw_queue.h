#pragma once
// One camera's (or the sun's) list of mesh draws for a frame: visible renderers grouped by
// mesh and material into instanced batches; transparent ones one by one, far to near.
#include <cstdint>
#include <vector>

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
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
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

// Fills `out` with the renderers that have a mesh and a material and whose bounding sphere
// touches `frustum` (for ShadowCasters: only those with castShadows, and no transparent ones).
// `eye` orders the transparent ones. Cost O(n log n) in the renderers.
void BuildDrawQueue(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum, Vec3 eye, DrawQueueKind kind,
                    DrawQueue& out);

}  // namespace engine

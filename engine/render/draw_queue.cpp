#include "engine/render/draw_queue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {

struct Candidate {
    const MeshRenderer* renderer;
    InstanceData instance;
    float distance;  // eye to the bounding sphere's centre, metres
};

InstanceData MakeInstance(const Mat4& model, Vec3 scale) {
    InstanceData d{};
    std::memcpy(d.model, model.m, sizeof d.model);
    auto inv2 = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / (s * s) : 0.0f; };
    d.normalScale[0] = inv2(scale.x);
    d.normalScale[1] = inv2(scale.y);
    d.normalScale[2] = inv2(scale.z);
    d.normalScale[3] = 0.0f;
    return d;
}

bool SameBatch(const Candidate& a, const Candidate& b) {
    return a.renderer->mesh == b.renderer->mesh && a.renderer->material == b.renderer->material &&
           a.renderer->receiveShadows == b.renderer->receiveShadows;
}

void Emit(std::vector<Candidate>& list, DrawQueue& out, std::vector<DrawBatch>& batches) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Candidate& c = list[i];
        if (batches.empty() || i == 0 || !SameBatch(list[i - 1], c)) {
            DrawBatch b;
            b.mesh = c.renderer->mesh.get();
            b.material = c.renderer->material.get();
            b.receiveShadows = c.renderer->receiveShadows;
            b.firstInstance = static_cast<uint32_t>(out.instances.size());
            batches.push_back(b);
        }
        out.instances.push_back(c.instance);
        ++batches.back().instanceCount;
    }
}

}  // namespace

void DrawQueue::Clear() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    visibleObjects = 0;
    culledObjects = 0;
}

void BuildDrawQueue(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum, Vec3 eye, DrawQueueKind kind,
                    DrawQueue& out) {
    out.Clear();
    static thread_local std::vector<Candidate> opaque, transparent;
    opaque.clear();
    transparent.clear();
    for (const MeshRenderer* r : renderers) {
        if (r->IsDestroyed() || !r->mesh || !r->material || r->mesh->VertexCount() == 0) continue;
        const bool isTransparent = r->material->transparent;
        if (kind == DrawQueueKind::ShadowCasters && (!r->castShadows || isTransparent)) continue;
        const GameObject& o = r->Object();
        const Vec3 position = o.Position(), scale = o.LossyScale();
        const Mat4 model = Mat4::Trs(position, o.Rotation(), scale);
        const MeshBounds& b = r->mesh->Bounds();
        const Vec3 centre = model.TransformPoint(b.center);
        const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        if (!frustum.IntersectsSphere(centre, b.radius * maxScale)) {
            ++out.culledObjects;
            continue;
        }
        ++out.visibleObjects;
        (isTransparent ? transparent : opaque).push_back({r, MakeInstance(model, scale), Distance(centre, eye)});
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Candidate& a, const Candidate& b) {
        const uint64_t ma = a.renderer->mesh->Id(), mb = b.renderer->mesh->Id();
        if (ma != mb) return ma < mb;
        const uint64_t ta = a.renderer->material->Id(), tb = b.renderer->material->Id();
        if (ta != tb) return ta < tb;
        return a.renderer->receiveShadows < b.renderer->receiveShadows;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    out.instances.reserve(opaque.size() + transparent.size());
    Emit(opaque, out, out.opaque);
    Emit(transparent, out, out.transparent);
}

}  // namespace engine

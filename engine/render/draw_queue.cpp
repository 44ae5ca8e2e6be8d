/*
 * Culls renderers against a view, picks a level of detail for each survivor and groups the
 * survivors into instanced batches. BuildDrawQueue stores each survivor's InstanceData in a
 * scratch list with a Candidate pointing at it, sorts the candidates, and Emit copies the
 * instances out in that order, starting a batch wherever SameBatch fails. The opaque sort and
 * SameBatch must tell candidates apart by the same properties, or one look is scattered over
 * several batches. The batches hold raw mesh and material pointers, so both must outlive the use
 * of the queue.
 */
#include "engine/render/draw_queue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {

// What the sorts move around: the larger InstanceData stays where it is in the scratch list and is
// found again through the index.
struct Candidate {
    const MeshRenderer* renderer;
    const Mesh* mesh;    // the renderer's, or a coarser version of it
    uint32_t instance;   // into the instance scratch list
    float distance;      // eye to the bounding sphere's centre, metres
};

// Everything about a material but its colour, which each instance carries: materials that
// differ only in colour are drawn together.
auto LookOf(const Material& m) {
    // The texture's address is taken as an integer so that the tuple can be ordered with < as well
    // as compared. A batch is drawn with its first member's material, so a property missing here
    // would be taken from that member for the whole batch.
    return std::make_tuple(reinterpret_cast<uintptr_t>(m.mainTexture.get()), m.tiling.x, m.tiling.y, m.specular, m.shininess, m.unlit, m.transparent);
}

// Depth-only drawing needs no material: casters share a batch whenever they share a mesh.
bool SameBatch(const Candidate& a, const Candidate& b, bool castersOnly) {
    if (a.mesh != b.mesh) return false;
    if (castersOnly) return true;
    return LookOf(*a.renderer->material) == LookOf(*b.renderer->material) &&
           a.renderer->receiveShadows == b.renderer->receiveShadows;
}

void Emit(const std::vector<Candidate>& list, const std::vector<InstanceData>& scratch, bool castersOnly, DrawQueue& out,
          std::vector<DrawBatch>& batches) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Candidate& c = list[i];
        // Only the previous candidate is compared, so equal ones share a batch only when the list
        // places them side by side.
        if (i == 0 || !SameBatch(list[i - 1], c, castersOnly)) {
            DrawBatch b;
            b.mesh = c.mesh;
            b.material = castersOnly ? nullptr : c.renderer->material.get();
            b.receiveShadows = c.renderer->receiveShadows;
            // Opaque and transparent batches index the same instance array: after 5 opaque
            // instances the first transparent batch starts at 5.
            b.firstInstance = static_cast<uint32_t>(out.instances.size());
            batches.push_back(b);
        }
        out.instances.push_back(scratch[c.instance]);
        ++batches.back().instanceCount;
    }
}

}  // namespace

InstanceData MakeInstance(const Mat4& model, Vec3 scale, Color color) {
    InstanceData d{};
    std::memcpy(d.model, model.m, sizeof d.model);
    // With model = R·S, multiplying a normal by 1/s² first leaves R·S⁻¹, the inverse transpose
    // that keeps normals perpendicular under uneven scale. A scale of 2 gives 0.25; an axis
    // flattened to zero gives 0 instead of infinity.
    auto inv2 = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / (s * s) : 0.0f; };
    d.normalScale[0] = inv2(scale.x);
    d.normalScale[1] = inv2(scale.y);
    d.normalScale[2] = inv2(scale.z);
    d.normalScale[3] = 0.0f;
    d.color[0] = color.r;
    d.color[1] = color.g;
    d.color[2] = color.b;
    d.color[3] = color.a;
    return d;
}

void DrawQueue::Clear() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    visibleObjects = 0;
    culledObjects = 0;
}

DetailView DetailView::Perspective(float fovYDegrees, int viewportHeightPx, float maxErrorPixels) {
    // The clamp keeps the tangent positive and finite. For 60 degrees and 1080 pixels, tan 30° is
    // about 0.577, so a metre at 1 m spans 540 / 0.577, about 935 pixels.
    const float halfHeight = std::tan(std::clamp(fovYDegrees, 1.0f, 179.0f) * 0.5f * Quat::kDegToRad);
    DetailView v;
    v.pixelsPerMetreAtOneMetre = 0.5f * static_cast<float>(std::max(viewportHeightPx, 1)) / halfHeight;
    v.maxErrorPixels = maxErrorPixels;
    return v;
}

float DetailView::ToleranceMetres(float distance) const {
    if (pixelsPerMetreAtOneMetre <= 0.0f || maxErrorPixels <= 0.0f) return 0.0f;
    // The distance can be zero or negative when the eye is inside a bounding sphere, so it counts
    // as at least 1 mm. With 935 pixels at 1 m, a surface 10 m away has 93.5 pixels per metre, and
    // an error of one pixel is about 10.7 mm.
    const float pixelsPerMetre = std::min(pixelsPerMetreAtOneMetre / std::max(distance, 1e-3f), mostPixelsPerMetre);
    return maxErrorPixels / pixelsPerMetre;
}

void BuildDrawQueue(const std::vector<MeshRenderer*>& renderers, const DrawQueueView& view, DrawQueueKind kind,
                    DrawQueue& out) {
    out.Clear();
    // Kept per thread between calls to reuse their capacity, hence the clearing before each build.
    static thread_local std::vector<Candidate> opaque, transparent;
    static thread_local std::vector<InstanceData> scratch;
    opaque.clear();
    transparent.clear();
    scratch.clear();
    const bool castersOnly = kind == DrawQueueKind::ShadowCasters;
    for (const MeshRenderer* r : renderers) {
        // Renderers dropped here or by the caster test below count neither as visible nor as
        // culled.
        if (r->IsDestroyed() || !r->mesh || !r->material || r->mesh->VertexCount() == 0) continue;
        const bool isTransparent = r->material->transparent;
        if (castersOnly && (!r->castShadows || isTransparent)) continue;
        const GameObject& o = r->Object();
        const Vec3 position = o.Position(), scale = o.LossyScale();
        const Mat4 model = Mat4::Trs(position, o.Rotation(), scale);
        const MeshBounds& b = r->mesh->Bounds();
        const Vec3 centre = model.TransformPoint(b.center);
        // The largest axis keeps the sphere around the mesh under uneven scale, and the absolute
        // value handles mirroring: scale (1, -3, 2) turns radius 0.5 into 1.5.
        const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const float radius = b.radius * maxScale;
        const bool shadeable = !castersOnly || !view.receivers ||
                               view.receivers->IntersectsSweptSphere(centre, radius, view.lightTravel);
        const bool seen = shadeable && view.frustum.IntersectsSphere(centre, radius);
        if (!seen) {
            ++out.culledObjects;
            continue;
        }
        ++out.visibleObjects;
        const float distance = Distance(centre, view.eye);
        const Mesh* mesh = r->mesh.get();
        // Detail is judged at the sphere's nearest point, not its centre. Dividing by the scale
        // turns world metres into mesh units: 0.02 m allowed at scale 4 is 0.005 in the mesh. A
        // zero scale would divide by zero, so it keeps the full mesh.
        if (maxScale > 0.0f && !mesh->Lods().empty())
            mesh = &mesh->ForError(view.detail.ToleranceMetres(distance - radius) / maxScale);
        (isTransparent ? transparent : opaque).push_back({r, mesh, static_cast<uint32_t>(scratch.size()), distance});
        scratch.push_back(MakeInstance(model, scale, r->material->color));
    }
    // The mesh compared is the chosen level of detail, so two levels of one model land in separate
    // batches. Distance comes last and so orders instances only within a batch.
    std::stable_sort(opaque.begin(), opaque.end(), [castersOnly](const Candidate& a, const Candidate& b) {
        const uint64_t ma = a.mesh->Id(), mb = b.mesh->Id();
        if (ma != mb) return ma < mb;
        if (!castersOnly) {
            const auto ta = LookOf(*a.renderer->material), tb = LookOf(*b.renderer->material);
            if (ta != tb) return ta < tb;
            const bool ra = a.renderer->receiveShadows, rb = b.renderer->receiveShadows;
            if (ra != rb) return ra < rb;
        }
        return a.distance < b.distance;
    });
    if (!castersOnly) {
        // Batches near to far (each by its nearest instance): what is near hides what is behind
        // before that is shaded.
        static thread_local std::vector<Candidate> sorted;
        static thread_local std::vector<std::pair<size_t, size_t>> runs;  // first and last candidate of each batch
        runs.clear();
        for (size_t i = 0; i < opaque.size(); ++i) {
            if (i == 0 || !SameBatch(opaque[i - 1], opaque[i], false))
                runs.emplace_back(i, i);
            else
                runs.back().second = i;
        }
        // Each run is already sorted near to far, so its first candidate is its nearest. Runs at
        // distances 5..40 and 2..90 swap places, because 2 is less than 5.
        std::stable_sort(runs.begin(), runs.end(), [](const std::pair<size_t, size_t>& a, const std::pair<size_t, size_t>& b) {
            return opaque[a.first].distance < opaque[b.first].distance;
        });
        sorted.clear();
        for (const auto& [first, last] : runs) sorted.insert(sorted.end(), opaque.begin() + static_cast<std::ptrdiff_t>(first),
                                                            opaque.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        opaque.swap(sorted);
    }
    // Blending needs the far ones drawn first, so distance alone decides; neighbours that happen
    // to match still share a batch in Emit. Equal distances keep the renderers' order.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    out.instances.reserve(opaque.size() + transparent.size());
    Emit(opaque, scratch, castersOnly, out, out.opaque);
    Emit(transparent, scratch, castersOnly, out, out.transparent);
}

void BuildDrawQueue(const std::vector<MeshRenderer*>& renderers, const Frustum& frustum, Vec3 eye, DrawQueueKind kind,
                    DrawQueue& out) {
    // The default DetailView has zero pixels per metre, which makes the tolerance 0.
    DrawQueueView view;
    view.frustum = frustum;
    view.eye = eye;
    BuildDrawQueue(renderers, view, kind, out);
}

}  // namespace engine

#include "engine/render/static_shadow_casters.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain_renderer.h"

namespace engine {
namespace {

bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

Mat4 WorldMatrix(const GameObject& o) { return Mat4::Trs(o.Position(), o.Rotation(), o.LossyScale()); }

}  // namespace

bool StaticShadowCasters::TerrainKey::operator==(const TerrainKey& o) const {
    return terrain == o.terrain && meshId == o.meshId && meshRevision == o.meshRevision && SameMatrix(model, o.model);
}

void StaticShadowCasters::Forget() {
    haveKept_ = false;
    keptCount_ = 0;
    for (auto& [renderer, track] : tracks_) track.kept = false;
}

void StaticShadowCasters::Update(const std::vector<MeshRenderer*>& renderers, const std::vector<TerrainRenderer*>& terrains,
                                 bool keptUsable, Split& out) {
    ++frame_;
    out.redraw = false;
    out.kept.clear();
    out.moving.clear();
    seen_.clear();
    bool redraw = !keptUsable || !haveKept_;
    int keptSeen = 0, resting = 0;
    for (MeshRenderer* r : renderers) {
        // The same test as the casters' draw queue: what would never cast is not tracked.
        if (r->IsDestroyed() || !r->mesh || !r->material || r->mesh->VertexCount() == 0) continue;
        if (!r->castShadows || r->material->transparent) continue;
        const Mat4 model = WorldMatrix(r->Object());
        const Mesh* mesh = r->mesh.get();
        auto [it, added] = tracks_.try_emplace(r);
        Track& t = it->second;
        if (added || t.seenFrame == frame_) {
            // New (or listed twice: treat the second as new, it cannot be told apart).
            t = Track{model, mesh, mesh->Revision(), 0, frame_, false};
        } else if (!SameMatrix(model, t.model) || mesh != t.mesh || mesh->Revision() != t.meshRevision) {
            if (t.kept) redraw = true;  // its old shadow is in the kept map
            t = Track{model, mesh, mesh->Revision(), 0, frame_, false};
        } else {
            if (t.stillFrames < kStillFrames) ++t.stillFrames;
            t.seenFrame = frame_;
        }
        if (t.kept)
            ++keptSeen;
        else if (t.stillFrames >= kStillFrames)
            ++resting;
        seen_.emplace_back(r, &t);
    }
    if (keptSeen != keptCount_) redraw = true;  // a kept one left the scene or stopped casting

    terrainScratch_.clear();
    for (TerrainRenderer* terrain : terrains) {
        if (terrain->IsDestroyed() || !terrain->castShadows) continue;
        const auto& mesh = terrain->SurfaceMesh();
        terrainScratch_.push_back({terrain, WorldMatrix(terrain->Object()), mesh ? mesh->Id() : 0, mesh ? mesh->Revision() : 0});
    }
    if (terrainScratch_ != terrainKeys_) redraw = true;
    if (resting > 0 && frame_ - keptFrame_ >= kPromoteAfterFrames) redraw = true;

    if (redraw) {
        keptCount_ = 0;
        for (auto& [r, t] : seen_) {
            t->kept = t->stillFrames >= kStillFrames;
            if (t->kept) {
                ++keptCount_;
                out.kept.push_back(r);
            }
        }
        terrainKeys_.swap(terrainScratch_);
        haveKept_ = true;
        keptFrame_ = frame_;
        // What was not seen this frame is gone: forget it (its address may come back as another).
        std::erase_if(tracks_, [this](const auto& entry) { return entry.second.seenFrame != frame_; });
    }
    for (auto& [r, t] : seen_)
        if (!t->kept) out.moving.push_back(r);
    out.redraw = redraw;
    out.keptCount = keptCount_;
}

}  // namespace engine

#pragma once
// Many small pieces of still scenery merged into one mesh per square of the ground, so that a
// city's kerbs, shop fronts and benches cost a handful of draws. Each piece is a copy of a small
// mesh, placed, scaled and turned, or a flat quad on the ground. Flat-coloured pieces read their
// colour from a palette (one texel each, `PaletteUv`), so one material serves every colour.
// Optionally the meshes fade out with distance: their coarsest version is a single point.
#include <map>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace scenes {

// The palette: kPaletteSize colours in one row; a piece of colour `index` has its uvs on texel
// `index` (indices past the palette read its last colour).
inline constexpr int kPaletteSize = 64;
engine::Vec2 PaletteUv(int index);

// Appends a copy of `part` to `into`, scaled per axis, turned by `eulerDeg` (as a child object's
// local euler angles) and moved to `at`, every vertex at texture point `uv`.
void AppendPart(engine::MeshData& into, const engine::MeshData& part, engine::Vec3 at, engine::Vec3 scale,
                engine::Vec3 eulerDeg, engine::Vec2 uv);
// A texture of `colours` (at most kPaletteSize, the rest left white), sampled texel by texel.
std::shared_ptr<engine::Texture> PaletteTexture(const engine::Color* colours, int count);

class MergedScenery {
public:
    explicit MergedScenery(float squareM = 100.0f) : squareM_(squareM > 1.0f ? squareM : 1.0f) {}

    // A copy of `part` at `at`, scaled per axis, turned by `eulerDeg` (z, then x, then y); every
    // vertex takes `uv` (a palette texel).
    void Add(const engine::MeshData& part, engine::Vec3 at, engine::Vec3 scale, engine::Vec3 eulerDeg, engine::Vec2 uv);
    // A flat quad facing `normal`, corners clockwise as seen from that side (for one facing up:
    // back-left, front-left, front-right, back-right), each with its own uv.
    void AddQuad(const engine::Vec3 (&corners)[4], const engine::Vec2 (&uvs)[4], engine::Vec3 normal = {0.0f, 1.0f, 0.0f});
    // A rectangle centred at `centre` facing `normal` (any way but straight up or down), `width`
    // across and `height` up its face (for a face tilted up, its top edge is the far one).
    void AddFace(engine::Vec3 centre, engine::Vec3 normal, float width, float height, engine::Vec2 uv);

    // Children of `parent`, one a square that holds anything, drawing with `material`. With
    // `fadeErrorM` > 0 a square's mesh is left out once its detail is finer than that many
    // metres can show on screen (engine::Mesh lods). Returns how many were made.
    int Build(engine::World& world, engine::GameObject& parent, const char* name, const std::shared_ptr<engine::Material>& material,
              bool shadows, float fadeErrorM);

    bool Empty() const { return squares_.empty(); }

private:
    engine::MeshData& SquareAt(engine::Vec3 at);
    float squareM_;
    std::map<std::pair<int, int>, engine::MeshData> squares_;
};

}  // namespace scenes

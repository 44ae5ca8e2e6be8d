/*
 * Bakes many small placed pieces into one vertex buffer per ground square, then turns each buffer
 * into a mesh on its own child object. The adding calls transform vertices at once and append them
 * to the buffer their position selects, so copied parts and quads share meshes. Build moves the
 * buffers out and empties the map: pieces must be added before it, and a later Build covers only
 * what came since.
 */
#include "scenes/merged_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

Vec2 PaletteUv(int index) {
    const int i = std::clamp(index, 0, kPaletteSize - 1);
    // The half aims at the texel's centre, clear of its borders: index 0 gives 0.5 / 64 ≈ 0.008,
    // index 63 gives 63.5 / 64 ≈ 0.992.
    return {(static_cast<float>(i) + 0.5f) / static_cast<float>(kPaletteSize), 0.5f};
}

std::shared_ptr<engine::Texture> PaletteTexture(const engine::Color* colours, int count) {
    // The width stays kPaletteSize whatever `count` is, because PaletteUv divides by it.
    engine::ImageData image = engine::ImageData::Solid(kPaletteSize, 1, 255, 255, 255);
    // Clamping before rounding keeps the result within a byte: 0.5 becomes 128, 1.2 becomes 255.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int i = 0; i < std::min(count, kPaletteSize); ++i) {
        uint8_t* px = &image.rgba[static_cast<size_t>(i) * 4u];
        px[0] = byte(colours[i].r);
        px[1] = byte(colours[i].g);
        px[2] = byte(colours[i].b);
    }
    auto texture = engine::Texture::Create(std::move(image));
    texture->linearFilter = false;  // each piece reads one texel whole, however far
    return texture;
}

engine::MeshData& MergedScenery::SquareAt(Vec3 at) {
    // Floor, not a plain cast, keeps squares equal in size across zero: with 100 m squares x = -30
    // falls in square -1, where a cast would put it in 0 along with x = 30. A square seen for the
    // first time gets an empty buffer here.
    return squares_[{static_cast<int>(std::floor(at.x / squareM_)), static_cast<int>(std::floor(at.z / squareM_))}];
}

void AppendPart(engine::MeshData& into, const engine::MeshData& part, Vec3 at, Vec3 scale, Vec3 eulerDeg, Vec2 uv) {
    const engine::Quat turn = engine::Quat::Euler(eulerDeg);
    // The part's indices count from its own vertex 0, so they are shifted by what the buffer
    // already holds.
    const auto first = static_cast<uint32_t>(into.positions.size());
    for (size_t i = 0; i < part.positions.size(); ++i) {
        const Vec3 p = part.positions[i];
        const Vec3 n = i < part.normals.size() ? part.normals[i] : Vec3{0.0f, 1.0f, 0.0f};
        into.positions.push_back(at + turn.Rotate({p.x * scale.x, p.y * scale.y, p.z * scale.z}));
        // Normals divide by the scale where positions multiply, which keeps them perpendicular to
        // a stretched surface; no axis of `scale` may therefore be zero.
        into.normals.push_back(engine::Normalized(turn.Rotate({n.x / scale.x, n.y / scale.y, n.z / scale.z})));
        into.uvs.push_back(uv);
    }
    for (const uint32_t index : part.indices) into.indices.push_back(first + index);
}

void MergedScenery::Add(const engine::MeshData& part, Vec3 at, Vec3 scale, Vec3 eulerDeg, Vec2 uv) {
    // The whole piece goes to the square of its origin, even where it reaches over the edge.
    AppendPart(SquareAt(at), part, at, scale, eulerDeg, uv);
}

void MergedScenery::AddQuad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Vec3 normal) {
    const Vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    engine::MeshData& data = SquareAt(centre);
    const auto first = static_cast<uint32_t>(data.positions.size());
    for (int i = 0; i < 4; ++i) {
        data.positions.push_back(corners[i]);
        data.normals.push_back(normal);
        data.uvs.push_back(uvs[i]);
    }
    // Clockwise from above (left-handed world), as the road strips are.
    data.indices.insert(data.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void MergedScenery::AddFace(Vec3 centre, Vec3 normal, float width, float height, Vec2 uv) {
    const Vec3 n = engine::Normalized(normal);
    // Seen from in front, looking along −n: right is up × (−n) on the ground, up is right × n.
    const Vec3 right = engine::Normalized(Vec3{-n.z, 0.0f, n.x});
    // Already of unit length, since `right` and `n` are perpendicular unit vectors. For n = (0, 0,
    // 1), right is (-1, 0, 0) and up is (0, 1, 0).
    const Vec3 up{right.y * n.z - right.z * n.y, right.z * n.x - right.x * n.z, right.x * n.y - right.y * n.x};
    const Vec3 r = right * (width * 0.5f), u = up * (height * 0.5f);
    // Bottom-left, top-left, top-right, bottom-right as seen from in front: the clockwise order
    // AddQuad's indices rely on.
    const Vec3 corners[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
    const Vec2 uvs[4] = {uv, uv, uv, uv};
    AddQuad(corners, uvs, n);
}

int MergedScenery::Build(engine::World& world, engine::GameObject& parent, const char* name,
                         const std::shared_ptr<engine::Material>& material, bool shadows, float fadeErrorM) {
    // One point for every faded square: all far squares draw as one batch of nothing.
    static const std::shared_ptr<engine::Mesh> kNothing = [] {
        // Three coinciding corners make a triangle without area, which covers no pixel.
        engine::MeshData d;
        d.positions.assign(3, Vec3{});
        d.normals.assign(3, Vec3{0.0f, 1.0f, 0.0f});
        d.uvs.assign(3, Vec2{});
        d.indices = {0, 1, 2};
        return engine::Mesh::Create(std::move(d), "Faded");
    }();
    int made = 0;
    for (auto& [square, data] : squares_) {
        // A part without indices still leaves an entry in the map, and it gets no object.
        if (data.indices.empty()) continue;
        auto mesh = engine::Mesh::Create(std::move(data), name);
        if (!mesh) continue;
        if (fadeErrorM > 0.0f) mesh->SetLods({{kNothing, fadeErrorM}});
        engine::GameObject& o = world.CreateObject(name, &parent);
        o.AddComponent<engine::MeshRenderer>(mesh, material).castShadows = shadows;
        ++made;
    }
    squares_.clear();
    return made;
}

}  // namespace scenes

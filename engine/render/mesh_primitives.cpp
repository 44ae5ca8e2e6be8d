#include "engine/render/mesh_primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::primitives {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// Each coarser version keeps this share of the slices (and stacks) of the one before, down to
// four sides: the renderer picks one only where its error stays under a pixel or so, where the
// whole shape spans a few pixels.
constexpr float kLodStep = 0.7f;
constexpr int kFewestSlices = 4;
constexpr int kFewestStacks = 3;

// Appends a quad a-b-c-d (clockwise seen from the front) with one normal.
void AddFace(MeshData& d, Vec3 a, Vec3 b, Vec3 c, Vec3 e, Vec3 normal) {
    const auto base = static_cast<uint32_t>(d.positions.size());
    d.positions.insert(d.positions.end(), {a, b, c, e});
    d.normals.insert(d.normals.end(), 4, normal);
    d.uvs.insert(d.uvs.end(), {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}});
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<Mesh> Cube(Vec3 size) {
    const Vec3 h = size * 0.5f;
    MeshData d;
    // Each face: corners bottom-left, top-left, top-right, bottom-right as seen from outside.
    AddFace(d, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});  // front (−z)
    AddFace(d, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});      // back (+z)
    AddFace(d, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});  // left
    AddFace(d, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});      // right
    AddFace(d, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});      // top
    AddFace(d, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});  // bottom
    return Mesh::Create(std::move(d), "Cube");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int segments) {
    const int n = std::max(1, segments);
    MeshData d;
    for (int iz = 0; iz <= n; ++iz)
        for (int ix = 0; ix <= n; ++ix) {
            const float u = static_cast<float>(ix) / static_cast<float>(n);
            const float v = static_cast<float>(iz) / static_cast<float>(n);
            d.positions.push_back({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth});
            d.normals.push_back({0, 1, 0});
            d.uvs.push_back({u, v});
        }
    const auto row = static_cast<uint32_t>(n + 1);
    for (uint32_t iz = 0; iz < static_cast<uint32_t>(n); ++iz)
        for (uint32_t ix = 0; ix < static_cast<uint32_t>(n); ++ix) {
            const uint32_t a = iz * row + ix, b = a + row, c = b + 1, e = a + 1;
            d.indices.insert(d.indices.end(), {a, b, c, a, c, e});
        }
    return Mesh::Create(std::move(d), "Plane");
}

namespace {

MeshData SphereData(float radius, int ns, int nt) {
    MeshData d;
    for (int t = 0; t <= nt; ++t) {
        const float v = static_cast<float>(t) / static_cast<float>(nt);
        const float polar = v * kPi;  // 0 at the top pole
        for (int s = 0; s <= ns; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(ns);
            const float azimuth = u * 2.0f * kPi;
            const Vec3 n{std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth)};
            d.positions.push_back(n * radius);
            d.normals.push_back(n);
            d.uvs.push_back({u, 1.0f - v});
        }
    }
    const auto row = static_cast<uint32_t>(ns + 1);
    for (uint32_t t = 0; t < static_cast<uint32_t>(nt); ++t)
        for (uint32_t s = 0; s < static_cast<uint32_t>(ns); ++s) {
            const uint32_t a = t * row + s, b = a + 1, c = a + row + 1, e = a + row;
            // The first row's a-b and the last row's e-c sit on a pole: skip those slivers.
            if (t != 0) d.indices.insert(d.indices.end(), {a, c, b});
            if (t + 1 != static_cast<uint32_t>(nt)) d.indices.insert(d.indices.end(), {a, e, c});
        }
    return d;
}

MeshData CylinderData(float radius, float height, int ns) {
    const float h = height * 0.5f;
    MeshData d;
    // Side: two rings with outward normals (the seam vertex repeats for the uvs).
    for (int s = 0; s <= ns; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(ns);
        const float a = u * 2.0f * kPi;
        const Vec3 n{std::sin(a), 0.0f, std::cos(a)};
        d.positions.insert(d.positions.end(), {Vec3{n.x * radius, -h, n.z * radius}, Vec3{n.x * radius, h, n.z * radius}});
        d.normals.insert(d.normals.end(), {n, n});
        d.uvs.insert(d.uvs.end(), {Vec2{u, 0}, Vec2{u, 1}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(ns); ++s) {
        const uint32_t b0 = 2 * s, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        d.indices.insert(d.indices.end(), {b0, t1, t0, b0, b1, t1});
    }
    // Caps: a centre and a ring each.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const Vec3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<uint32_t>(d.positions.size());
        d.positions.push_back({0, y, 0});
        d.normals.push_back(n);
        d.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= ns; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(ns) * 2.0f * kPi;
            d.positions.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
            d.normals.push_back(n);
            d.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(ns); ++s) {
            const uint32_t r0 = centre + 1 + s, r1 = r0 + 1;
            if (cap == 0)
                d.indices.insert(d.indices.end(), {centre, r0, r1});
            else
                d.indices.insert(d.indices.end(), {centre, r1, r0});
        }
    }
    return d;
}

// How far a UV sphere's flat faces sink below the true sphere: at the middle of a face on the
// equator, half a slice and half a stack away from its corners.
float SphereError(float radius, int ns, int nt) {
    return std::fabs(radius) * (1.0f - std::cos(kPi / static_cast<float>(ns)) * std::cos(0.5f * kPi / static_cast<float>(nt)));
}

// How far a polygon's sides sink below its circle.
float CircleError(float radius, int ns) { return std::fabs(radius) * (1.0f - std::cos(kPi / static_cast<float>(ns))); }

int Coarser(int count, int fewest) {
    return std::max(fewest, static_cast<int>(std::lround(static_cast<float>(count) * kLodStep)));
}

}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int slices, int stacks) {
    int ns = std::max(3, slices), nt = std::max(2, stacks);
    std::shared_ptr<Mesh> mesh = Mesh::Create(SphereData(radius, ns, nt), "Sphere");
    std::vector<MeshLod> lods;
    for (;;) {
        const int s = std::min(ns, Coarser(ns, kFewestSlices)), t = std::min(nt, Coarser(nt, kFewestStacks));
        if (s == ns && t == nt) break;
        lods.push_back({Mesh::Create(SphereData(radius, s, t), "Sphere"), SphereError(radius, s, t)});
        ns = s;
        nt = t;
    }
    mesh->SetLods(std::move(lods));
    return mesh;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int slices) {
    int ns = std::max(3, slices);
    std::shared_ptr<Mesh> mesh = Mesh::Create(CylinderData(radius, height, ns), "Cylinder");
    std::vector<MeshLod> lods;
    for (int s = std::min(ns, Coarser(ns, kFewestSlices)); s < ns; ns = s, s = std::min(ns, Coarser(ns, kFewestSlices)))
        lods.push_back({Mesh::Create(CylinderData(radius, height, s), "Cylinder"), CircleError(radius, s)});
    mesh->SetLods(std::move(lods));
    return mesh;
}

std::shared_ptr<Mesh> Quad(float width, float height) {
    const float hw = width * 0.5f, hh = height * 0.5f;
    MeshData d;
    AddFace(d, {-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {0, 0, -1});
    return Mesh::Create(std::move(d), "Quad");
}

}  // namespace engine::primitives

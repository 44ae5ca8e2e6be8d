// Procedural meshes and mesh data: consistent streams, indices in range, outward winding that
// agrees with the normals, watertight closed shapes, refusal of bad data, and the coarser
// versions of round shapes with the error they claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_primitives.h"

namespace {

using engine::Mesh;
using engine::MeshData;
using engine::Vec3;
namespace primitives = engine::primitives;

// One row of the table: a shape with what its mesh should measure. For open shapes the volume is 0
// and isn't checked.
struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    bool closed;
    float volume;  // m³, closed shapes
    Vec3 extent;   // bounding box size
};

// Positive when the triangles wind outwards, negative when the whole surface is inside out. The
// result has a meaning for closed surfaces; the origin may lie anywhere.
float SignedVolume(const MeshData& d) {
    double v = 0.0;
    for (size_t i = 0; i < d.indices.size(); i += 3) {
        const Vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]], c = d.positions[d.indices[i + 2]];
        // The signed volume of the tetrahedron between the origin and the triangle. Those whose
        // faces look back at the origin count as negative, so what lies outside the shape cancels
        // out.
        v += Dot(a, Cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Directed edges between welded positions: a closed, consistently wound surface uses each
// edge once in each direction.
bool Watertight(const MeshData& d) {
    // Meshes repeat a position where normals or texture coordinates differ, so corners are matched
    // by place, not by index, rounded to a tenth of a millimetre: 0.5 becomes 5000. Corners nearer
    // than that may merge and make a tiny triangle look degenerate.
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key(Vec3{})), decltype(key(Vec3{}))>, int> edges;
    for (size_t i = 0; i < d.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            auto a = key(d.positions[d.indices[i + k]]), b = key(d.positions[d.indices[i + (k + 1) % 3]]);
            if (a == b) return false;  // degenerate triangle
            ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // A missing reverse edge means a hole or a neighbour wound the other way; a count above 1
        // means that two triangles run along the same edge in the same direction.
        if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
    }
    return true;
}

TEST(RenderMeshTest, PrimitivesHaveConsistentStreamsWindingAndBounds) {
    const float pi = 3.14159265f;
    const PrimitiveCase cases[] = {
        {"cube", primitives::Cube({2, 1, 3}), true, 6.0f, {2, 1, 3}},
        {"plane", primitives::Plane(4, 6, 3), false, 0.0f, {4, 0, 6}},
        {"sphere", primitives::Sphere(1.0f, 48, 32), true, 4.0f / 3.0f * pi, {2, 2, 2}},
        {"cylinder", primitives::Cylinder(0.5f, 2.0f, 48), true, pi * 0.25f * 2.0f, {1, 2, 1}},
        {"quad", primitives::Quad(2, 1), false, 0.0f, {2, 1, 0}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mesh, nullptr);
        const MeshData& d = c.mesh->Data();
        const size_t n = d.positions.size();
        ASSERT_GT(n, 0u);
        EXPECT_EQ(d.normals.size(), n);
        EXPECT_EQ(d.uvs.size(), n);
        ASSERT_EQ(d.indices.size() % 3, 0u);
        ASSERT_GT(d.indices.size(), 0u);
        // Asserted rather than expected, because the loops and helpers below use the indices to
        // read positions and normals without a check.
        for (uint32_t index : d.indices) ASSERT_LT(index, n);
        for (const Vec3& normal : d.normals) EXPECT_NEAR(engine::Length(normal), 1.0f, 1e-4f);
        for (const auto& uv : d.uvs) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            const uint32_t ia = d.indices[i], ib = d.indices[i + 1], ic = d.indices[i + 2];
            // Points to the side from which the triangle winds as a front face, with twice the
            // triangle's area as its length. It must agree with the sum of the three corner
            // normals, since on round shapes no single one equals it.
            const Vec3 face = Cross(d.positions[ib] - d.positions[ia], d.positions[ic] - d.positions[ia]);
            ASSERT_GT(engine::Length(face), 1e-7f) << "degenerate triangle " << i / 3;
            ASSERT_GT(Dot(face, d.normals[ia] + d.normals[ib] + d.normals[ic]), 0.0f) << "triangle " << i / 3 << " winds inwards";
        }
        const auto& b = c.mesh->Bounds();
        EXPECT_NEAR(b.max.x - b.min.x, c.extent.x, 1e-4f);
        EXPECT_NEAR(b.max.y - b.min.y, c.extent.y, 1e-4f);
        EXPECT_NEAR(b.max.z - b.min.z, c.extent.z, 1e-4f);
        EXPECT_NEAR(engine::Length(b.center), 0.0f, 1e-4f);
        if (c.closed) {
            // Flat facets lie inside the round shape, so some volume is missing: a 48-sided
            // cylinder of radius 0.5 and height 2 holds 1.566 instead of 1.571, 0.3% less. Hence
            // 1% of slack.
            EXPECT_NEAR(SignedVolume(d), c.volume, c.volume * 0.01f);
            EXPECT_TRUE(Watertight(d));
        }
    }
}

// How far the surface of `d` sinks below the round shape of `radius` it stands for: sampled
// across every triangle (for a cylinder, across its sides, measured from the axis).
float DeepestBelow(const MeshData& d, float radius, bool aroundAxis) {
    // Starts at 0, so a surface that lies outside the radius everywhere gives 0, not a negative
    // depth.
    float deepest = 0.0f;
    for (size_t i = 0; i < d.indices.size(); i += 3) {
        const Vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]], c = d.positions[d.indices[i + 2]];
        // Sides have a normal with y near 0, caps near 1 or -1. Caps reach in to the axis, so
        // counting them would report the full radius as the error.
        if (aroundAxis && std::fabs(engine::Normalized(Cross(b - a, c - a)).y) > 0.5f) continue;  // a cap
        // Eight steps give 45 points per triangle, corners and edge midpoints included. The
        // midpoints matter: a 16-sided cylinder of radius 0.5 is deepest in the middle of a side,
        // at 0.5 * (1 - cos 11.25°) = 0.0096.
        constexpr int kSteps = 8;
        for (int u = 0; u <= kSteps; ++u)
            for (int v = 0; u + v <= kSteps; ++v) {
                const float fu = static_cast<float>(u) / kSteps, fv = static_cast<float>(v) / kSteps;
                // The three weights add up to 1, and u + v <= kSteps keeps the first from going
                // negative, so the point stays within the triangle.
                const Vec3 p = a * (1.0f - fu - fv) + b * fu + c * fv;
                const float out = aroundAxis ? std::sqrt(p.x * p.x + p.z * p.z) : engine::Length(p);
                deepest = std::max(deepest, radius - out);
            }
    }
    return deepest;
}

TEST(RenderMeshTest, RoundPrimitivesComeWithCoarserVersionsThatStrayNoMoreThanTheySay) {
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float radius;
        bool aroundAxis;  // a cylinder: measured from the y axis
        bool coarsest;    // already as coarse as a round shape goes: no versions
    } cases[] = {
        {"sphere 16×12", primitives::Sphere(0.5f, 16, 12), 0.5f, false, false},
        {"big sphere 48×32", primitives::Sphere(3.0f, 48, 32), 3.0f, false, false},
        {"cylinder 16", primitives::Cylinder(0.5f, 1.0f, 16), 0.5f, true, false},
        {"tall cylinder 40", primitives::Cylinder(1.5f, 4.0f, 40), 1.5f, true, false},
        {"coarsest sphere 4×3", primitives::Sphere(0.5f, 4, 3), 0.5f, false, true},
        {"coarsest cylinder 4", primitives::Cylinder(0.5f, 1.0f, 4), 0.5f, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mesh, nullptr);
        const auto& lods = c.mesh->Lods();
        EXPECT_EQ(lods.empty(), c.coarsest);
        const Mesh* finer = c.mesh.get();
        // The full mesh has no claimed error, so its measured one is the first bar. After that
        // each version must have fewer triangles and a larger claimed error than the one before.
        float finerError = DeepestBelow(c.mesh->Data(), c.radius, c.aroundAxis);
        for (size_t i = 0; i < lods.size(); ++i) {
            SCOPED_TRACE(i);
            const Mesh& lod = *lods[i].mesh;
            EXPECT_LT(lod.TriangleCount(), finer->TriangleCount());
            EXPECT_GT(lods[i].errorMetres, finerError);
            // The error it claims holds, and is not a loose bound that would keep it from use.
            const float deepest = DeepestBelow(lod.Data(), c.radius, c.aroundAxis);
            // The 0.1% allows for float rounding. The lower bound of 85% on the next line leaves
            // room for sampling that misses the deepest spot.
            EXPECT_LE(deepest, lods[i].errorMetres * 1.001f);
            EXPECT_GE(deepest, lods[i].errorMetres * 0.85f);
            // Still a sound, closed shape, no smaller on any side than its error allows.
            EXPECT_TRUE(Watertight(lod.Data()));
            EXPECT_GT(SignedVolume(lod.Data()), 0.0f);
            const Vec3 size = lod.Bounds().max - lod.Bounds().min, full = c.mesh->Bounds().max - c.mesh->Bounds().min;
            for (float shrink : {full.x - size.x, full.y - size.y, full.z - size.z}) {
                EXPECT_GE(shrink, -1e-4f);
                // Each of two opposite sides may sink in by the error, hence twice the error per
                // axis.
                EXPECT_LE(shrink, 2.0f * lods[i].errorMetres + 1e-4f);
            }
            // The versions form one flat list on the full mesh; a version has none of its own.
            EXPECT_TRUE(lod.Lods().empty());
            finer = &lod;
            finerError = lods[i].errorMetres;
        }
    }
    EXPECT_TRUE(primitives::Cube()->Lods().empty());
    EXPECT_TRUE(primitives::Plane(10, 10, 4)->Lods().empty());
}

TEST(RenderMeshTest, TheCoarsestVersionWithinTheErrorIsPicked) {
    auto sphere = primitives::Sphere(1.0f, 24, 16);
    const auto& lods = sphere->Lods();
    // Three or more, so that the loop also covers a version with neighbours on both sides.
    ASSERT_GE(lods.size(), 3u);
    EXPECT_EQ(&sphere->ForError(0.0f), sphere.get());
    EXPECT_EQ(&sphere->ForError(lods[0].errorMetres * 0.99f), sphere.get());
    for (size_t i = 0; i < lods.size(); ++i) {
        SCOPED_TRACE(i);
        // Addresses are compared because ForError returns the very mesh to draw, not a copy. An
        // error equal to a version's own is enough for it.
        EXPECT_EQ(&sphere->ForError(lods[i].errorMetres), lods[i].mesh.get());
        // Just below the next version's error the current one must still be picked; past the last,
        // any error however large keeps the last.
        const float justShort = i + 1 < lods.size() ? lods[i + 1].errorMetres * 0.99f : 1e9f;
        EXPECT_EQ(&sphere->ForError(justShort), lods[i].mesh.get());
    }
}

TEST(RenderMeshTest, CoarserVersionsAreKeptInOrderAndDroppedWithNewData) {
    auto mesh = primitives::Cube();
    auto a = primitives::Cube(), b = primitives::Cube(), c = primitives::Cube();
    // Taken in order: a is kept at 0.1, the null is dropped, b fails as 0.05 isn't above 0.1, the
    // mesh itself is dropped, and c at 0.4 is compared with a and kept. A mesh holding a shared
    // pointer to itself would not be freed.
    mesh->SetLods({{a, 0.1f}, {nullptr, 0.2f}, {b, 0.05f}, {mesh, 0.3f}, {c, 0.4f}});
    ASSERT_EQ(mesh->Lods().size(), 2u);  // no mesh, not coarser than the one before, itself: left out
    EXPECT_EQ(mesh->Lods()[0].mesh, a);
    EXPECT_EQ(mesh->Lods()[1].mesh, c);
    EXPECT_EQ(&mesh->ForError(0.2f), a.get());
    // The old versions were made for the old shape, so after new data even a large error must give
    // the mesh itself.
    EXPECT_TRUE(mesh->SetData(primitives::Cube({2, 2, 2})->Data()));
    EXPECT_TRUE(mesh->Lods().empty());
    EXPECT_EQ(&mesh->ForError(1.0f), mesh.get());
}

TEST(RenderMeshTest, InconsistentDataIsRefusedWithOneLogLine) {
    // Held by value: the quad it comes from is gone at the end of this line.
    const MeshData good = primitives::Quad()->Data();
    struct BadCase {
        const char* what;
        MeshData data;
    };
    std::vector<BadCase> cases;
    // The text is a part of the log line that must name the fault. Each case starts from the good
    // quad and breaks one thing, so the refusal can have no other cause.
    cases.push_back({"past the", good});
    cases.back().data.indices[4] = 4;  // four vertices: 0..3
    cases.push_back({"normals", good});
    cases.back().data.normals.pop_back();
    cases.push_back({"uvs", good});
    cases.back().data.uvs.push_back({});
    cases.push_back({"multiple of 3", good});
    cases.back().data.indices.pop_back();
    cases.push_back({"colours", good});
    cases.back().data.colors.resize(2);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per case, so the count of one line covers this case's Create alone.
        engine::LogCapture log;
        EXPECT_EQ(Mesh::Create(c.data, "bad"), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.what)) << log.Lines()[0];

        // Refused data must leave a live mesh as it was: same revision, and still the quad's 4
        // vertices and 2 triangles.
        auto mesh = Mesh::Create(good);
        const uint64_t revision = mesh->Revision();
        EXPECT_FALSE(mesh->SetData(c.data));
        EXPECT_EQ(mesh->Revision(), revision);
        EXPECT_EQ(mesh->VertexCount(), 4u);
        EXPECT_EQ(mesh->TriangleCount(), 2u);
    }
}

TEST(RenderMeshTest, NewDataBumpsTheRevisionAndTheBounds) {
    auto mesh = primitives::Cube();
    const uint64_t revision = mesh->Revision();
    EXPECT_TRUE(mesh->SetData(primitives::Cube({4, 4, 4})->Data()));
    EXPECT_GT(mesh->Revision(), revision);
    // A 4 m cube reaches 2 m from its centre along each axis, and its corners lie at the square
    // root of 2² + 2² + 2² = 12, about 3.46, which is the bounding radius.
    EXPECT_NEAR(mesh->Bounds().max.x, 2.0f, 1e-5f);
    EXPECT_NEAR(mesh->Bounds().radius, std::sqrt(12.0f), 1e-4f);
    EXPECT_NE(primitives::Cube()->Id(), mesh->Id());
}

}  // namespace

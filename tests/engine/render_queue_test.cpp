// What a camera draws: visible mesh renderers only (hidden objects, disabled renderers and
// things out of view or beyond the drawing distance are left out), grouped by mesh and material,
// round meshes as coarse as the view allows; what the sun draws: only casters whose shadow can
// be seen, grouped by mesh alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_queue.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/quality.h"

namespace {

using engine::Vec3;

// Provides a world with a renderer, one camera at the origin looking along +z, and boxes that
// share a cube mesh and by default a grey material. Build fills the one queue member anew each
// time, so checks on it refer to the latest call, and a test must build again after changing the
// scene.
class RenderQueueTest : public ::testing::Test {
protected:
    engine::World world;
    // Declared after the world because its initialiser uses it; members are set up in the order of
    // declaration.
    engine::NullRenderer& renderer = world.CreateSystem<engine::NullRenderer>();
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Material> grey = engine::Material::Create({0.5f, 0.5f, 0.5f, 1});
    engine::Camera* camera = nullptr;
    engine::DrawQueue queue;

    void SetUp() override {
        auto& o = world.CreateObject("Camera");
        camera = &o.AddComponent<engine::Camera>();
        // A round distance makes the quality multipliers easy to read: 0.6 reaches 60 m.
        camera->farClip = 100.0f;
    }

    // Returns the renderer so that a test can change its flags, mesh or object after creation.
    // Passing no material means the shared grey one, which puts such boxes in the same batch.
    engine::MeshRenderer& Box(Vec3 at, std::shared_ptr<engine::Material> material = nullptr) {
        auto& o = world.CreateObject("Box");
        o.SetLocalPosition(at);
        return o.AddComponent<engine::MeshRenderer>(cube, material ? material : grey);
    }

    // The view matrix is on the right, so points go into camera space first and are then
    // projected. The multiplier stretches or shortens the far plane and leaves the field of view
    // alone.
    engine::Frustum CameraFrustum(float farMultiplier = 1.0f) const {
        return engine::Frustum::FromViewProjection(camera->ProjectionMatrix(16.0f / 9.0f, farMultiplier) * camera->ViewMatrix());
    }

    // Gives no detail settings, so round meshes are drawn in full and only the frustum and the
    // kind of queue decide what is in it.
    const engine::DrawQueue& Build(float farMultiplier = 1.0f, engine::DrawQueueKind kind = engine::DrawQueueKind::Camera) {
        engine::BuildDrawQueue(renderer.Scene().MeshRenderers(), CameraFrustum(farMultiplier), {}, kind, queue);
        return queue;
    }

    // Takes the whole view, for tests that need mesh detail, shadow receivers or a light
    // direction.
    const engine::DrawQueue& Build(const engine::DrawQueueView& view, engine::DrawQueueKind kind = engine::DrawQueueKind::Camera) {
        engine::BuildDrawQueue(renderer.Scene().MeshRenderers(), view, kind, queue);
        return queue;
    }

    // The mesh the one batch of the last queue draws.
    const engine::Mesh* OnlyMesh() const { return queue.opaque.size() == 1 ? queue.opaque[0].mesh : nullptr; }
};

TEST_F(RenderQueueTest, HiddenObjectsAndDisabledRenderersDoNotDraw) {
    engine::MeshRenderer& a = Box({0, 0, 10});
    engine::MeshRenderer& b = Box({1, 0, 10});
    engine::MeshRenderer& c = Box({-1, 0, 10});
    EXPECT_EQ(Build().visibleObjects, 3);
    a.Object().SetActive(false);
    b.SetEnabled(false);
    EXPECT_EQ(Build().visibleObjects, 1);
    ASSERT_EQ(queue.instances.size(), 1u);
    // The model matrix is stored by columns, so elements 12, 13 and 14 are the x, y and z of the
    // position.
    EXPECT_FLOAT_EQ(queue.instances[0].model[12], -1.0f);  // c's x
    a.Object().SetActive(true);
    c.Destroy();
    // The first box is back, the second is still disabled, and the destroyed one must be gone at
    // once, without waiting for a world step.
    EXPECT_EQ(Build().visibleObjects, 1);
    b.SetEnabled(true);
    EXPECT_EQ(Build().visibleObjects, 2);
    // No mesh or no material: nothing to draw (and nothing to count as culled).
    a.mesh = nullptr;
    // The third box was destroyed above, so the two remaining ones each lack something they need
    // to be drawn.
    b.material = nullptr;
    EXPECT_EQ(Build().visibleObjects, 0);
    EXPECT_EQ(queue.culledObjects, 0);
}

TEST_F(RenderQueueTest, ObjectsOutOfViewOrBeyondTheDrawingDistanceAreCulled) {
    const struct {
        const char* what;
        Vec3 at;
        // With farClip at 100 m, level 0 sees 60 m, which leaves out the box at 80 m that level 1
        // still draws. At 130 m both leave it out, and only the longer range of level 2, tried
        // after the loop, reaches it.
        bool low, normal;  // drawn at quality 0 / quality 1
    } cases[] = {
        {"ahead", {0, 0, 10}, true, true},
        {"behind", {0, 0, -10}, false, false},
        {"far left", {-80, 0, 10}, false, false},
        {"at 80 m", {0, 0, 80}, false, true},  // quality 0 draws 60 % of farClip
        {"at 130 m", {0, 0, 130}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::MeshRenderer& box = Box(c.at);
        EXPECT_EQ(Build(engine::QualityForLevel(0).drawDistanceMultiplier).visibleObjects, c.low ? 1 : 0);
        // The box is the only renderer in the world, so it is counted either as visible or as
        // culled.
        EXPECT_EQ(queue.culledObjects, c.low ? 0 : 1);
        EXPECT_EQ(Build(engine::QualityForLevel(1).drawDistanceMultiplier).visibleObjects, c.normal ? 1 : 0);
        // The box has to be gone before the next case, or it would be counted there too.
        box.Object().Destroy();
        world.Step(1.0 / 60.0);
    }
    Box({0, 0, 130});
    EXPECT_EQ(Build(engine::QualityForLevel(2).drawDistanceMultiplier).visibleObjects, 1);
}

TEST_F(RenderQueueTest, SameMeshAndMaterialShareOneBatchWithAnInstanceEach) {
    auto red = engine::Material::Create({1, 0, 0, 1});
    red->specular = 0.9f;  // more than a colour apart from grey
    for (int i = 0; i < 4; ++i) Box({static_cast<float>(i), 0, 10});
    Box({0, 2, 10}, red);
    Box({1, 2, 10}, red).receiveShadows = false;
    Build();
    ASSERT_EQ(queue.opaque.size(), 3u);
    uint32_t total = 0;
    for (const auto& batch : queue.opaque) {
        EXPECT_EQ(batch.mesh, cube.get());
        EXPECT_EQ(batch.firstInstance, total);
        total += batch.instanceCount;
    }
    EXPECT_EQ(total, 6u);
    EXPECT_EQ(queue.opaque[0].material, grey.get());
    EXPECT_EQ(queue.opaque[0].instanceCount, 4u);
    EXPECT_EQ(queue.instances[3].model[12], 3.0f);
}

TEST_F(RenderQueueTest, OpaqueBatchesComeNearToFarByTheirNearestInstance) {
    // Made far first, so neither the order of making nor of the materials' ids decides.
    const struct {
        Vec3 at;
        int material;
    } boxes[] = {{{0, 0, 60}, 0}, {{2, 0, 40}, 1}, {{-2, 0, 20}, 2}, {{0, 1, 8}, 0}, {{1, 0, 30}, 3}};
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int i = 0; i < 4; ++i) {
        materials.push_back(engine::Material::Create({0.5f, 0.5f, 0.5f, 1}));
        materials.back()->shininess = 8.0f * static_cast<float>(i + 1);  // a look each, not just a colour
    }
    for (const auto& b : boxes) Box(b.at, materials[static_cast<size_t>(b.material)]);
    Build();
    // Material 0's nearest box is 8 m away (its other at 60 m comes along in its batch).
    const engine::Material* expected[] = {materials[0].get(), materials[2].get(), materials[3].get(), materials[1].get()};
    ASSERT_EQ(queue.opaque.size(), 4u);
    uint32_t total = 0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(queue.opaque[i].material, expected[i]) << i;
        EXPECT_EQ(queue.opaque[i].firstInstance, total) << i;
        total += queue.opaque[i].instanceCount;
    }
    EXPECT_EQ(queue.opaque[0].instanceCount, 2u);
    EXPECT_EQ(queue.instances[0].model[14], 8.0f);  // nearest first within the batch too
    EXPECT_EQ(queue.instances[1].model[14], 60.0f);
}

// Materials alike in all but colour share a batch; each instance carries its own colour, and a
// texture, a tiling, a highlight, unlit or see-through make a look of its own.
TEST_F(RenderQueueTest, MaterialsDifferingOnlyInColourShareABatchEachInItsColour) {
    const engine::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) Box({static_cast<float>(i), 0, 10.0f + static_cast<float>(i)}, engine::Material::Create(colours[i]));
    Build();
    ASSERT_EQ(queue.opaque.size(), 1u);
    ASSERT_EQ(queue.opaque[0].instanceCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) {  // nearest first: in the order made
        const float* c = queue.instances[i].color;
        EXPECT_EQ((engine::Color{c[0], c[1], c[2], c[3]}), colours[i]) << i;
    }
    auto textured = engine::Material::Create(colours[0], engine::Texture::Create(engine::ImageData::Solid(2, 2, 9, 9, 9)));
    auto tiled = engine::Material::Create(colours[0]);
    tiled->tiling = {2, 1};
    auto glossy = engine::Material::Create(colours[0]);
    glossy->shininess = 4.0f;
    auto unlit = engine::Material::Create(colours[0]);
    unlit->unlit = true;
    for (const auto& m : {textured, tiled, glossy, unlit}) Box({0, 1, 12}, m);
    Build();
    EXPECT_EQ(queue.opaque.size(), 5u);
}

TEST_F(RenderQueueTest, RenderersSharingAMaterialSeeItsChanges) {
    auto shared = engine::Material::Create({1, 0, 0, 1});
    engine::MeshRenderer& left = Box({-1, 0, 10}, shared);
    engine::MeshRenderer& right = Box({1, 0, 10}, shared);
    // Changed after both renderers were given the material. They hold the same object, so the
    // batch shows the new colour and texture without being assigned again.
    shared->color = {0, 1, 0, 1};
    shared->mainTexture = engine::Texture::Create(engine::ImageData::Solid(2, 2, 9, 9, 9));
    EXPECT_EQ(left.material, right.material);
    Build();
    ASSERT_EQ(queue.opaque.size(), 1u);
    EXPECT_EQ(queue.opaque[0].instanceCount, 2u);
    EXPECT_EQ(queue.opaque[0].material->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(queue.opaque[0].material->mainTexture, shared->mainTexture);
}

TEST_F(RenderQueueTest, TransparentOnesComeFarToNearAndCastNoShadow) {
    auto glass = engine::Material::Create({1, 1, 1, 0.5f});
    glass->transparent = true;
    Box({0, 0, 5}, glass);
    Box({0, 0, 20}, glass);
    Box({0, 0, 12}, glass);
    Box({0, 0, 8}).castShadows = false;
    Box({0, 0, 9});
    auto tinted = engine::Material::Create({1, 0, 0, 0.5f});
    tinted->transparent = true;
    tinted->specular = 0.8f;  // glossier than the glass: a batch of its own
    Box({0, 0, 15}, tinted);
    Build();
    // Far to near across batches and within them: 20, 15 (other material), then 12, 5.
    ASSERT_EQ(queue.transparent.size(), 3u);
    std::vector<float> order;
    for (const auto& batch : queue.transparent)
        for (uint32_t i = 0; i < batch.instanceCount; ++i) order.push_back(queue.instances[batch.firstInstance + i].model[14]);
    EXPECT_EQ(order, (std::vector<float>{20, 15, 12, 5}));
    EXPECT_EQ(queue.transparent[1].material, tinted.get());
    Build(1.0f, engine::DrawQueueKind::ShadowCasters);
    EXPECT_EQ(queue.visibleObjects, 1);
    EXPECT_TRUE(queue.transparent.empty());
}

TEST_F(RenderQueueTest, ScaledAndTurnedObjectsCarryTheirNormalCorrection) {
    engine::MeshRenderer& box = Box({0, 0, 10});
    box.Object().SetLocalScale({2, 4, 0.5f});
    Build();
    ASSERT_EQ(queue.instances.size(), 1u);
    // The correction is one over the square of each scale: 2 gives 1/4, 4 gives 1/16 and 0.5 gives
    // 4. The model matrix already multiplies a normal by the scale, so the product is one over the
    // scale, which keeps normals at right angles to a stretched surface.
    EXPECT_FLOAT_EQ(queue.instances[0].normalScale[0], 0.25f);
    EXPECT_FLOAT_EQ(queue.instances[0].normalScale[1], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(queue.instances[0].normalScale[2], 4.0f);
    EXPECT_FLOAT_EQ(queue.instances[0].model[5], 4.0f);  // y axis scaled
}

TEST_F(RenderQueueTest, RoundMeshesDrawAsCoarseAsTheViewStillShowsTheSame) {
    const std::shared_ptr<engine::Mesh> sphere = engine::primitives::Sphere(0.5f, 24, 16);
    const auto& lods = sphere->Lods();
    // The near, middle and far checks at the end need at least three versions to tell apart.
    ASSERT_GE(lods.size(), 3u);
    engine::DrawQueueView view;
    view.frustum = CameraFrustum();
    // A 60 degree view, 540 pixels high, with an allowed error of one pixel. The expected values
    // below use half of that height, 270, and half of the angle, 30 degrees.
    view.detail = engine::DetailView::Perspective(60.0f, 540, 1.0f);
    // The coarsest version whose error spans at most a pixel where the sphere's nearest point is.
    auto expected = [&](float nearest, float scale) {
        // The size of a metre on screen shrinks with distance. For the first case the nearest
        // point is at 1.5 m, where a metre covers about 312 pixels, so an error of about 3 mm is
        // allowed.
        const float pixelsPerMetre = 270.0f / std::tan(30.0f * engine::Quat::kDegToRad) / nearest;
        // Mesh errors are measured before scaling and grow with the object, so the allowed error
        // is divided by the scale. At 95 m a sphere of scale 1 may be off by about 0.2, but one of
        // scale 4 only by about 0.05.
        return &sphere->ForError(1.0f / pixelsPerMetre / scale);
    };
    const struct {
        // All distances stay inside the 100 m far plane, so each sphere is drawn and only its
        // detail varies.
        float distance, scale;
    } cases[] = {{2, 1}, {15, 1}, {40, 1}, {95, 1}, {95, 4}, {40, 0.5f}};
    std::vector<const engine::Mesh*> drawn;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, scale " << c.scale);
        engine::MeshRenderer& r = Box({0, 0, c.distance});
        r.mesh = sphere;
        r.Object().SetLocalScale({c.scale, c.scale, c.scale});
        Build(view);
        ASSERT_NE(OnlyMesh(), nullptr);
        // Detail is judged at the point of the sphere nearest to the camera, its distance less the
        // scaled radius, because an error looks largest there.
        EXPECT_EQ(OnlyMesh(), expected(c.distance - 0.5f * c.scale, c.scale));
        drawn.push_back(OnlyMesh());
        Build();  // without a detail view: always the full mesh
        EXPECT_EQ(OnlyMesh(), sphere.get());
        r.Object().Destroy();
        world.Step(1.0 / 60.0);
    }
    // Near is full, far is the coarsest, and a bigger sphere at the same distance is finer.
    EXPECT_EQ(drawn[0], sphere.get());
    EXPECT_EQ(drawn[3], lods.back().mesh.get());
    EXPECT_NE(drawn[4], drawn[3]);
    // The spheres at 15 m and 40 m must differ as well, so a plain switch between the finest and
    // coarsest version at one distance beyond 40 m is not enough.
    EXPECT_NE(drawn[1], drawn[2]);
}

TEST_F(RenderQueueTest, CastersShareABatchAcrossMaterialsAndCamerasDoNot) {
    for (int i = 0; i < 6; ++i) {
        auto material = engine::Material::Create({0.5f, 0.5f, 0.5f, 1});
        material->specular = 0.1f * static_cast<float>(i);
        Box({static_cast<float>(i) - 2.5f, 0, 10}, material);
    }
    EXPECT_EQ(Build().opaque.size(), 6u);
    Build(1.0f, engine::DrawQueueKind::ShadowCasters);
    ASSERT_EQ(queue.opaque.size(), 1u);
    EXPECT_EQ(queue.opaque[0].instanceCount, 6u);
    EXPECT_EQ(queue.opaque[0].mesh, cube.get());
    EXPECT_EQ(queue.opaque[0].material, nullptr);
}

TEST_F(RenderQueueTest, OnlyCastersWhoseShadowCanFallIntoTheViewAreKept) {
    // The camera at the origin looks along +z; shadows show out to 30 m.
    camera->farClip = 30.0f;
    engine::DrawQueueView view;
    // This volume reaches 500 m in each direction and holds every box, so culling is left to the
    // receivers and the light direction alone.
    view.frustum = engine::Frustum::FromViewProjection(engine::Mat4::Orthographic(-500, 500, -500, 500, -500, 500));
    // The receivers are what the camera sees up to the shortened far plane.
    view.receivers = CameraFrustum();
    const struct {
        const char* what;
        Vec3 at;
        // A caster is kept if its path along this direction meets the camera's view. The box at
        // (0, 2, -20) with light (0, -0.2, 1) has sunk to y = -4 when it reaches z = 10, inside
        // the view; with the light reversed it only moves farther away.
        Vec3 light;  // the way light travels
        bool kept;
    } cases[] = {
        {"in view", {0, 0, 10}, {0, -1, 0}, true},
        {"high above the view, sun overhead", {0, 40, 10}, {0, -1, 0}, true},
        {"above and to the side, sun overhead", {60, 40, 10}, {0, -1, 0}, false},
        {"behind, light shining forward", {0, 2, -20}, {0, -0.2f, 1}, true},
        {"behind, light shining backward", {0, 2, -20}, {0, -0.2f, -1}, false},
        {"beyond the shadow distance", {0, 0, 45}, {0, -1, 0}, false},
        {"to the side, light shining across the view", {-60, 1, 10}, {1, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::MeshRenderer& r = Box(c.at);
        // The vector carries both direction and reach: it is normalised first, so each case sweeps
        // its box over the same 200 m whatever the length of the listed direction.
        view.lightTravel = engine::Normalized(c.light) * 200.0f;
        Build(view, engine::DrawQueueKind::ShadowCasters);
        EXPECT_EQ(queue.visibleObjects, c.kept ? 1 : 0);
        EXPECT_EQ(queue.culledObjects, c.kept ? 0 : 1);
        Build(view);  // the receivers only judge casters
        EXPECT_EQ(queue.visibleObjects, 1);
        r.Object().Destroy();
        world.Step(1.0 / 60.0);
    }
}

TEST_F(RenderQueueTest, OpaqueInstancesOfABatchComeNearToFar) {
    // Added in mixed order so that the sorted result cannot come from the order of creation.
    // Drawing opaque things near to far lets the depth test reject hidden pixels before they are
    // shaded.
    for (float z : {30.0f, 10.0f, 50.0f, 20.0f}) Box({0, 0, z});
    Build();
    ASSERT_EQ(queue.opaque.size(), 1u);
    std::vector<float> order;
    // With a single batch, the whole instance array is that batch in drawing order.
    for (const auto& instance : queue.instances) order.push_back(instance.model[14]);
    EXPECT_EQ(order, (std::vector<float>{10, 20, 30, 50}));
}

}  // namespace

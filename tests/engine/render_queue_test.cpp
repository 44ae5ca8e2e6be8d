// What a camera draws: visible mesh renderers only (hidden objects, disabled renderers and
// things out of view or beyond the drawing distance are left out), grouped by mesh and material.
#include <gtest/gtest.h>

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

class RenderQueueTest : public ::testing::Test {
protected:
    engine::World world;
    engine::NullRenderer& renderer = world.CreateSystem<engine::NullRenderer>();
    std::shared_ptr<engine::Mesh> cube = engine::primitives::Cube();
    std::shared_ptr<engine::Material> grey = engine::Material::Create({0.5f, 0.5f, 0.5f, 1});
    engine::Camera* camera = nullptr;
    engine::DrawQueue queue;

    void SetUp() override {
        auto& o = world.CreateObject("Camera");
        camera = &o.AddComponent<engine::Camera>();
        camera->farClip = 100.0f;
    }

    engine::MeshRenderer& Box(Vec3 at, std::shared_ptr<engine::Material> material = nullptr) {
        auto& o = world.CreateObject("Box");
        o.SetLocalPosition(at);
        return o.AddComponent<engine::MeshRenderer>(cube, material ? material : grey);
    }

    const engine::DrawQueue& Build(float farMultiplier = 1.0f, engine::DrawQueueKind kind = engine::DrawQueueKind::Camera) {
        const engine::Mat4 vp = camera->ProjectionMatrix(16.0f / 9.0f, farMultiplier) * camera->ViewMatrix();
        engine::BuildDrawQueue(renderer.Scene().MeshRenderers(), engine::Frustum::FromViewProjection(vp), {}, kind, queue);
        return queue;
    }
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
    EXPECT_FLOAT_EQ(queue.instances[0].model[12], -1.0f);  // c's x
    a.Object().SetActive(true);
    c.Destroy();
    EXPECT_EQ(Build().visibleObjects, 1);
    b.SetEnabled(true);
    EXPECT_EQ(Build().visibleObjects, 2);
    // No mesh or no material: nothing to draw (and nothing to count as culled).
    a.mesh = nullptr;
    b.material = nullptr;
    EXPECT_EQ(Build().visibleObjects, 0);
    EXPECT_EQ(queue.culledObjects, 0);
}

TEST_F(RenderQueueTest, ObjectsOutOfViewOrBeyondTheDrawingDistanceAreCulled) {
    const struct {
        const char* what;
        Vec3 at;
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
        EXPECT_EQ(queue.culledObjects, c.low ? 0 : 1);
        EXPECT_EQ(Build(engine::QualityForLevel(1).drawDistanceMultiplier).visibleObjects, c.normal ? 1 : 0);
        box.Object().Destroy();
        world.Step(1.0 / 60.0);
    }
    Box({0, 0, 130});
    EXPECT_EQ(Build(engine::QualityForLevel(2).drawDistanceMultiplier).visibleObjects, 1);
}

TEST_F(RenderQueueTest, SameMeshAndMaterialShareOneBatchWithAnInstanceEach) {
    auto red = engine::Material::Create({1, 0, 0, 1});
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

TEST_F(RenderQueueTest, RenderersSharingAMaterialSeeItsChanges) {
    auto shared = engine::Material::Create({1, 0, 0, 1});
    engine::MeshRenderer& left = Box({-1, 0, 10}, shared);
    engine::MeshRenderer& right = Box({1, 0, 10}, shared);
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
    EXPECT_FLOAT_EQ(queue.instances[0].normalScale[0], 0.25f);
    EXPECT_FLOAT_EQ(queue.instances[0].normalScale[1], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(queue.instances[0].normalScale[2], 4.0f);
    EXPECT_FLOAT_EQ(queue.instances[0].model[5], 4.0f);  // y axis scaled
}

}  // namespace

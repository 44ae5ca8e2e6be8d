// The headless renderer: provides the render services, counts frames, builds every overlay each
// frame for the virtual screen, and reports what each quality level costs.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"

namespace {

// Each test builds a fresh World, attaches a NullRenderer to it, either as a local object or
// through CreateSystem, and reads back what the renderer then exposes. CountingOverlay is the
// probe for the overlay path: a world step makes the renderer call BuildOverlay, which counts the
// call, keeps the size it was given and adds one quad in its own shade. Counters and frame totals
// add up within a test, so later expectations depend on the steps before them.
class CountingOverlay : public engine::Overlay2D {
public:
    // The shade becomes the red channel of all four vertices, which lets a test tell which overlay
    // wrote a given vertex of the shared list.
    CountingOverlay(int order, uint8_t shade) : order_(order), shade_(shade) {}
    int builds = 0;
    int lastWidth = 0, lastHeight = 0;
    int OverlayOrder() const override { return order_; }
    void BuildOverlay(engine::DrawList2D& list, int w, int h) override {
        ++builds;
        lastWidth = w;
        lastHeight = h;
        const engine::Vertex2D q[4] = {{0, 0, 0, 0, shade_, 0, 0, 255}, {10, 0, 1, 0, shade_, 0, 0, 255},
                                       {10, 10, 1, 1, shade_, 0, 0, 255}, {0, 10, 0, 1, shade_, 0, 0, 255}};
        list.AddQuad(q, nullptr);
    }

private:
    int order_;
    uint8_t shade_;
};

TEST(RenderNullRendererTest, ProvidesTheRenderServicesAndWithdrawsThem) {
    engine::World world;
    {
        // The inner scope ends the renderer's life while the world lives on, so the checks after
        // it see what its destruction leaves behind.
        engine::NullRenderer renderer(world, 800, 600);
        EXPECT_EQ(world.Service<engine::Renderer>(), &renderer);
        EXPECT_EQ(world.Service<engine::OverlayRegistry>(), &renderer.Overlays());
        EXPECT_EQ(world.Service<engine::RenderScene>(), &renderer.Scene());
        // An assert rather than an expect, because the next two lines dereference the service.
        ASSERT_EQ(world.Service<engine::Screen>(), &renderer.GetScreen());
        EXPECT_EQ(world.Service<engine::Screen>()->widthPx, 800);
        EXPECT_EQ(world.Service<engine::Screen>()->heightPx, 600);
        EXPECT_FALSE(renderer.DrawsPixels());
        EXPECT_FALSE(renderer.RequestCapture());
        EXPECT_FALSE(renderer.TakeCapture().has_value());
    }
    EXPECT_EQ(world.Service<engine::Renderer>(), nullptr);
    EXPECT_EQ(world.Service<engine::OverlayRegistry>(), nullptr);
    EXPECT_EQ(world.Service<engine::Screen>(), nullptr);
    EXPECT_EQ(world.Service<engine::RenderScene>(), nullptr);
    world.Step(1.0 / 60.0);  // no system left to call
}

TEST(RenderNullRendererTest, RunsFramesAndBuildsEveryOverlayInOrder) {
    engine::World world;
    auto& renderer = world.CreateSystem<engine::NullRenderer>();
    CountingOverlay top(5, 200), bottom(-1, 100);
    // Added in the reverse of their order values, so registration order alone could not produce
    // the expected result.
    renderer.Overlays().Add(top);
    renderer.Overlays().Add(bottom);
    for (int i = 0; i < 5; ++i) world.Step(1.0 / 60.0);
    EXPECT_EQ(renderer.FramesDrawn(), 5u);
    EXPECT_EQ(top.builds, 5);
    EXPECT_EQ(bottom.builds, 5);
    // No size was passed to CreateSystem, so 1280 by 720 is the renderer's default virtual screen.
    EXPECT_EQ(top.lastWidth, 1280);
    EXPECT_EQ(top.lastHeight, 720);
    const engine::DrawList2D& list = renderer.LastOverlay();
    ASSERT_EQ(list.vertices.size(), 8u);
    // Each overlay adds four vertices: 0 to 3 come from the bottom one and 4 to 7 from the top
    // one. Two quads of two triangles give the 4 checked below.
    EXPECT_EQ(list.vertices[0].r, 100);  // lower order first
    EXPECT_EQ(list.vertices[4].r, 200);
    EXPECT_EQ(renderer.LastFrame().overlayTriangles, 4);

    renderer.SetVirtualScreenSize(1024, 768);
    renderer.Overlays().Remove(bottom);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(top.lastWidth, 1024);
    EXPECT_EQ(top.lastHeight, 768);
    EXPECT_EQ(bottom.builds, 5);
    // Four vertices, not twelve: the list starts afresh each frame instead of growing, and the
    // removed overlay adds nothing.
    EXPECT_EQ(renderer.LastOverlay().vertices.size(), 4u);
    EXPECT_EQ(renderer.FramesDrawn(), 6u);

    // Switched off, a frame builds no overlay and leaves no triangles behind.
    renderer.SetBuildsOverlays(false);
    world.Step(1.0 / 60.0);
    // Still 6, five builds from the loop and one after the resize, while the frame count goes on
    // to 7.
    EXPECT_EQ(top.builds, 6);
    EXPECT_TRUE(renderer.LastOverlay().vertices.empty());
    EXPECT_EQ(renderer.LastFrame().overlayTriangles, 0);
    EXPECT_EQ(renderer.FramesDrawn(), 7u);
}

TEST(RenderNullRendererTest, QualityLevelsChangeResolutionShadowsAndDistance) {
    engine::World world;
    auto& renderer = world.CreateSystem<engine::NullRenderer>();
    EXPECT_EQ(renderer.Quality().level, 1);
    const struct {
        // The asked level can lie outside the range and is clamped: -4 gives level 0 and 9 gives
        // level 2. Level 0 halves both sides of the default 1280 by 720 screen and has no shadow
        // map.
        int asked, level, width, height, shadow;
    } cases[] = {
        {0, 0, 640, 360, 0}, {1, 1, 1280, 720, 1024}, {2, 2, 1280, 720, 2048}, {-4, 0, 640, 360, 0}, {9, 2, 1280, 720, 2048},
    };
    // One renderer takes all the cases in turn, so the step from 2 to -4 also shows that lowering
    // the quality undoes the higher settings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        renderer.SetQuality(c.asked);
        EXPECT_EQ(renderer.Quality().level, c.level);
        EXPECT_EQ(renderer.SceneWidthPx(), c.width);
        EXPECT_EQ(renderer.SceneHeightPx(), c.height);
        EXPECT_EQ(renderer.ShadowMapSize(), c.shadow);
        EXPECT_EQ(renderer.Quality().antiAliasing, c.level > 0);  // the cheap path leaves edges as drawn
    }
    for (int level = 1; level <= 2; ++level) {
        const auto lower = engine::QualityForLevel(level - 1), higher = engine::QualityForLevel(level);
        // Resolution and anti-aliasing may tie between neighbours, as levels 1 and 2 do, so these
        // two use "at least" where the other settings must strictly change.
        EXPECT_GE(higher.resolutionScale, lower.resolutionScale);
        EXPECT_GE(higher.antiAliasing, lower.antiAliasing);
        EXPECT_GT(higher.shadowMapSize, lower.shadowMapSize);
        EXPECT_GT(higher.shadowFilterTaps, lower.shadowFilterTaps);
        EXPECT_GT(higher.drawDistanceMultiplier, lower.drawDistanceMultiplier);
        EXPECT_GT(higher.shadowDistanceScale, lower.shadowDistanceScale);
        EXPECT_LT(higher.meshErrorPixels, lower.meshErrorPixels);  // finer round meshes
        EXPECT_GT(lower.meshErrorPixels, 0.0f);
    }
}

TEST(RenderNullRendererTest, ComponentsMadeBeforeTheRendererAreListed) {
    engine::World world;
    auto& shown = world.CreateObject("Shown").AddComponent<engine::MeshRenderer>(engine::primitives::Cube(), nullptr);
    auto& hidden = world.CreateObject("Hidden").AddComponent<engine::Camera>();
    // Switched off before the renderer exists, so the renderer has to skip it when it picks up the
    // components already made.
    hidden.Object().SetActive(false);
    EXPECT_FALSE(shown.IsListed());
    auto& renderer = world.CreateSystem<engine::NullRenderer>();
    EXPECT_TRUE(shown.IsListed());
    EXPECT_EQ(renderer.Scene().MeshRenderers().size(), 1u);
    EXPECT_TRUE(renderer.Scene().Cameras().empty());
    // Activation alone lists the camera; no world step is needed before the scene shows it.
    hidden.Object().SetActive(true);
    EXPECT_EQ(renderer.Scene().Cameras().size(), 1u);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(renderer.LastFrame().cameras, 1);
}

}  // namespace

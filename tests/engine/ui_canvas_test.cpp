/*
 * Checks what a canvas draws and when it is registered for drawing. The tests place boxes on a
 * canvas, build a draw list and read its vertices and commands; giving boxes their own red values
 * turns draw order into a plain list of numbers. Registration is followed through hiding,
 * disabling and destroying the canvas, and in separate worlds that have no registry or get one
 * late.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace {

using engine::UiColor;

// The red channel of each quad's first vertex, in draw order: each test colours its boxes apart.
std::vector<int> QuadReds(const engine::DrawList2D& list) {
    std::vector<int> reds;
    // A quad is 4 vertices: 8 of them are read at 0 and 4. Writing i + 3 < size keeps an empty
    // list from underflowing, as size - 3 would on an unsigned type.
    for (size_t i = 0; i + 3 < list.vertices.size(); i += 4) reds.push_back(list.vertices[i].r);
    return reds;
}

// Dividing by 255 lets the vertex byte come out as value again, such as 10 for Red(10).
UiColor Red(int value) { return {static_cast<float>(value) / 255.0f, 0, 0, 1}; }

class UiCanvasTest : public test::UiFixture {};

TEST_F(UiCanvasTest, DrawsParentsBeforeChildrenAndSiblingsInOrder) {
    auto& first = Box("first", {0, 0}, {400, 400}, nullptr, Red(10));
    auto& child = Box("child", {0, 0}, {100, 100}, &first.Object(), Red(20));
    Box("grandchild", {0, 0}, {50, 50}, &child.Object(), Red(30));
    Box("second", {300, 0}, {100, 100}, nullptr, Red(40));
    EXPECT_EQ(QuadReds(DrawAll()), (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(UiCanvasTest, HiddenObjectsAndDisabledGraphicsDrawNothing) {
    Box("shown", {0, 0}, {100, 100}, nullptr, Red(10));
    auto& hiddenParent = Box("hidden", {0, 0}, {100, 100}, nullptr, Red(20));
    Box("under hidden", {0, 0}, {50, 50}, &hiddenParent.Object(), Red(30));
    auto& disabled = Box("disabled", {0, 0}, {100, 100}, nullptr, Red(40));
    // Alpha 0 leaves out the quad itself, not just its colour.
    Box("transparent", {0, 0}, {100, 100}, nullptr, {1, 1, 1, 0});
    hiddenParent.Object().SetActive(false);
    disabled.SetEnabled(false);
    EXPECT_EQ(QuadReds(DrawAll()), (std::vector<int>{10}));
}

TEST_F(UiCanvasTest, QuadsLandOnTheScreenRect) {
    SetScreen(1280, 720);
    auto& image = Box("box", {-300, 200}, {240, 120});
    const engine::DrawList2D list = DrawAll();
    ASSERT_EQ(list.vertices.size(), 4u);
    test::ExpectRectNear(test::VertexBounds(list), image.Object().GetComponent<engine::RectTransform>()->ScreenRect());
    // Top-left, top-right, bottom-right, bottom-left, as AddQuad takes them.
    EXPECT_LT(list.vertices[0].x, list.vertices[1].x);
    EXPECT_LT(list.vertices[1].y, list.vertices[2].y);
    EXPECT_EQ(list.vertices[0].u, 0.0f);
    EXPECT_EQ(list.vertices[2].v, 1.0f);
}

TEST_F(UiCanvasTest, RegistersWithTheOverlayRegistryOnlyWhileEnabled) {
    EXPECT_TRUE(canvas->IsRegistered());
    EXPECT_EQ(overlays.Count(), 1u);
    canvas->Object().SetActive(false);
    EXPECT_EQ(overlays.Count(), 0u);
    canvas->Object().SetActive(true);
    canvas->SetEnabled(false);
    EXPECT_EQ(overlays.Count(), 0u);
    canvas->SetEnabled(true);
    EXPECT_EQ(overlays.Count(), 1u);
    canvas->Object().Destroy();
    // The count is checked after a step, so the test does not rely on Destroy taking effect at
    // once.
    world.Step(test::kFrame);
    EXPECT_EQ(overlays.Count(), 0u);
}

TEST_F(UiCanvasTest, WorksWithoutARegistry) {
    engine::World bare;
    engine::Canvas& alone = engine::CreateCanvas(bare, "Canvas");
    engine::CreateUiObject(bare, "box", alone.Object()).Object().AddComponent<engine::Image>();
    EXPECT_FALSE(alone.IsRegistered());
    engine::DrawList2D list;
    alone.BuildOverlay(list, 1920, 1080);
    // The new image is 100 by 100 in the middle: (1920 - 100) / 2 = 910 and (1080 - 100) / 2 =
    // 490.
    test::ExpectRectNear(test::VertexBounds(list), {910, 490, 100, 100});
}

TEST_F(UiCanvasTest, RegistersOnceARegistryAppears) {
    engine::World late;
    engine::Canvas& waiting = engine::CreateCanvas(late, "Canvas");
    // Steps once with no registry, so the canvas has to look again in a later step and not just
    // when it is created.
    late.Step(test::kFrame);
    EXPECT_FALSE(waiting.IsRegistered());
    engine::OverlayRegistry registry;
    late.ProvideService(&registry);
    late.Step(test::kFrame);
    EXPECT_TRUE(waiting.IsRegistered());
    EXPECT_EQ(registry.Count(), 1u);
    late.Shutdown();  // unregisters while `registry` is still here
    EXPECT_EQ(registry.Count(), 0u);
}

TEST_F(UiCanvasTest, SortOrderDecidesWhichCanvasDrawsOnTop) {
    Box("low", {0, 0}, {100, 100}, nullptr, Red(10));
    engine::Canvas& top = engine::CreateCanvas(world, "Top");
    Box("high", {0, 0}, {100, 100}, &top.Object(), Red(20));
    // Top was made last, so its sort order alone can put it beneath the first canvas.
    top.sortOrder = -5;
    EXPECT_EQ(QuadReds(DrawAll()), (std::vector<int>{20, 10}));
    top.sortOrder = 5;
    EXPECT_EQ(QuadReds(DrawAll()), (std::vector<int>{10, 20}));
}

TEST_F(UiCanvasTest, ImagesSharingATextureShareADrawCommand) {
    auto texture = engine::Texture::Create(engine::ImageData::Solid(4, 4, 255, 255, 255));
    auto other = engine::Texture::Create(engine::ImageData::Solid(4, 4, 0, 0, 0));
    Box("a", {0, 0}, {10, 10}).texture = texture;
    Box("b", {20, 0}, {10, 10}).texture = texture;
    Box("c", {40, 0}, {10, 10}).texture = other;
    Box("plain", {60, 0}, {10, 10});
    const engine::DrawList2D list = DrawAll();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, texture);
    // Two quads of 6 indices each share this command. The plain box has no texture, which takes a
    // command of its own.
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_EQ(list.commands[1].texture, other);
    EXPECT_EQ(list.commands[2].texture, nullptr);
}

}  // namespace

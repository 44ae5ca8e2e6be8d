#pragma once
// A world with a screen, an overlay registry, its own font cache and one canvas, for UI tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace test {

constexpr double kFrame = 1.0 / 60.0;

// Box around a draw list's vertices, window pixels.
inline engine::UiRect VertexBounds(const engine::DrawList2D& list, size_t first = 0, size_t count = SIZE_MAX) {
    const size_t end = std::min(list.vertices.size(), count == SIZE_MAX ? SIZE_MAX : first + count);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = first; i < end; ++i) {
        x0 = std::min(x0, list.vertices[i].x), x1 = std::max(x1, list.vertices[i].x);
        y0 = std::min(y0, list.vertices[i].y), y1 = std::max(y1, list.vertices[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline void ExpectRectNear(const engine::UiRect& actual, const engine::UiRect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

class UiFixture : public ::testing::Test {
public:  // table-driven cases set up through a fixture reference
    // Services first: the world, destroyed before them, still unregisters its canvases.
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    engine::World world;
    engine::Canvas* canvas = nullptr;

    UiFixture() {
        world.ProvideService(&screen);
        world.ProvideService(&overlays);
        world.ProvideService(&fonts);
        canvas = &engine::CreateCanvas(world, "Canvas");
    }

    void SetScreen(int width, int height) {
        screen.widthPx = width;
        screen.heightPx = height;
    }

    // A UI object under `parent` (the canvas by default) placed by anchors, pivot, position, size.
    engine::RectTransform& Place(const std::string& name, engine::UiVec2 anchorMin, engine::UiVec2 anchorMax,
                                 engine::UiVec2 pivot, engine::UiVec2 position, engine::UiVec2 sizeDelta,
                                 engine::GameObject* parent = nullptr) {
        auto& rect = engine::CreateUiObject(world, name, parent ? *parent : canvas->Object());
        rect.SetAnchors(anchorMin, anchorMax);
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.sizeDelta = sizeDelta;
        return rect;
    }
    // A centred box of the given size and offset from the parent's middle, with an image on it.
    engine::Image& Box(const std::string& name, engine::UiVec2 position, engine::UiVec2 size,
                       engine::GameObject* parent = nullptr, engine::UiColor color = engine::UiColor::White()) {
        auto& rect = Place(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
        auto& image = rect.Object().AddComponent<engine::Image>();
        image.color = color;
        return image;
    }

    // What the renderer would draw this frame: every registered overlay at the screen's size.
    engine::DrawList2D DrawAll() {
        engine::DrawList2D list;
        overlays.BuildAll(list, screen.widthPx, screen.heightPx);
        return list;
    }
};

}  // namespace test

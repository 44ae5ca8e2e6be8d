/*
 * Checks the geometry that a filled image puts into the draw list: bounds, texture coordinates and
 * triangle area. The fixture places one image, each test changes its fill settings, and the list
 * built from the overlays is compared with numbers worked out from the image's screen rect. The
 * settings persist on that image, so a test that turns one off must set it back before its next
 * draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace {

using engine::ImageFillMethod;
using engine::UiRect;

// Summed area of a draw list's triangles, pixels².
float TriangleArea(const engine::DrawList2D& list) {
    // The absolute value makes the winding of a triangle irrelevant. Overlapping triangles are
    // counted twice, so a fill that draws some part double gives too large a sum.
    float area = 0.0f;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const auto& a = list.vertices[list.indices[i]];
        const auto& b = list.vertices[list.indices[i + 1]];
        const auto& c = list.vertices[list.indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// A 400×200 filled image whose screen rect is (760, 440, 400, 200) at 1920×1080.
class UiImageTest : public test::UiFixture {
protected:
    // Initialised by a call to Filled(), which works because the base fixture has already made the
    // canvas and Filled() reads no member of this class.
    engine::Image& image = Filled();
    const UiRect full{760, 440, 400, 200};

    engine::Image& Filled() {
        auto& filled = Box("bar", {0, 0}, {400, 200});
        filled.type = engine::Image::Type::Filled;
        return filled;
    }
    // The method goes first because the range of valid origins depends on it. The returned list
    // holds everything on the canvas, which here is this one image.
    engine::DrawList2D Fill(ImageFillMethod method, int origin, float amount) {
        image.SetFillMethod(method);
        EXPECT_TRUE(image.SetFillOrigin(origin));
        image.SetFillAmount(amount);
        return DrawAll();
    }
};

struct LinearFillCase {
    ImageFillMethod method;
    int origin;
    float amount;
    UiRect expected;  // window pixels; width 0 means nothing is drawn
    float u0, u1, v0, v1;
};

// Window y and v both grow downwards, so half a vertical fill from origin 0 keeps y 540 to 640 and
// v 0.5 to 1: the texture is cropped, not squeezed.
TEST_F(UiImageTest, LinearFillsDrawTheFilledPartWithMatchingTextureCoordinates) {
    const LinearFillCase cases[] = {
        {ImageFillMethod::Horizontal, 0, 0.0f, {}, 0, 0, 0, 0},
        {ImageFillMethod::Horizontal, 0, 0.5f, {760, 440, 200, 200}, 0, 0.5f, 0, 1},
        {ImageFillMethod::Horizontal, 1, 0.5f, {960, 440, 200, 200}, 0.5f, 1, 0, 1},
        {ImageFillMethod::Horizontal, 0, 1.0f, full, 0, 1, 0, 1},
        {ImageFillMethod::Vertical, 0, 0.0f, {}, 0, 0, 0, 0},
        {ImageFillMethod::Vertical, 0, 0.5f, {760, 540, 400, 100}, 0, 1, 0.5f, 1},  // bottom half
        {ImageFillMethod::Vertical, 1, 0.5f, {760, 440, 400, 100}, 0, 1, 0, 0.5f},  // top half
        {ImageFillMethod::Vertical, 1, 1.0f, full, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) +
                     " amount " + std::to_string(c.amount));
        const engine::DrawList2D list = Fill(c.method, c.origin, c.amount);
        if (c.expected.width == 0.0f) {
            EXPECT_TRUE(list.vertices.empty());
            continue;
        }
        // Stops here on a wrong count, since the bounds of an empty list would be meaningless huge
        // numbers.
        ASSERT_EQ(list.vertices.size(), 4u);
        test::ExpectRectNear(test::VertexBounds(list), c.expected);
        // The limits start inverted, so the first vertex replaces them.
        float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
        for (const auto& v : list.vertices) u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        EXPECT_NEAR(u0, c.u0, 1e-5f);
        EXPECT_NEAR(u1, c.u1, 1e-5f);
        EXPECT_NEAR(v0, c.v0, 1e-5f);
        EXPECT_NEAR(v1, c.v1, 1e-5f);
    }
}

TEST_F(UiImageTest, RadialFillCoversItsShareOfTheRect) {
    for (int origin = 0; origin < 4; ++origin) {
        for (float amount : {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE("origin " + std::to_string(origin) + " amount " + std::to_string(amount));
            const engine::DrawList2D list = Fill(ImageFillMethod::Radial360, origin, amount);
            // The full rect is 80000 square pixels, so an amount of 0.125 must cover 10000,
            // whichever side the sweep starts from.
            EXPECT_NEAR(TriangleArea(list), amount * full.width * full.height, 1.0f);
            // Zero area alone would also pass with collapsed triangles; an empty fill must emit no
            // vertices.
            if (amount == 0.0f) {
                EXPECT_TRUE(list.vertices.empty());
            }
        }
    }
}

TEST_F(UiImageTest, RadialFillSweepsClockwiseFromItsOrigin) {
    // From the bottom, half a turn clockwise on the screen covers the left half.
    const engine::DrawList2D clockwise = Fill(ImageFillMethod::Radial360, 0, 0.5f);
    test::ExpectRectNear(test::VertexBounds(clockwise), {760, 440, 200, 200}, 1e-2f);
    image.fillClockwise = false;
    const engine::DrawList2D counter = Fill(ImageFillMethod::Radial360, 0, 0.5f);
    test::ExpectRectNear(test::VertexBounds(counter), {960, 440, 200, 200}, 1e-2f);
    // A quarter from the top, clockwise: the upper right quarter, drawn as a fan of triangles.
    image.fillClockwise = true;
    const engine::DrawList2D quarter = Fill(ImageFillMethod::Radial360, 2, 0.25f);
    test::ExpectRectNear(test::VertexBounds(quarter), {960, 440, 200, 100}, 1e-2f);
    EXPECT_EQ(quarter.indices.size() % 3, 0u);
    // The quarter is a rectangle, which takes at least two triangles, hence six indices.
    EXPECT_GE(quarter.indices.size(), 6u);
}

TEST_F(UiImageTest, FillSettingsStayInRange) {
    image.SetFillAmount(2.0f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    // NaN counts as an empty fill, whereas too large an amount is cut to 1.
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.FillAmount(), 0.0f);

    image.SetFillMethod(ImageFillMethod::Radial360);
    ASSERT_TRUE(image.SetFillOrigin(3));
    {
        engine::LogCapture log;
        // A refused origin returns false, logs one line and leaves the stored origin at 3.
        EXPECT_FALSE(image.SetFillOrigin(4));
        EXPECT_FALSE(image.SetFillOrigin(-1));
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_TRUE(log.Contains("out of range"));
    }
    EXPECT_EQ(image.FillOrigin(), 3);
    // Switching the method resets an origin that the new method lacks.
    image.SetFillMethod(ImageFillMethod::Horizontal);  // has no origin 3
    EXPECT_EQ(image.FillOrigin(), 0);
}

// With the type left at Filled, an amount of 0 would draw nothing; here the whole rect must
// appear.
TEST_F(UiImageTest, SimpleImagesIgnoreTheFillAmount) {
    image.type = engine::Image::Type::Simple;
    image.SetFillAmount(0.0f);
    test::ExpectRectNear(test::VertexBounds(DrawAll()), full);
}

}  // namespace

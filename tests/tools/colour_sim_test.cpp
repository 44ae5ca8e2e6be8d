// The deuteranopia filter of the screenshot tool: reds and greens fall together, greys and the
// blue axis stay, and a picture's pixels come out as the matrix says.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/colour-sim/colour_vision.h"

namespace {

using coloursim::Rgb;

// Colour without brightness: each channel's share of the sum.
Rgb Chromaticity(Rgb c) {
    const float sum = c.r + c.g + c.b;
    return sum > 0.0f ? Rgb{c.r / sum, c.g / sum, c.b / sum} : Rgb{};
}

float Distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

TEST(ColourSimTest, RedAndGreenBecomeOneHueWhileBlueStaysApart) {
    const Rgb red = coloursim::SimulateDeuteranopia({1, 0, 0});
    const Rgb green = coloursim::SimulateDeuteranopia({0, 1, 0});
    const Rgb blue = coloursim::SimulateDeuteranopia({0, 0, 1});
    EXPECT_GT(Distance(Chromaticity({1, 0, 0}), Chromaticity({0, 1, 0})), 1.4f);
    EXPECT_LT(Distance(Chromaticity(red), Chromaticity(green)), 0.05f) << "a deuteranope tells them apart by brightness only";
    EXPECT_GT(Distance(Chromaticity(blue), Chromaticity(red)), 0.8f);
    EXPECT_GT(Distance(Chromaticity(blue), Chromaticity(green)), 0.8f);
    // The paper's numbers: the matrix's first column for red, clamped at zero.
    EXPECT_NEAR(red.r, 0.367322f, 1e-5f);
    EXPECT_NEAR(red.g, 0.280085f, 1e-5f);
    EXPECT_EQ(red.b, 0.0f);
}

TEST(ColourSimTest, GreysAreUnchanged) {
    for (const float level : {0.0f, 0.05f, 0.2f, 0.5f, 0.8f, 1.0f}) {
        const Rgb seen = coloursim::SimulateDeuteranopia({level, level, level});
        EXPECT_NEAR(seen.r, level, 1e-5f) << level;
        EXPECT_NEAR(seen.g, level, 1e-5f) << level;
        EXPECT_NEAR(seen.b, level, 1e-5f) << level;
    }
}

TEST(ColourSimTest, TheTransferFunctionsUndoEachOther) {
    for (const float c : {0.0f, 0.01f, 0.04045f, 0.2f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(coloursim::LinearToSrgb(coloursim::SrgbToLinear(c)), c, 1e-5f) << c;
    EXPECT_NEAR(coloursim::SrgbToLinear(0.5f), 0.21404f, 1e-4f);
}

// Pixels are sRGB bytes: decoded, filtered, encoded; alpha is left as it was.
TEST(ColourSimTest, APictureIsFilteredPixelByPixelInLinearLight) {
    engine::ImageData image{4, 1, {255, 0, 0, 77, 0, 255, 0, 255, 128, 128, 128, 200, 0, 0, 255, 255}};
    coloursim::SimulateDeuteranopia(image);
    const uint8_t expected[16] = {163, 144, 0, 77, 239, 214, 58, 255, 128, 128, 128, 200, 0, 61, 251, 255};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(image.rgba[static_cast<size_t>(i)], expected[i], 1) << "byte " << i;

    engine::ImageData broken{2, 2, {1, 2, 3}};
    coloursim::SimulateDeuteranopia(broken);
    EXPECT_EQ(broken.rgba, (std::vector<uint8_t>{1, 2, 3})) << "a picture with the wrong size is left alone";
}

TEST(ColourSimTest, SideBySidePutsTheTwoPicturesNextToEachOther) {
    const engine::ImageData left = engine::ImageData::Solid(2, 3, 10, 20, 30);
    const engine::ImageData right = engine::ImageData::Solid(1, 2, 200, 210, 220);
    const engine::ImageData both = coloursim::SideBySide(left, right);
    ASSERT_TRUE(both.Valid());
    EXPECT_EQ(both.width, 3);
    EXPECT_EQ(both.height, 3);
    const auto at = [&both](int x, int y) { return both.rgba[(static_cast<size_t>(y) * 3u + static_cast<size_t>(x)) * 4u]; };
    EXPECT_EQ(at(1, 2), 10);
    EXPECT_EQ(at(2, 0), 200);
    EXPECT_EQ(at(2, 1), 200);
    EXPECT_EQ(at(2, 2), 0) << "below the shorter picture stays empty";
    EXPECT_FALSE(coloursim::SideBySide(left, engine::ImageData{}).Valid());
}

}  // namespace
